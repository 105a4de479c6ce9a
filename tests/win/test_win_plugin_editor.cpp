// The plug-in's editor in Quorventa.dll, driven as a VST 2.4 host drives
// it: opened in a host window with effEditOpen, kept alive with effEditIdle
// and the editor's own timer, closed with effEditClose. The window's pixels
// must equal the Linux offscreen drawing of the same state, and the
// information button must reach the shell only while a network is up.
//
// Built twice: the online program, and with QV_OFFLINE_RUN the one that
// runs inside a session without a network (wine-env.sh offline).

#include "EditorReference.h"
#include "FileBytes.h"
#include "VstHost.h"
#include "WindowPixels.h"
#include "graphics/IImageResources.h"
#include "graphics/png/PNGWrite.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace vst2;

namespace
{
constexpr const char* kProductPage = "/plp?p=Quorventa?v=1";

void Pump(int ms, const hostkit::VstInstance* idle = nullptr)
{
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (static_cast<int>(end - GetTickCount()) > 0)
  {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (idle) idle->Dispatch(effEditIdle);
    Sleep(5);
  }
}

std::string WindowsPath(std::string unixPath)
{
  for (char& c : unixPath)
    if (c == '/') c = '\\';
  return "Z:" + unixPath;
}

std::vector<std::string> ReadLines(const std::string& path)
{
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Lets the url_recorder program play the browser: http URLs that the shell
// opens go to it, and it writes them to a file of this test. The registry
// is the prefix's; the earlier handler comes back afterwards.
class BrowserStandIn
{
public:
  BrowserStandIn()
  {
    char tmp[MAX_PATH], path[MAX_PATH + 64];
    GetTempPathA(MAX_PATH, tmp);
    std::snprintf(path, sizeof path, "%sqv-url-record-%lu.txt", tmp, static_cast<unsigned long>(GetCurrentProcessId()));
    mRecord = path;
    DeleteFileA(mRecord.c_str());
    SetEnvironmentVariableA("QV_URL_RECORD", mRecord.c_str());

    HKEY key;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return;
    char old[1024];
    DWORD size = sizeof old, type = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      mOld.assign(old, strnlen(old, size));
    mHadOld = !mOld.empty();
    const std::string exe = WindowsPath(QV_URL_RECORDER);
    char cmd[MAX_PATH + 16];
    std::snprintf(cmd, sizeof cmd, "\"%s\" \"%%1\"", exe.c_str());
    mOk = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(cmd),
                         static_cast<DWORD>(std::strlen(cmd) + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  ~BrowserStandIn()
  {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
    {
      if (mHadOld)
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(mOld.c_str()),
                       static_cast<DWORD>(mOld.size() + 1));
      else
        RegDeleteValueA(key, nullptr);
      RegCloseKey(key);
    }
    DeleteFileA(mRecord.c_str());
  }
  bool Ok() const { return mOk; }
  // The URLs opened so far, after waiting until there are `count` of them
  // (or ms have passed).
  std::vector<std::string> Wait(size_t count, int ms) const
  {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    std::vector<std::string> lines = ReadLines(mRecord);
    while (lines.size() < count && static_cast<int>(end - GetTickCount()) > 0)
    {
      Pump(50);
      lines = ReadLines(mRecord);
    }
    return lines;
  }

private:
  std::string mRecord, mOld;
  bool mHadOld = false, mOk = false;
};

bool Connected()
{
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

class PluginEditor : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mModule.Load(QV_VST_MODULE)) << mModule.Error();
    ASSERT_TRUE(mPlug.Open(mModule));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuorventaTestHostWindow";
    RegisterClassA(&wc);
    mParent = CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              700, 500, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(mParent, nullptr) << "no display? error " << GetLastError();
  }
  void TearDown() override
  {
    if (mOpen) mPlug.Dispatch(effEditClose);
    mPlug.Close();
    if (mParent) DestroyWindow(mParent);
  }
  HWND Open()
  {
    if (mPlug.Dispatch(effEditOpen, 0, 0, mParent) != 1) return nullptr;
    mOpen = true;
    Pump(300, &mPlug); // several 40 ms timer periods
    return GetWindow(mParent, GW_CHILD);
  }
  void Close()
  {
    mPlug.Dispatch(effEditClose);
    mOpen = false;
  }
  void Click(HWND w, UINT down, UINT up, WPARAM keys, int x, int y)
  {
    SendMessageA(w, down, keys, MAKELPARAM(x, y));
    SendMessageA(w, up, 0, MAKELPARAM(x, y));
  }

  hostkit::VstModule mModule;
  hostkit::VstInstance mPlug;
  HWND mParent = nullptr;
  bool mOpen = false;
};
} // namespace

#if !defined(QV_OFFLINE_RUN)

TEST_F(PluginEditor, OpensClosesAndReopensInTheHostWindow)
{
  ERect* rect = nullptr;
  ASSERT_EQ(mPlug.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 370);
  EXPECT_EQ(rect->right, 550);

  HMODULE dll = GetModuleHandleA(QV_VST_MODULE_NAME);
  ASSERT_NE(dll, nullptr);
  for (int round = 0; round < 3; ++round)
  {
    SCOPED_TRACE(round);
    HWND child = Open();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), mParent);
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
    RECT rc;
    GetClientRect(child, &rc);
    EXPECT_EQ(rc.right, 550);
    EXPECT_EQ(rc.bottom, 370);
    // The window class belongs to the plug-in library, not to the host.
    EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrA(child, GCLP_HMODULE)), dll);
    // Named after the plug-in's effect name.
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    EXPECT_STREQ(className, "QuorventaEditorWindow");
    Close();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetWindow(mParent, GW_CHILD), nullptr);
  }
}

TEST_F(PluginEditor, WindowShowsWhatTheLinuxEditorDraws)
{
  for (const EditorReference& ref : kEditorReferences)
  {
    SCOPED_TRACE(ref.file);
    mPlug.SetParameter(0, ref.pattern);
    mPlug.SetParameter(1, ref.gain);
    HWND child = Open();
    ASSERT_NE(child, nullptr);

    // The window's own pixels, as the paint messages left them.
    const std::vector<uint32_t> shot = WindowPixels(child, 550, 370);
    ASSERT_EQ(shot.size(), 550u * 370u);

    const std::vector<unsigned char> png = ReadFileBytes(std::string(QV_WIN_FIXTURES "/") + ref.file);
    std::unique_ptr<IBitmapData> expected(DecodePNG(png.data(), png.size()));
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(expected->w, 550);
    ASSERT_EQ(expected->h, 370);

    int differing = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < 550 * 370; ++i)
    {
      if ((shot[static_cast<size_t>(i)] & 0xffffffu) != (expected->pixels[static_cast<size_t>(i)] & 0xffffffu))
      {
        if (differing++ == 0) firstX = i % 550, firstY = i / 550;
      }
    }
    if (differing)
    {
      const std::string where = std::string("screenshot-") + ref.file;
      WritePNG(where.c_str(), shot.data(), 550, 370);
      ADD_FAILURE() << differing << " pixels differ, first at " << firstX << "," << firstY << "; screenshot in "
                    << where;
    }
    Close();
  }
}

TEST_F(PluginEditor, InformationButtonOpensTheProductPageWhileConnected)
{
  ASSERT_TRUE(Connected()) << "this session should report a network connection";
  BrowserStandIn browser;
  ASSERT_TRUE(browser.Ok());
  HWND child = Open();
  ASSERT_NE(child, nullptr);

  // Left, right and middle presses each open it once; a left double click
  // opens it once more (its first press), the second press is a double click.
  Click(child, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 513, 17);
  Click(child, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_SHIFT, 532, 33);
  Click(child, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON | MK_CONTROL, 520, 25);
  Click(child, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 520, 20);
  Click(child, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON, 520, 20);
  // Just outside the rectangle: nothing.
  Click(child, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 533, 20);
  Click(child, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 520, 34);

  std::vector<std::string> urls = browser.Wait(4, 15000);
  Pump(1500); // a fifth would show up by now
  urls = browser.Wait(5, 0);
  ASSERT_EQ(urls.size(), 4u);
  for (const std::string& u : urls)
  {
    EXPECT_EQ(u.rfind("http://", 0), 0u) << u;
    EXPECT_NE(u.find(kProductPage), std::string::npos) << u;
  }
}

#else // QV_OFFLINE_RUN

TEST_F(PluginEditor, InformationButtonDoesNothingWithoutANetwork)
{
  ASSERT_FALSE(Connected()) << "this session should have no network";
  BrowserStandIn browser;
  ASSERT_TRUE(browser.Ok());
  HWND child = Open();
  ASSERT_NE(child, nullptr);
  Click(child, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 520, 20);
  Click(child, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 520, 20);
  Click(child, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 520, 20);
  Pump(2000, &mPlug);
  EXPECT_TRUE(browser.Wait(1, 0).empty());
  // Not for want of a working shell: asked directly, it starts the stand-in.
  ShellExecuteA(nullptr, "open", "http://www.example.invalid/offline", nullptr, nullptr, SW_SHOWNORMAL);
  const std::vector<std::string> direct = browser.Wait(1, 15000);
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(direct[0], "http://www.example.invalid/offline");
}

#endif
