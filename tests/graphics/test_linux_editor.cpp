// The Linux editor as a VST 2.4 host sees it: opened into the host's X11
// window, drawn, driven by idle calls, closed; and the URL opener.
// The X11 tests skip when there is no display (CI runs them under Xvfb).
// Also the redraw schedule and the drawing surface of the editor itself.
#include "GraphicsTestSupport.h"
#include "TestEditorPlug.h"
#include "VstHost.h"
#include "platform/linux/IGraphicsLinux.h"
#include "platform/linux/LinuxOpenURL.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include "X11HostWindow.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vst2;
using namespace editorplug;

namespace
{
const hostkit::VstModule& Module()
{
  static hostkit::VstModule module;
  static bool loaded = module.Load(QV_TEST_EDITOR_MODULE);
  EXPECT_TRUE(loaded) << module.Error();
  return module;
}

void Idle(const hostkit::VstInstance& p, int times = 1)
{
  for (int i = 0; i < times; ++i)
  {
    p.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Idles (up to two seconds) until the pixel shows the colour.
bool WaitForPixel(const hostkit::VstInstance& p, X11HostWindow& host, int x, int y, uint32_t rgb)
{
  for (int i = 0; i < 400; ++i)
  {
    Idle(p);
    if (host.Pixel(x, y) == rgb) return true;
  }
  return false;
}

void SendButton(Display* d, ::Window w, int type, int x, int y, unsigned button, unsigned state)
{
  XEvent e = {};
  e.xbutton.type = type;
  e.xbutton.display = d;
  e.xbutton.window = w;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.button = button;
  e.xbutton.state = state;
  e.xbutton.time = CurrentTime;
  e.xbutton.same_screen = True;
  XSendEvent(d, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}

void SendMotion(Display* d, ::Window w, int x, int y, unsigned state)
{
  XEvent e = {};
  e.xmotion.type = MotionNotify;
  e.xmotion.display = d;
  e.xmotion.window = w;
  e.xmotion.x = x;
  e.xmotion.y = y;
  e.xmotion.state = state;
  e.xmotion.same_screen = True;
  XSendEvent(d, w, False, PointerMotionMask, &e);
}

// Where the handle's middle row lies for a value.
int HandleTop(double v)
{
  return static_cast<int>((1.0 - v) * (kFaderLen - kHandleH));
}
} // namespace

TEST(LinuxEditor, OpensDrawsAndClosesTwentyTimesInTheHostsWindow)
{
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  hostkit::VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  ASSERT_TRUE(p.Effect()->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  ASSERT_EQ(p.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->right, kWidth);
  EXPECT_EQ(rect->bottom, kHeight);

  X11HostWindow host(rect->right - rect->left, rect->bottom - rect->top, x11place::kVstEditorX, x11place::kVstEditorY);
  ASSERT_NE(host.display, nullptr);
  void* parent = host.Parent();
  const int handleX = kFaderX + kHandleW / 2;

  for (int round = 0; round < 20; ++round)
  {
    SCOPED_TRACE(testing::Message() << "round " << round);
    ASSERT_EQ(p.Dispatch(effEditOpen, 0, 0, parent), 1);
    ASSERT_EQ(host.Children().size(), 1u);
    ASSERT_TRUE(WaitForPixel(p, host, 5, 5, kBackground));
    const double v = p.GetParameter(0);
    // The handle where the parameter puts it: the value survives closing.
    EXPECT_EQ(host.Pixel(handleX, HandleTop(v) + 2), kHandle) << v;
    EXPECT_EQ(host.Pixel(kFaderX - 1, HandleTop(v) + 2), kBackground);

    if (round == 0)
    {
      // A press and a drag on the fader, as the window system delivers them.
      const ::Window editor = host.Children()[0];
      SendButton(host.display, editor, ButtonPress, handleX, 40, Button1, 0);
      SendMotion(host.display, editor, handleX, 60, Button1Mask);
      SendButton(host.display, editor, ButtonRelease, handleX, 60, Button1, Button1Mask);
      XSync(host.display, False);
      // The events cross to the editor's own connection: idle (up to two
      // seconds) until the release has arrived, however loaded the machine.
      for (int i = 0; i < 400 && p.EndEdits() == 0; ++i) Idle(p);
      EXPECT_EQ(p.BeginEdits(), 1);
      EXPECT_EQ(p.EndEdits(), 1);
      ASSERT_EQ(p.Automations().size(), 2u);
      const float expected = static_cast<float>(1.0 - (60.0 - kHandleH / 2) / (kFaderLen - kHandleH));
      EXPECT_EQ(p.Automations()[1].value, expected);
      EXPECT_EQ(p.GetParameter(0), expected);
      // Redrawn on the timer.
      EXPECT_TRUE(WaitForPixel(p, host, handleX, HandleTop(expected) + 2, kHandle));
      EXPECT_EQ(host.Pixel(handleX, 2), kBackground);
    }

    EXPECT_EQ(p.Dispatch(effEditClose), 1);
    EXPECT_TRUE(host.Children().empty());
    Idle(p); // idle while closed does nothing
  }

  // A host value while closed shows at the next open.
  p.SetParameter(0, 0.0f);
  ASSERT_EQ(p.Dispatch(effEditOpen, 0, 0, parent), 1);
  EXPECT_TRUE(WaitForPixel(p, host, handleX, HandleTop(0.0) + 2, kHandle));
  // Closing the instance with the editor open closes the editor too.
  p.Close();
  EXPECT_TRUE(host.Children().empty());
}

namespace
{
// Each redraw pass of the editor calls OnGUIIdle once.
class PassCounter : public IControl
{
public:
  explicit PassCounter(IPlugBase* plug) : IControl(plug, IRECT(0, 0, 8, 8)) {}
  void OnGUIIdle() override { ++passes; }
  bool Draw(IGraphics*) override { return true; }
  int passes = 0;
};
} // namespace

TEST(LinuxEditor, TwentyFivePassesASecondForAnyHostIdlingAtLeastEveryFortyMs)
{
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  using Clock = IGraphicsLinux::Clock;
  using std::chrono::milliseconds;
  // Gaps between idle calls, repeated; the last expects fewer passes: one
  // per idle at most, missed ones are not made up.
  const struct
  {
    std::vector<int> gapsMs;
    int perSecond;
  } cases[] = {{{10}, 25}, {{30}, 25}, {{40}, 25}, {{15, 30}, 25}, {{39, 1}, 25}, {{7, 3, 22}, 25}, {{100}, 10}};
  // The host's connection stays open throughout, as a host's does (the X
  // server resets when its last client goes).
  X11HostWindow host(20, 20, x11place::kSmallX, x11place::kSmallY);
  ASSERT_NE(host.display, nullptr);
  void* parent = host.Parent();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "first gap " << c.gapsMs[0] << " ms of " << c.gapsMs.size());
    gfxtest::RecordingPlug plug;
    IGraphicsLinux editor(&plug, 20, 20);
    auto* counter = new PassCounter(&plug);
    editor.AttachControl(counter);
    const Clock::time_point start = Clock::time_point() + std::chrono::hours(1);
    Clock::time_point now = start;
    editor.SetClock([&now] { return now; });
    ASSERT_NE(editor.OpenWindow(parent), nullptr);
    editor.OnHostIdle(); // the first draw, which starts the schedule

    constexpr int kSeconds = 4;
    int passesIn[kSeconds] = {};
    for (size_t i = 0; now - start < std::chrono::seconds(kSeconds); ++i)
    {
      now += milliseconds(c.gapsMs[i % c.gapsMs.size()]);
      const int before = counter->passes;
      editor.OnHostIdle();
      const int made = counter->passes - before;
      ASSERT_LE(made, 1);
      const auto second = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
      if (second < kSeconds) passesIn[second] += made;
    }
    for (int s = 0; s < kSeconds; ++s)
    {
      EXPECT_GE(passesIn[s], c.perSecond - 1) << "second " << s;
      EXPECT_LE(passesIn[s], c.perSecond + 1) << "second " << s;
    }
    editor.CloseWindow();
  }
}

TEST(LinuxEditor, DrawingSurfaceOnlyWhileOpen)
{
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  X11HostWindow host(20, 20, x11place::kSmallX, x11place::kSmallY);
  ASSERT_NE(host.display, nullptr);
  void* parent = host.Parent();
  gfxtest::RecordingPlug plug;
  auto* editor = new IGraphicsLinux(&plug, 20, 20);
  auto* counter = new PassCounter(&plug);
  editor->AttachControl(counter);
  plug.AttachGraphics(editor);
  EXPECT_EQ(editor->GetBits(), nullptr);
  for (int round = 0; round < 2; ++round)
  {
    ASSERT_NE(editor->OpenWindow(parent), nullptr);
    EXPECT_NE(editor->GetBits(), nullptr);
    editor->OnHostIdle();
    EXPECT_FALSE(counter->IsDirty()); // drawn whole on opening
    editor->CloseWindow();
    EXPECT_EQ(editor->GetBits(), nullptr);
  }
  // A failed open keeps nothing either.
  EXPECT_EQ(editor->OpenWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(0x7FFFFFF0))), nullptr);
  EXPECT_EQ(editor->GetBits(), nullptr);
}

TEST(LinuxEditor, BadParentWindowFailsTheOpen)
{
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  hostkit::VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  void* bogus = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7FFFFFF0));
  EXPECT_EQ(p.Dispatch(effEditOpen, 0, 0, bogus), 0);
  p.Dispatch(effEditIdle);
  EXPECT_EQ(p.Dispatch(effEditClose), 1);
}

namespace
{
// A stand-in for xdg-open on PATH: waits for the test's go, then writes
// its argument count and first argument ("blocked" when the go never came,
// because the launch waited for the opener).
struct FakeOpener
{
  FakeOpener()
  {
    char tmpl[] = "/tmp/qv_opener_XXXXXX";
    dir = mkdtemp(tmpl);
    const std::string script = dir + "/xdg-open";
    std::ofstream f(script);
    f << "#!/bin/sh\n"
         "i=0\n"
         "while [ ! -e \""
      << dir
      << "/go\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
         "if [ -e \""
      << dir << "/go\" ]; then printf '%s\\n%s' \"$#\" \"$1\"; else printf blocked; fi > \"" << dir
      << "/args.tmp\"\n"
         "mv \""
      << dir << "/args.tmp\" \"" << dir << "/args\"\n";
    f.close();
    chmod(script.c_str(), 0755);
    const char* old = std::getenv("PATH");
    oldPath = old ? old : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  }
  ~FakeOpener()
  {
    setenv("PATH", oldPath.c_str(), 1);
    for (const char* f : {"/xdg-open", "/go", "/args"}) unlink((dir + f).c_str());
    rmdir(dir.c_str());
  }
  std::string WaitForArgs()
  {
    for (int i = 0; i < 400; ++i)
    {
      std::ifstream f(dir + "/args");
      if (f)
      {
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "timeout";
  }
  std::string dir, oldPath;
};
} // namespace

TEST(LinuxOpenURL, OneArgumentNoShellNoWaitNoZombie)
{
  FakeOpener fake;
  const std::string url = "https://example.invalid/plp?p=Quorventa?v=1&x=$(touch /tmp/qv_pwned); echo 'a b' \"c\"";
  // Returns while the opener still waits for the go.
  ASSERT_TRUE(LaunchURLOpener(url.c_str()));
  std::ofstream(fake.dir + "/go").put('1');
  EXPECT_EQ(fake.WaitForArgs(), "1\n" + url);
  struct stat st;
  EXPECT_NE(stat("/tmp/qv_pwned", &st), 0);
  // Nothing of ours left to reap: the opener was never our child.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(LinuxOpenURL, RefusesWhatIsNoURL)
{
  FakeOpener fake;
  EXPECT_FALSE(LaunchURLOpener(nullptr));
  EXPECT_FALSE(LaunchURLOpener(""));
  EXPECT_FALSE(LaunchURLOpener("--help"));
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(LaunchURLOpener("https://example.invalid/"));
}
