#pragma once
// The Linux editor: an X11 child window of the host's window on a display
// connection of its own. Everything runs in the host's idle calls on the
// user-interface thread: events, the redraw timer and the window's update.

#include "graphics/IGraphics.h"

#include <chrono>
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
  // Handles the pending events; every 1/FPS s redraws the dirty area.
  void OnHostIdle() override;
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr) override;

  // The editor's own X11 window id, 0 while closed.
  unsigned long XWindowId() const;

  // Longest gap between the presses of a double click.
  static constexpr int kDoubleClickMs = 400;

private:
  struct Window;
  void DestroyWindow();
  void HandleEvent(void* event);
  void Present(const IRECT& r);

  std::unique_ptr<Window> mWin;
  std::chrono::steady_clock::time_point mLastTimer{};
};
