#pragma once
// The host's side of an X11 editor test: a display connection of its own
// and a top-level window for the editor to open in, as a host has them.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// Where the test programs put their host windows on the 1280 x 1024 screen
// of xvfb-run, so that tests running at the same time never cover pixels
// another one reads (qvhost's own window is at 0, 0).
namespace x11place
{
constexpr int kVstEditorX = 0, kVstEditorY = 500;   // 550 x 370
constexpr int kAaxEditorX = 600, kAaxEditorY = 400; // 550 x 370
constexpr int kSmallX = 1200, kSmallY = 900;        // 20 x 20
} // namespace x11place

struct X11HostWindow
{
  // At x, y of the screen (x11place).
  X11HostWindow(int w, int h, int x, int y)
  {
    // An X server resets when its last client leaves (another test
    // process ending); a connection made during the reset is refused.
    for (int attempt = 0; attempt < 50 && !display; ++attempt)
    {
      display = XOpenDisplay(nullptr);
      if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!display) return;
    const int s = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, s), x, y, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 0, WhitePixel(display, s), WhitePixel(display, s));
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
  }
  ~X11HostWindow()
  {
    if (!display) return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  // The window as the parent argument of an editor's OpenWindow.
  void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }

  std::vector<::Window> Children()
  {
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    std::vector<::Window> out;
    if (XQueryTree(display, window, &root, &parent, &kids, &n))
    {
      out.assign(kids, kids + n);
      if (kids) XFree(kids);
    }
    return out;
  }
  // 0xRRGGBB as the screen shows it.
  uint32_t Pixel(int x, int y)
  {
    XSync(display, False);
    XImage* img = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFF;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return static_cast<uint32_t>(p & 0xFFFFFF);
  }
  Display* display = nullptr;
  ::Window window = 0;
};
