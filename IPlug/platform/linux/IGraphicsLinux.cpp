/*
 * Shows the editor's backbuffer in an X11 window and turns X events into the editor's mouse and
 * key calls. OpenWindow makes the connection, the window and an image that shares its memory with
 * a vector. From then on OnHostIdle does the work in a fixed order: pending events, then drawing,
 * then sending pixels through Present. A non-null mWin is what counts as open, and DestroyWindow
 * releases the X objects behind it for both closing and destruction.
 */
#include "platform/linux/IGraphicsLinux.h"

#include "platform/linux/LinuxOpenURL.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// X errors while the window is made (a host window id that is gone) would
// end the host through the default handler. The handler is process-wide,
// so it is swapped in only around our own requests, and errors of other
// connections go on to the handler that was there.
Display* sTrapDisplay = nullptr;
std::atomic<int> sTrappedErrors{0};
XErrorHandler sPreviousHandler = nullptr;

// X errors arrive later than the request that caused them, when Xlib reads from the server, so
// they are told apart by connection.
int TrapError(Display* d, XErrorEvent* e)
{
  if (d == sTrapDisplay)
  {
    sTrappedErrors.fetch_add(1);
    return 0;
  }
  return sPreviousHandler ? sPreviousHandler(d, e) : 0;
}

// The statics hold one display and one previous handler, so traps must not nest: an inner one
// would save TrapError as its own predecessor.
struct ErrorTrap
{
  explicit ErrorTrap(Display* d) : display(d)
  {
    sTrapDisplay = d;
    sTrappedErrors.store(0);
    sPreviousHandler = XSetErrorHandler(TrapError);
  }
  // Waits for the server's answer to everything sent so far.
  bool Failed()
  {
    XSync(display, False);
    return sTrappedErrors.load() != 0;
  }
  ~ErrorTrap()
  {
    // Errors of requests still under way must arrive before the old handler returns, or they would
    // go to it.
    XSync(display, False);
    XSetErrorHandler(sPreviousHandler);
    sPreviousHandler = nullptr;
    sTrapDisplay = nullptr;
  }
  Display* display;
};

// Position of the lowest set bit: 0xFF0000 gives 16. An empty mask gives 0 instead of looping for
// ever.
int MaskShift(unsigned long mask)
{
  int s = 0;
  while (mask && !(mask & 1))
  {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Number of set bits, so the 16-bit red mask 0xF800 gives 5.
int MaskBits(unsigned long mask)
{
  int n = 0;
  for (; mask; mask >>= 1) n += static_cast<int>(mask & 1);
  return n;
}

IMouseMod ModFromState(unsigned int state)
{
  return IMouseMod((state & Button1Mask) != 0, (state & Button3Mask) != 0, (state & ShiftMask) != 0,
                   (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}
} // namespace

struct IGraphicsLinux::Window
{
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  XImage* image = nullptr;
  std::vector<uint32_t> bits; // the image's memory
  bool fastPixels = false;    // 32-bit little-endian 0x00RRGGBB
  int rShift = 0, gShift = 0, bShift = 0, rBits = 8, gBits = 8, bBits = 8;
  bool needFullDraw = true;
  // Area to send again from the backbuffer at the end of the idle call. An exposure alone makes no
  // control draw.
  IRECT exposed;
  std::vector<IRECT> areas; // the dirty area of a timer pass
  // Double-click detection: X reports presses only.
  Time lastLeftPress = 0;
  int lastLeftX = -1000, lastLeftY = -1000;
  bool lastWasDouble = false;
};

IGraphicsLinux::IGraphicsLinux(IPlugBase* plug, int width, int height, int frameRate)
  : IGraphics(plug, width, height, frameRate)
{
}

// The plug-in base is being destroyed: no mouse-up may reach it any more.
IGraphicsLinux::~IGraphicsLinux()
{
  DestroyWindow();
}

bool IGraphicsLinux::WindowIsOpen() const
{
  return mWin != nullptr;
}

void* IGraphicsLinux::OpenWindow(void* pParent)
{
  CloseWindow();
  if (Width() <= 0 || Height() <= 0) return nullptr;

  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  auto w = std::make_unique<Window>();
  w->display = d;
  const int screen = DefaultScreen(d);
  w->visual = DefaultVisual(d, screen);
  w->depth = DefaultDepth(d, screen);
  const ::Window parent = pParent ? static_cast<::Window>(reinterpret_cast<uintptr_t>(pParent)) : RootWindow(d, screen);

  bool failed;
  {
    ErrorTrap trap(d);
    XSetWindowAttributes attrs = {};
    attrs.background_pixel = BlackPixel(d, screen);
    attrs.border_pixel = 0;
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                       EnterWindowMask | KeyPressMask | StructureNotifyMask;
    w->window =
      XCreateWindow(d, parent, 0, 0, static_cast<unsigned>(Width()), static_cast<unsigned>(Height()), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
    // XCreateWindow returns an id without waiting for the server, so only the sync in Failed shows
    // whether the parent existed.
    failed = trap.Failed() || !w->window;
    if (!failed)
    {
      w->gc = XCreateGC(d, w->window, 0, nullptr);
      XMapWindow(d, w->window);
      failed = trap.Failed();
    }
  }
  if (failed)
  {
    // Closing the connection frees whatever the server did make; the GC
    // also has a client-side record of its own.
    if (w->gc) XFreeGC(d, w->gc);
    XCloseDisplay(d);
    return nullptr;
  }

  // The image keeps a plain pointer into this vector, so it must not be resized while the image
  // lives.
  w->bits.assign(static_cast<size_t>(Width()) * static_cast<size_t>(Height()), 0u);
  w->image =
    XCreateImage(d, w->visual, static_cast<unsigned>(w->depth), ZPixmap, 0, reinterpret_cast<char*>(w->bits.data()),
                 static_cast<unsigned>(Width()), static_cast<unsigned>(Height()), 32, Width() * 4);
  if (!w->image)
  {
    XFreeGC(d, w->gc);
    XDestroyWindow(d, w->window);
    XCloseDisplay(d);
    return nullptr;
  }
  w->rShift = MaskShift(w->visual->red_mask);
  w->gShift = MaskShift(w->visual->green_mask);
  w->bShift = MaskShift(w->visual->blue_mask);
  w->rBits = MaskBits(w->visual->red_mask);
  w->gBits = MaskBits(w->visual->green_mask);
  w->bBits = MaskBits(w->visual->blue_mask);
  // When this holds, Present can write whole words itself instead of calling XPutPixel for each
  // pixel.
  w->fastPixels = w->image->bits_per_pixel == 32 && w->image->byte_order == LSBFirst &&
                  w->visual->red_mask == 0xFF0000 && w->visual->green_mask == 0xFF00 && w->visual->blue_mask == 0xFF;

  w->needFullDraw = true;
  mWin = std::move(w);
  PrepDraw();
  // The first idle call draws everything and starts the schedule.
  XFlush(d);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mWin->window));
}

void IGraphicsLinux::CloseWindow()
{
  if (!mWin) return;
  DestroyWindow();
  // Nothing draws until the next open, which draws everything.
  ReleaseBackbuffer();
  // A press whose release the window never saw ends its host edit here.
  IMouseMod none;
  if (GetMouseCaptureIdx() >= 0) OnMouseUp(0, 0, &none);
}

void IGraphicsLinux::DestroyWindow()
{
  if (!mWin) return;
  Window& w = *mWin;
  if (w.image)
  {
    // XDestroyImage also frees whatever data points to, so the pointer is cleared first.
    w.image->data = nullptr; // the vector owns it
    XDestroyImage(w.image);
  }
  if (w.gc) XFreeGC(w.display, w.gc);
  {
    // The host may already have destroyed its window and ours with it.
    ErrorTrap trap(w.display);
    if (w.window) XDestroyWindow(w.display, w.window);
  }
  // Comes after the trap's scope has ended, because its destructor still syncs on this display.
  XCloseDisplay(w.display);
  mWin.reset();
}

void IGraphicsLinux::OnHostIdle()
{
  if (!mWin) return;
  Display* d = mWin->display;
  // mWin is tested before each XPending in case an event's handler closed the window, and the
  // connection d with it.
  while (mWin && XPending(d) > 0)
  {
    XEvent e;
    XNextEvent(d, &e);
    HandleEvent(&e);
  }
  if (!mWin) return;

  const Clock::time_point now = mNow();
  const Clock::duration interval = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / FPS();
  const IRECT full(0, 0, Width(), Height());
  if (mWin->needFullDraw)
  {
    // The first pass after opening draws whether or not anything is dirty, and sets the time from
    // which later passes are counted.
    mWin->needFullDraw = false;
    mNextPass = now + interval;
    Draw(&full);
    mWin->exposed = full;
  }
  else if (now >= mNextPass)
  {
    mNextPass += interval;
    // Skips missed passes but stays on the grid. With a 20 ms interval, a pass due at 100 and now
    // at 165, the next is first 120, then 120 + 20 * (45 / 20 + 1) = 180.
    if (mNextPass <= now) mNextPass += interval * ((now - mNextPass) / interval + 1);
    // Comes before the dirty areas are collected, so what a control marks in its idle call is
    // drawn in this same pass.
    OnGUIIdle();
    if (GetDirtyAreas(&mWin->areas))
    {
      Draw(mWin->areas);
      for (const IRECT& r : mWin->areas) Present(r);
    }
  }
  // Sent in every idle call, outside the redraw schedule, and after any drawing so that the newest
  // pixels go out.
  if (!mWin->exposed.Empty())
  {
    Present(mWin->exposed);
    mWin->exposed = IRECT();
  }
  XFlush(d);
}

// Converts one rectangle of the backbuffer to the window's pixel layout and sends it. It is
// clipped to the editor first, as the loops index both buffers without further checks.
void IGraphicsLinux::Present(const IRECT& area)
{
  Window& w = *mWin;
  const IRECT r = area.Intersect(IRECT(0, 0, Width(), Height()));
  const uint32_t* src = GetBits();
  if (r.Empty() || !src) return;
  const size_t stride = static_cast<size_t>(Width());
  for (int y = r.T; y < r.B; ++y)
  {
    const uint32_t* s = src + static_cast<size_t>(y) * stride;
    if (w.fastPixels)
    {
      uint32_t* dst = w.bits.data() + static_cast<size_t>(y) * stride;
      for (int x = r.L; x < r.R; ++x)
      {
        const uint32_t p = s[x];
        // Swaps red and blue and drops alpha: 0xFF332211 (R 0x11, G 0x22, B 0x33) becomes
        // 0x00112233.
        dst[x] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
      }
    }
    else
    {
      for (int x = r.L; x < r.R; ++x)
      {
        const uint32_t p = s[x];
        // Keeps the top bits of each channel: with 5 bits of red, 200 becomes 200 >> 3 = 25. The
        // min stops the shift count going negative for channels wider than 8 bits.
        const unsigned long R = (p & 0xFF) >> (8 - std::min(w.rBits, 8));
        const unsigned long G = ((p >> 8) & 0xFF) >> (8 - std::min(w.gBits, 8));
        const unsigned long B = ((p >> 16) & 0xFF) >> (8 - std::min(w.bBits, 8));
        XPutPixel(w.image, x, y, (R << w.rShift) | (G << w.gShift) | (B << w.bShift));
      }
    }
  }
  // Source and destination positions are equal because the image is as large as the window.
  XPutImage(w.display, w.window, w.gc, w.image, r.L, r.T, r.L, r.T, static_cast<unsigned>(r.W()),
            static_cast<unsigned>(r.H()));
}

void IGraphicsLinux::HandleEvent(void* event)
{
  XEvent& e = *static_cast<XEvent*>(event);
  Window& w = *mWin;
  if (e.xany.window != w.window) return;
  switch (e.type)
  {
    case Expose:
      // Exposures gather into one bounding rectangle, sent once after the queue is empty.
      w.exposed =
        w.exposed.Union(IRECT(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height));
      break;
    case ButtonPress:
    {
      const XButtonEvent& b = e.xbutton;
      IMouseMod mod = ModFromState(b.state);
      // X reports wheel steps as presses of buttons 4 (up) and 5 (down). Their releases are
      // dropped under ButtonRelease.
      if (b.button == Button4 || b.button == Button5)
      {
        OnMouseWheel(b.x, b.y, &mod, b.button == Button4 ? 1 : -1);
        break;
      }
      if (b.button != Button1 && b.button != Button2 && b.button != Button3) break;
      // The state is that from just before the event, so the button now pressed is not in it. L
      // and R are set to name this button alone, even if another is held.
      mod.L = b.button == Button1;
      mod.R = b.button == Button3;
      if (b.button == Button1)
      {
        // A press that completed a double click cannot start another. Left presses in one spot at
        // 1000, 1300, 1500 and 1700 ms give single, double, single, double. A lastLeftPress of 0
        // means none yet.
        const bool isDouble = !w.lastWasDouble && w.lastLeftPress != 0 &&
                              b.time - w.lastLeftPress <= static_cast<Time>(kDoubleClickMs) &&
                              std::abs(b.x - w.lastLeftX) <= 4 && std::abs(b.y - w.lastLeftY) <= 4;
        w.lastLeftPress = b.time;
        w.lastLeftX = b.x;
        w.lastLeftY = b.y;
        w.lastWasDouble = isDouble;
        if (isDouble)
        {
          // Replaces the mouse-down of the second press; its release still arrives as an ordinary
          // OnMouseUp.
          OnMouseDblClick(b.x, b.y, &mod);
          break;
        }
      }
      OnMouseDown(b.x, b.y, &mod);
      break;
    }
    case ButtonRelease:
    {
      const XButtonEvent& b = e.xbutton;
      if (b.button != Button1 && b.button != Button2 && b.button != Button3) break;
      IMouseMod mod = ModFromState(b.state);
      mod.L = b.button == Button1;
      mod.R = b.button == Button3;
      OnMouseUp(b.x, b.y, &mod);
      break;
    }
    case MotionNotify:
    {
      const XMotionEvent& m = e.xmotion;
      IMouseMod mod = ModFromState(m.state);
      // With a button held it is a drag, even of a press no control got
      // (the host took it): that one goes nowhere.
      if (m.state & (Button1Mask | Button2Mask | Button3Mask))
        OnMouseDrag(m.x, m.y, &mod);
      else
        OnMouseOver(m.x, m.y, &mod);
      break;
    }
    case LeaveNotify:
      // Grabs starting or ending also cause leave events, with another mode, and NotifyInferior
      // means the pointer went into a child window. Neither counts as leaving the editor.
      if (e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior) OnMouseOut();
      break;
    case KeyPress:
    {
      // Index 0 is the key without modifiers, so Shift+A arrives as the keysym of a small a.
      const KeySym sym = XLookupKeysym(&e.xkey, 0);
      OnKeyDown(e.xkey.x, e.xkey.y, static_cast<int>(sym));
      break;
    }
    default:
      break;
  }
}

bool IGraphicsLinux::OpenURL(const char* url, const char*, const char*, const char*)
{
  return LaunchURLOpener(url);
}

IGraphics* MakePlatformGraphics(IPlugBase* plug, int width, int height, int frameRate)
{
  // Makes the object only; no X connection exists until OpenWindow.
  return new IGraphicsLinux(plug, width, height, frameRate);
}
