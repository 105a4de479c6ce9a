#pragma once
// The Linux editor: an X11 child window of the host's window on a display
// connection of its own. Everything runs in the host's idle calls on the
// user-interface thread (VST effEditIdle, AAX TimerWakeup): events, the
// redraw timer and the window's update.

#include "graphics/IGraphics.h"

#include <chrono>
#include <functional>
#include <memory>

class IGraphicsLinux : public IGraphics
{
public:
  IGraphicsLinux(IPlugBase* plug, int width, int height, int frameRate = 0);
  ~IGraphicsLinux() override;

  // pParent is the host's X11 window id; null makes a top-level window.
  // Opening again first closes the window that is open.
  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  bool WindowIsOpen() const override;
  // Handles the pending events and redraws the dirty area on a fixed
  // schedule of FPS passes a second: each pass is due 1/FPS s after the
  // one before was due, and passes the host idled through are skipped, so
  // a host that idles at least every 1/FPS s gets FPS passes a second.
  void OnHostIdle() override;
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr) override;

  // Longest gap between the presses of a double click.
  static constexpr int kDoubleClickMs = 400;

  // The time the redraw schedule follows: the steady clock, unless a test
  // gives another.
  using Clock = std::chrono::steady_clock;
  void SetClock(std::function<Clock::time_point()> now) { mNow = std::move(now); }

private:
  struct Window;
  void DestroyWindow();
  void HandleEvent(void* event);
  void Present(const IRECT& r);

  std::unique_ptr<Window> mWin;
  std::function<Clock::time_point()> mNow = [] { return Clock::now(); };
  Clock::time_point mNextPass{};
};
