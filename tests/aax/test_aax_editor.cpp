// The plug-in's editor in Quorventa.aaxplugin as an AAX host shows it:
// the GUI from the registered factory, a view container around a window
// of the host, TimerWakeup from the host's user-interface thread. The
// window must show what the offscreen editor draws, and the host's
// automation must see each fader edit as touch, values, release, and
// nothing of presses it takes itself or of the pattern buttons.
//
// Linux: a real X11 window, and real pointer and key events (XTest).
// Windows (under Wine): a Win32 window and the mouse messages.
#include "AaxHost.h"
#include "EditorReference.h"
#include "FileBytes.h"
#include "graphics/IImageResources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include "WindowPixels.h"
#else
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include "X11HostWindow.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

using aaxhost::ChunkBuffer;
using aaxhost::Instance;
using aaxhost::Module;
using aaxhost::Recorder;

namespace
{
constexpr int kWidth = 550, kHeight = 370;
// The left gain handle's column, and the middle of pattern button 2 (0.25).
constexpr int kGainX = 445;
constexpr int kButtonX = 159, kButtonY = 358;

// What a press or drag at row y gives the gain handles.
double GainAtRow(int y)
{
  return 1.0 - static_cast<double>(y - 79 - 7) / 199.0;
}

#if defined(_WIN32)
// The host's window and its message loop; presses are the messages the
// window system would send.
class HostDesk
{
public:
  HostDesk()
  {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuorventaTestAaxHostWindow";
    RegisterClassA(&wc);
    // Away from the corner where the other Wine tests open their windows.
    mParent = CreateWindowExA(0, wc.lpszClassName, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 600, 400, kWidth,
                              kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~HostDesk()
  {
    if (mParent) DestroyWindow(mParent);
  }
  bool Ok() const { return mParent != nullptr; }
  void* Parent() const { return mParent; }
  bool EditorShown() const { return GetWindow(mParent, GW_CHILD) != nullptr; }

  void Idle(AAX_IEffectGUI* gui)
  {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    gui->TimerWakeup();
    Sleep(5);
  }

  void Press(int x, int y, bool control) { Send(WM_LBUTTONDOWN, MK_LBUTTON | (control ? MK_CONTROL : 0), x, y); }
  void Drag(int x, int y, bool control) { Send(WM_MOUSEMOVE, MK_LBUTTON | (control ? MK_CONTROL : 0), x, y); }
  void Release(int x, int y, bool control) { Send(WM_LBUTTONUP, control ? MK_CONTROL : 0, x, y); }

  std::vector<uint32_t> Capture() { return WindowPixels(GetWindow(mParent, GW_CHILD), kWidth, kHeight); }

private:
  void Send(UINT msg, WPARAM keys, int x, int y)
  {
    SendMessageA(GetWindow(mParent, GW_CHILD), msg, keys, MAKELPARAM(x, y));
  }
  HWND mParent = nullptr;
};
#else
// The host's X11 window; presses come from the X server's test extension,
// so they travel the whole way a user's do.
class HostDesk
{
public:
  HostDesk() : mHost(kWidth, kHeight, x11place::kAaxEditorX, x11place::kAaxEditorY)
  {
    if (!mHost.display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    mHasXTest = XTestQueryExtension(mHost.display, &event, &error, &major, &minor);
    XRaiseWindow(mHost.display, mHost.window);
    XSync(mHost.display, False);
  }
  bool Ok() const { return mHost.display && mHasXTest; }
  void* Parent() const { return mHost.Parent(); }
  bool EditorShown() { return mHost.Children().size() == 1; }

  void Idle(AAX_IEffectGUI* gui)
  {
    gui->TimerWakeup();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  void Press(int x, int y, bool control)
  {
    if (control) XTestFakeKeyEvent(mHost.display, ControlKey(), True, CurrentTime);
    Move(x, y);
    XTestFakeButtonEvent(mHost.display, 1, True, CurrentTime);
    XSync(mHost.display, False);
  }
  void Drag(int x, int y, bool /*control*/)
  {
    Move(x, y);
    XSync(mHost.display, False);
  }
  void Release(int x, int y, bool control)
  {
    Move(x, y);
    XTestFakeButtonEvent(mHost.display, 1, False, CurrentTime);
    if (control) XTestFakeKeyEvent(mHost.display, ControlKey(), False, CurrentTime);
    XSync(mHost.display, False);
  }

  // R, G, B, A bytes per pixel, as the window shows it.
  std::vector<uint32_t> Capture()
  {
    XSync(mHost.display, False);
    std::vector<uint32_t> shot;
    XImage* img = XGetImage(mHost.display, mHost.window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!img) return shot;
    shot.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
      {
        const unsigned long p = XGetPixel(img, x, y);
        shot[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
          0xFF000000u | ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
      }
    XDestroyImage(img);
    return shot;
  }

private:
  unsigned ControlKey() { return XKeysymToKeycode(mHost.display, XK_Control_L); }
  // The pointer to x, y of the editor, in screen coordinates.
  void Move(int x, int y)
  {
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(mHost.display, mHost.window, DefaultRootWindow(mHost.display), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(mHost.display, -1, rx, ry, CurrentTime);
  }
  X11HostWindow mHost;
  bool mHasXTest = false;
};
#endif

const Module& Mod()
{
  static Module module;
  static bool loaded = module.Load(QV_AAX_MODULE);
  EXPECT_TRUE(loaded) << module.Error();
  return module;
}

const Recorder::Effect& Effect()
{
  static Recorder rec;
  static const Recorder::Effect* effect = [] {
    const AAX_HostCollection c = rec.Collection();
    void* definition = nullptr;
    EXPECT_EQ(Mod().registerPlugin(&c, &definition), ACF_OK);
    return rec.FindEffect("com.Ombrel.aax.Quorventa");
  }();
  return *effect;
}

// The committed offscreen picture.
std::vector<uint32_t> Reference(const char* file)
{
  const std::vector<unsigned char> png = ReadFileBytes(std::string(QV_EDITOR_FIXTURES "/") + file);
  std::unique_ptr<IBitmapData> img(DecodePNG(png.data(), png.size()));
  if (!img || img->w != kWidth || img->h != kHeight) return {};
  return img->pixels;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += ((a[i] ^ b[i]) & 0xFFFFFFu) != 0; // colours only
  return n;
}

class AaxPluginEditor : public testing::Test
{
protected:
  void SetUp() override
  {
#if !defined(_WIN32)
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
#endif
    ASSERT_TRUE(mDesk.Ok()) << "no host window (or no XTest)";
    ASSERT_NE(Effect().procs.count(kAAX_ProcPtrID_Create_EffectGUI), 0u);
    mInst = std::make_unique<Instance>(Effect());
    ASSERT_TRUE(mInst->Open());
    mInst->Host().automation = &mAutomation;
    mGui = reinterpret_cast<AAX_CreateEffectGUIProc>(Effect().procs.at(kAAX_ProcPtrID_Create_EffectGUI))();
    ASSERT_NE(mGui, nullptr);
    ASSERT_EQ(mGui->Initialize(&mInst->Host()), AAX_SUCCESS);
    mView.nativeView = mDesk.Parent();
    ASSERT_EQ(mGui->SetViewContainer(&mView), AAX_SUCCESS);
    ASSERT_TRUE(mDesk.EditorShown());
  }
  void TearDown() override
  {
    if (mGui)
    {
      mGui->SetViewContainer(nullptr);
      mGui->Uninitialize();
      delete mGui;
    }
    mInst.reset();
  }
  // Idles the editor until done() holds, for up to three seconds.
  template <typename F> bool IdleUntil(F done)
  {
    for (int i = 0; i < 600; ++i)
    {
      mDesk.Idle(mGui);
      if (done()) return true;
    }
    return false;
  }
  double HostValue(const char* id)
  {
    return mInst->Get(id);
  }
  double SavedPattern()
  {
    ChunkBuffer saved(16);
    double pattern = -1.0;
    if (mInst->Params()->GetChunk(AAX_FourCC("QRVT"), saved.get()) == AAX_SUCCESS)
      std::memcpy(&pattern, saved.data(), 8);
    return pattern;
  }
  int32_t Changes()
  {
    int32_t n = -1;
    mInst->Params()->GetNumberOfChanges(&n);
    return n;
  }

  HostDesk mDesk;
  aaxhost::Automation mAutomation;
  aaxhost::ViewContainer mView;
  std::unique_ptr<Instance> mInst;
  AAX_IEffectGUI* mGui = nullptr;
};
} // namespace

TEST_F(AaxPluginEditor, WindowShowsWhatTheOffscreenEditorDraws)
{
  for (const EditorReference& ref : kEditorReferences)
  {
    SCOPED_TRACE(ref.file);
    ASSERT_EQ(mInst->Set("1", ref.pattern), AAX_SUCCESS);
    ASSERT_EQ(mInst->Set("2", ref.gain), AAX_SUCCESS);
    const std::vector<uint32_t> expected = Reference(ref.file);
    ASSERT_EQ(expected.size(), static_cast<size_t>(kWidth * kHeight));
    std::vector<uint32_t> shot;
    IdleUntil([&] {
      shot = mDesk.Capture();
      return Differing(shot, expected) == 0;
    });
    EXPECT_EQ(Differing(shot, expected), 0);
  }
  EXPECT_TRUE(mAutomation.log.empty());
}

TEST_F(AaxPluginEditor, FaderDragIsTouchValuesRelease)
{
  const int from = 150, to = 200;
  mDesk.Press(kGainX, from, false);
  mDesk.Drag(kGainX, to, false);
  mDesk.Release(kGainX, to, false);
  ASSERT_TRUE(IdleUntil([&] { return !mAutomation.log.empty() && mAutomation.log.back() == "release 2"; }));
  ASSERT_GE(mAutomation.log.size(), 4u);
  EXPECT_EQ(mAutomation.log.front(), "touch 2");
  for (size_t i = 1; i + 1 < mAutomation.log.size(); ++i) EXPECT_EQ(mAutomation.log[i], "set 2") << i;
  EXPECT_EQ(mAutomation.values.front(), GainAtRow(from));
  EXPECT_EQ(mAutomation.values.back(), GainAtRow(to));
  EXPECT_EQ(HostValue("2"), GainAtRow(to));
  EXPECT_EQ(mView.offers, (std::vector<std::string>{"2 0"}));
}

TEST_F(AaxPluginEditor, PressesTheHostTakesChangeNothing)
{
  mView.takes = AAX_eModifiers_Control;
  const double before = HostValue("2");
  mDesk.Press(kGainX, 150, true);
  mDesk.Drag(kGainX, 250, true);
  mDesk.Release(kGainX, 250, true);
  // A plain press afterwards: once it has arrived, so has everything before it.
  const int y = 120;
  mDesk.Press(kGainX, y, false);
  mDesk.Release(kGainX, y, false);
  ASSERT_TRUE(IdleUntil([&] { return !mAutomation.log.empty() && mAutomation.log.back() == "release 2"; }));
  EXPECT_EQ(mView.offers, (std::vector<std::string>{"2 " + std::to_string(AAX_eModifiers_Control), "2 0"}));
  EXPECT_EQ(mAutomation.log, (std::vector<std::string>{"touch 2", "set 2", "release 2"}));
  EXPECT_EQ(mAutomation.values, (std::vector<double>{GainAtRow(y)}));
  EXPECT_NE(before, GainAtRow(y));
}

TEST_F(AaxPluginEditor, PatternButtonsTellTheHostNothing)
{
  const double hostPattern = HostValue("1");
  const int32_t changes = Changes();
  mDesk.Press(kButtonX, kButtonY, false);
  mDesk.Release(kButtonX, kButtonY, false);
  // The press arrived: the state the host would save holds its pattern.
  ASSERT_TRUE(IdleUntil([&] { return SavedPattern() == 0.25; }));
  EXPECT_TRUE(mAutomation.log.empty());
  EXPECT_TRUE(mView.offers.empty());
  EXPECT_EQ(HostValue("1"), hostPattern);
  EXPECT_EQ(Changes(), changes);
}
