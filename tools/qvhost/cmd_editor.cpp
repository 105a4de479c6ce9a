// qvhost editor: the plug-in's editor in a real X11 window, opened through
// the VST 2.4 interface as a DAW opens it: a top-level window of the host
// as the parent, effEditGetRect, effEditOpen, effEditIdle while it runs,
// effEditClose. Optionally the demo plays meanwhile, so the meters move.

#include "commands.h"
#include "demo.h"
#include "graphics/png/PNGWrite.h"
#include "host.h"
#include "options.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace qvhost
{
namespace
{
constexpr const char* kName = "editor";
// Rate and block size serve both OpenPlugin and PlayDemo, so the audio thread sends just what the
// plug-in was told to expect.
constexpr int kRate = 44100;
constexpr int kBlock = 512;
// Hosts idle their editors at about this rate.
constexpr auto kIdleInterval = std::chrono::milliseconds(10);
// With a screenshot but no --seconds: long enough for the meters to show.
constexpr double kScreenshotSeconds = 2.0;

void PrintHelp()
{
  std::printf("usage: qvhost editor [--demo] [--seconds S] [--screenshot FILE.png] [--plugin PATH]\n\n"
              "Opens the plug-in's editor in an X11 window (needs $DISPLAY) and runs until\n"
              "the window is closed, or for S seconds.\n\n"
              "  --demo               play the built-in demo through the plug-in meanwhile,\n"
              "                       in real time and in a loop, so the meters move\n"
              "  --seconds S          close after S seconds, 0.1 to 3600\n"
              "  --screenshot FILE    save the window as PNG just before closing; without\n"
              "                       --seconds the editor then runs for %.0f s\n"
              "  --plugin PATH        the plug-in to load\n",
              kScreenshotSeconds);
}

// The demo through the plug-in at the pace of a sound card.
void PlayDemo(vst2::AEffect* effect, const std::atomic<bool>* stop)
{
  const DemoRecording demo(kRate, DemoRecording::kDefaultSeconds);
  std::vector<float> in1(kBlock), in2(kBlock), out1(kBlock), out2(kBlock);
  float* ins[] = {in1.data(), in2.data()};
  float* outs[] = {out1.data(), out2.data()};
  // Whole microseconds, rounded down: 1000000 * 512 / 44100 gives 11609 per block.
  const auto blockTime = std::chrono::microseconds(1000000LL * kBlock / kRate);
  auto next = std::chrono::steady_clock::now();
  long pos = 0;
  while (!stop->load())
  {
    // Starts over as soon as a full block no longer fits, so a tail shorter than 512 frames is
    // skipped and Render is not asked to go past the end.
    if (pos + kBlock > demo.Frames()) pos = 0;
    demo.Render(pos, kBlock, in1.data(), in2.data());
    pos += kBlock;
    effect->processReplacing(effect, ins, outs, kBlock);
    // Moving a fixed deadline forward keeps processing time from adding to the interval. After a
    // late block the next ones run without sleeping until the schedule is met again.
    next += blockTime;
    std::this_thread::sleep_until(next);
  }
}

// The window's pixels as the screen shows them, written as RGBA PNG.
bool Screenshot(Display* d, Window w, int width, int height, const std::string& path, std::string* error)
{
  // Sends the queued requests and waits until the server has handled them, so that drawing done
  // over this connection is in the image.
  XSync(d, False);
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!img)
  {
    *error = "cannot read the window's pixels";
    return false;
  }
  Visual* v = DefaultVisual(d, DefaultScreen(d));
  // Scales one colour field of a pixel to 0 to 255. Mask and pixel move right until the mask
  // starts at bit 0, then the field is scaled by its largest value: mask 0xf800 with pixel 0x8000
  // becomes 16 of 31, which gives 131. A zero mask returns early because the shift loop would
  // never end on it.
  auto channel = [](unsigned long p, unsigned long mask) -> unsigned {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1))
    {
      mask >>= 1;
      p >>= 1;
      ++shift;
    }
    return static_cast<unsigned>((p & mask) * 255 / mask);
  };
  // IBitmapData's layout: R, G, B, A bytes in memory.
  std::vector<uint32_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const unsigned long p = XGetPixel(img, x, y);
      // Red sits in the lowest byte and alpha is fixed at 255: red 0x11, green 0x22 and blue 0x33
      // give 0xff332211, which a little-endian machine stores as R, G, B, A.
      rgba[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
        channel(p, v->red_mask) | channel(p, v->green_mask) << 8 | channel(p, v->blue_mask) << 16 | 0xff000000u;
    }
  XDestroyImage(img);

  const std::vector<unsigned char> png = EncodePNG(rgba.data(), width, height);
  if (png.empty())
  {
    *error = "cannot encode the PNG";
    return false;
  }
  // The file is created only once the PNG is complete in memory, so a failed capture or encoding
  // does not touch the path.
  PendingFile file;
  if (!file.Create(path, error)) return false;
  if (!file.Write(png.data(), png.size()))
  {
    *error = "cannot write the file";
    return false;
  }
  return file.Commit(error);
}
} // namespace

// Opens the display, the plug-in and a parent window sized from the plug-in's rectangle, then
// idles the editor until time runs out or the window is closed. The normal ending stops the audio
// thread first, then closes editor, plug-in, window and display in that order.
int Cmd_editor(const Args& args)
{
  Options opt;
  if (!opt.Parse(kName, args, {{"--demo", false}, {"--seconds", true}, {"--screenshot", true}})) return kExitUsage;
  if (opt.WantsHelp())
  {
    PrintHelp();
    return kExitOk;
  }
  if (!opt.Positional().empty())
    return Fail(kName, kExitUsage, "unexpected argument '%s'", opt.Positional()[0].c_str());
  // Negative means no time limit; a limit given by the user is at least 0.1.
  double seconds = -1.0;
  if (opt.Has("--seconds") && !opt.Number("--seconds", 0.1, 3600.0, &seconds)) return kExitUsage;
  const std::string shotPath = opt.Value("--screenshot");
  if (!shotPath.empty() && seconds < 0) seconds = kScreenshotSeconds;

  Display* d = XOpenDisplay(nullptr);
  if (!d) return Fail(kName, kExitFailure, "cannot open the X display (is DISPLAY set?)");

  // Locals are destroyed in reverse order, so the instance closes its effect while the module's
  // library is still loaded.
  hostkit::VstModule module;
  hostkit::VstInstance plug;
  if (!OpenPlugin(kName, PluginPath(opt), kRate, kBlock, module, plug))
  {
    XCloseDisplay(d);
    return kExitFailure;
  }
  vst2::ERect* rect = nullptr;
  // The tests run left to right, so rect is read only after the call has succeeded and set it. An
  // empty or inverted rectangle counts as no editor; X would refuse a window of size zero.
  if (!(plug.Effect()->flags & vst2::effFlagsHasEditor) || plug.Dispatch(vst2::effEditGetRect, 0, 0, &rect) == 0 ||
      !rect || rect->right <= rect->left || rect->bottom <= rect->top)
  {
    XCloseDisplay(d);
    return Fail(kName, kExitFailure, "the plug-in has no editor");
  }
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;

  // The host's window: fixed size, closable by the window manager.
  const int screen = DefaultScreen(d);
  Window top = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, BlackPixel(d, screen), BlackPixel(d, screen));
  const std::string title = plug.GetString(vst2::effGetEffectName) + " - qvhost";
  XStoreName(d, top, title.c_str());
  XSizeHints* hints = XAllocSizeHints();
  if (hints)
  {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d, top, hints);
    XFree(hints);
  }
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // With this protocol the window manager asks by ClientMessage, which the loop below can act on;
  // without it, closing the window would usually cut the connection.
  XSetWMProtocols(d, top, &deleteWindow, 1);
  // Selected before mapping, or the MapNotify awaited below would not be delivered and the wait
  // would not end.
  XSelectInput(d, top, StructureNotifyMask);
  XMapWindow(d, top);
  for (XEvent e;;)
  {
    XNextEvent(d, &e);
    if (e.type == MapNotify && e.xmap.window == top) break;
  }

  // The window ID itself travels in the pointer argument; it is not the address of a variable.
  if (plug.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(top))) == 0)
  {
    XDestroyWindow(d, top);
    XCloseDisplay(d);
    return Fail(kName, kExitFailure, "the plug-in could not open its editor");
  }

  // PlayDemo keeps a pointer to this flag and to the effect, so both must stay alive until the
  // thread is joined.
  std::atomic<bool> stop{false};
  std::thread audio;
  if (opt.Has("--demo"))
  {
    // Processing is switched on before the thread can make its first processReplacing call.
    plug.Resume();
    audio = std::thread(PlayDemo, plug.Effect(), &stop);
  }

  const auto start = std::chrono::steady_clock::now();
  // Without a limit this lies one second before start, which is why the loop tests seconds < 0
  // first.
  const auto end =
    start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  bool closedByUser = false;
  while (seconds < 0 || std::chrono::steady_clock::now() < end)
  {
    // XNextEvent blocks on an empty queue, so it is called only while XPending reports events;
    // otherwise the editor would miss its idle calls.
    while (XPending(d) > 0)
    {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) closedByUser = true;
    }
    if (closedByUser) break;
    plug.Dispatch(vst2::effEditIdle);
    std::this_thread::sleep_for(kIdleInterval);
  }

  int rc = kExitOk;
  // A window closed by the user is not captured, and the exit code stays kExitOk.
  if (!shotPath.empty() && !closedByUser)
  {
    // One more idle call lets the plug-in bring its drawing up to date before the capture.
    plug.Dispatch(vst2::effEditIdle);
    std::string error;
    if (Screenshot(d, top, width, height, shotPath, &error))
      std::printf("wrote a screenshot of the editor (%d x %d) to '%s'\n", width, height, shotPath.c_str());
    else
      rc = Fail(kName, kExitFailure, "%s: %s", shotPath.c_str(), error.c_str());
  }

  stop.store(true);
  // The thread must be gone before the effect is closed, since it calls processReplacing on it.
  // The wait is about one block, because the flag is tested once per block.
  if (audio.joinable()) audio.join();
  // The editor is closed while its parent window still exists.
  plug.Dispatch(vst2::effEditClose);
  plug.Close();
  XDestroyWindow(d, top);
  XCloseDisplay(d);
  return rc;
}
} // namespace qvhost
