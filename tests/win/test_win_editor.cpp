// The Windows editor window under Wine and Xvfb: a child of the host's
// window at the editor's size, its class registered with the module handle,
// the timer that paints dirty areas through GDI, and the mouse messages.

#include "core/IPlugBase.h"
#include "platform/win/IGraphicsWin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{
// Records what the editor hands it and draws one solid colour.
class Recorder : public IControl
{
public:
  Recorder(IRECT r, uint32_t rgba) : IControl(nullptr, r)
  {
    mPixels.w = r.W();
    mPixels.h = r.H();
    mPixels.pixels.assign(static_cast<size_t>(r.W() * r.H()), rgba);
    // mBitmap points at the mPixels member of this same object, so a Recorder must stay where it
    // was built; a copy would still point at the old one's pixels.
    mBitmap = IBitmap(&mPixels, r.W(), r.H());
  }
  void OnMouseDown(int x, int y, IMouseMod* m) override { Log("down", x, y, m); }
  void OnMouseUp(int x, int y, IMouseMod* m) override { Log("up", x, y, m); }
  void OnMouseDblClick(int x, int y, IMouseMod* m) override { Log("dbl", x, y, m); }
  // The wheel distance is joined to the name, so two notches back read "wheel-2".
  void OnMouseWheel(int x, int y, IMouseMod* m, int d) override { Log("wheel" + std::to_string(d), x, y, m); }
  void OnMouseOver(int x, int y, IMouseMod* m) override { Log("over", x, y, m); }
  void OnMouseOut() override { events.push_back("out"); }
  bool Draw(IGraphics* g) override
  {
    ++draws;
    return g->DrawBitmap(&mBitmap, &mRECT);
  }

  std::vector<std::string> events;
  int draws = 0;

private:
  // Builds one line per event, such as "down 521,21 R S": the position, then a letter for each
  // modifier set. The middle button has no letter of its own.
  void Log(const std::string& what, int x, int y, IMouseMod* m)
  {
    events.push_back(what + " " + std::to_string(x) + "," + std::to_string(y) + (m->L ? " L" : "") +
                     (m->R ? " R" : "") + (m->S ? " S" : "") + (m->C ? " C" : ""));
  }
  IBitmapData mPixels;
  IBitmap mBitmap;
};

// Runs this thread's message loop for about ms milliseconds. The editor's timer needs it, as its
// messages are delivered only while the thread fetches them.
void Pump(int ms)
{
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  // The signed view of the unsigned difference survives the wrap of GetTickCount: with end at 5
  // and the clock at 0xFFFFFFF0 it gives 21 ms left.
  while (static_cast<int>(end - GetTickCount()) > 0)
  {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

class WinEditor : public testing::Test
{
protected:
  void SetUp() override
  {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuorventaTestHost";
    // The class outlives each test, so in a later test of the same process this call fails and the
    // existing class serves; the result is therefore not checked.
    RegisterClassA(&wc);
    mParent = MakeParent();
    ASSERT_NE(mParent, nullptr) << "no display? error " << GetLastError();
    mEditor.SetHInstance(GetModuleHandleA(nullptr));
    mBack = new Recorder(IRECT(0, 0, 550, 370), 0xff204080u);     // R 0x80, G 0x40, B 0x20 in memory order
    mButton = new Recorder(IRECT(513, 17, 533, 34), 0xff0000ffu); // red
    mEditor.AttachControl(mBack);
    // The button is attached after the background and lies over it, so it gets the mouse and shows
    // its colour where the two overlap.
    mEditor.AttachControl(mButton);
    mEditor.HandleMouseOver(true);
    mEditor.PrepDraw();
  }
  void TearDown() override
  {
    // Runs also after a test has closed the editor itself, so CloseWindow must accept an editor
    // without a window. mParent is null when SetUp could not create it.
    mEditor.CloseWindow();
    if (mParent) DestroyWindow(mParent);
  }
  static HWND MakeParent()
  {
    return CreateWindowExA(0, "QuorventaTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  HWND Open()
  {
    HWND child = static_cast<HWND>(mEditor.OpenWindow(mParent));
    // Gives the new window time for its first messages and timer ticks before a test looks at it.
    Pump(150);
    return child;
  }
  // SendMessage to a window of the same thread calls its procedure directly, so the events are
  // recorded by the time this returns. x and y are client coordinates.
  void Send(HWND w, UINT msg, WPARAM wp, int x, int y) { SendMessageA(w, msg, wp, MAKELPARAM(x, y)); }

  HWND mParent = nullptr;
  // Has no plug-in behind it; what an edit tells the host is tested with EditLog further down.
  IGraphicsWin mEditor{nullptr, 550, 370, 0};
  Recorder* mBack = nullptr;
  Recorder* mButton = nullptr;
};
} // namespace

TEST_F(WinEditor, ChildOfTheHostWindowAtTheEditorSize)
{
  HWND child = Open();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), mParent);
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
  RECT rc;
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right - rc.left, 550);
  EXPECT_EQ(rc.bottom - rc.top, 370);
  WNDCLASSEXA wc = {};
  // GetClassInfoExA requires the structure's size to be filled in.
  wc.cbSize = sizeof wc;
  EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), mEditor.GetWindowClassName(), &wc));
  // Without CS_DBLCLKS Windows sends a second button-down in place of the double-click message.
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  mEditor.CloseWindow();
  EXPECT_FALSE(IsWindow(child));
  // The class must go with the window: left registered, it would keep pointing at a window
  // procedure in a module that the host may unload.
  EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), mEditor.GetWindowClassName(), &wc));
}

TEST_F(WinEditor, TimerPaintsDirtyControlsThroughGDI)
{
  HWND child = Open();
  ASSERT_NE(child, nullptr);
  Pump(200);
  EXPECT_GE(mButton->draws, 1);
  // Marked dirty, the button is drawn again by the timer without any
  // invalidation from outside.
  const int before = mButton->draws;
  mButton->SetDirty(false);
  Pump(200);
  EXPECT_GT(mButton->draws, before);
  // What the window shows: the backbuffer, colours in the right order.
  HDC mem = CreateCompatibleDC(nullptr);
  HDC wdc = GetDC(child);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(wdc, 550, 370);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Has the editor draw into our own DC, so windows lying over it on the screen cannot change the
  // result.
  SendMessageA(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
  EXPECT_EQ(GetPixel(mem, 5, 5), RGB(0x80, 0x40, 0x20));
  EXPECT_EQ(GetPixel(mem, 520, 20), RGB(0xff, 0, 0));
  // The right and bottom edges of a rectangle are exclusive: 533, 34 is the first point outside
  // the button and shows the background.
  EXPECT_EQ(GetPixel(mem, 533, 34), RGB(0x80, 0x40, 0x20));
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  ReleaseDC(child, wdc);
  DeleteDC(mem);
}

TEST_F(WinEditor, MouseMessages)
{
  HWND child = Open();
  ASSERT_NE(child, nullptr);
  mButton->events.clear();
  Send(child, WM_LBUTTONDOWN, MK_LBUTTON, 520, 20);
  Send(child, WM_LBUTTONUP, 0, 520, 20);
  Send(child, WM_LBUTTONDBLCLK, MK_LBUTTON, 520, 20);
  Send(child, WM_LBUTTONUP, 0, 520, 20);
  Send(child, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 521, 21);
  // A right double-click must arrive as another plain press; only the left button reports "dbl".
  Send(child, WM_RBUTTONDBLCLK, MK_RBUTTON, 521, 21);
  Send(child, WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, 522, 22);
  Send(child, WM_MBUTTONUP, 0, 522, 22);
  Send(child, WM_MOUSEMOVE, 0, 523, 23);
  const std::vector<std::string> expected = {
    "down 520,20 L", "up 520,20",     "dbl 520,20 L", "up 520,20",   "down 521,21 R S",
    "down 521,21 R", "down 522,22 C", "up 522,22",    "over 523,23",
  };
  EXPECT_EQ(mButton->events, expected);

  // The wheel message carries screen coordinates and the keys.
  POINT p = {520, 20};
  ClientToScreen(child, &p);
  mButton->events.clear();
  SendMessageA(child, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
  // The distance is a signed number in the high word: -240 is stored as 0xFF10 and must come back
  // as -2 notches, not as a large positive value.
  SendMessageA(child, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(p.x, p.y));
  EXPECT_EQ(mButton->events, (std::vector<std::string>{"wheel1 520,20 S", "wheel-2 520,20 C"}));

  // Leaving the window: every control hears of it.
  mBack->events.clear();
  mButton->events.clear();
  SendMessageA(child, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(mBack->events, std::vector<std::string>{"out"});
  EXPECT_EQ(mButton->events, std::vector<std::string>{"out"});
}

TEST_F(WinEditor, HostDestroyingItsWindowFirstLeavesTheEditorReopenable)
{
  HWND child = Open();
  ASSERT_NE(child, nullptr);
  // Windows destroys the child along with its parent, so the editor learns of it from its own
  // window's messages, without a CloseWindow call.
  DestroyWindow(mParent);
  // Keeps TearDown from destroying a stale handle if an assertion ends the test before the new
  // parent exists.
  mParent = nullptr;
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(mEditor.WindowIsOpen());
  EXPECT_EQ(mEditor.OpenWindow(nullptr), nullptr);

  mParent = MakeParent();
  ASSERT_NE(mParent, nullptr);
  HWND again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetParent(again), mParent);
}

namespace
{
// Logs where host edits begin and end, with the parameter index. Value changes are left out, so a
// press and its end give exactly two entries whether or not the value moved.
class EditLog : public IPlugBase
{
public:
  EditLog()
    : IPlugBase(1, "2-2", 1, "WinEditTest", "", "Tests", 0x010000, MakeFourCC('W', 'e', 'T', 't'),
                MakeFourCC('T', 'e', 's', 't'), 0, false, false, false)
  {
    GetParam(0)->InitDouble("Level", 0.0, 0.0, 1.0, 0.0001);
  }
  void BeginInformHostOfParamChange(int idx) override { log.push_back("begin " + std::to_string(idx)); }
  void InformHostOfParamChange(int, double) override {}
  void EndInformHostOfParamChange(int idx) override { log.push_back("end " + std::to_string(idx)); }
  void InformHostOfProgramChange() override {}
  std::vector<std::string> log;
};
} // namespace

TEST(WinEditorEdits, WindowGoingDuringAPressEndsTheHostEdit)
{
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QuorventaTestHostEdits";
  RegisterClassA(&wc);
  EditLog plug;
  // Declared after plug, so it is destroyed first and its pointer to plug stays valid throughout.
  IGraphicsWin editor(&plug, 550, 370, 0);
  editor.SetHInstance(GetModuleHandleA(nullptr));
  // Bound to parameter 0 and covering the whole editor, so the press at 100, 100 hits it and
  // begins an edit.
  editor.AttachControl(new IControl(&plug, IRECT(0, 0, 550, 370), 0));
  editor.PrepDraw();
  // Closed by the host, and the host destroying its own window first.
  for (bool hostFirst : {false, true})
  {
    HWND parent = CreateWindowExA(0, "QuorventaTestHostEdits", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    HWND child = static_cast<HWND>(editor.OpenWindow(parent));
    ASSERT_NE(child, nullptr);
    plug.log.clear();
    // No button-up follows: the edit and the mouse capture are still open when the window goes,
    // and closing must end both.
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    if (hostFirst)
      DestroyWindow(parent);
    else
      editor.CloseWindow();
    EXPECT_EQ(plug.log, (std::vector<std::string>{"begin 0", "end 0"})) << hostFirst;
    EXPECT_EQ(editor.GetMouseCaptureIdx(), -1);
    // When the host goes first, its window is already destroyed by now.
    if (!hostFirst) DestroyWindow(parent);
  }
  editor.CloseWindow();
}
