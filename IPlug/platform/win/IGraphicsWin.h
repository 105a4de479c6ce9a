#pragma once
// The Windows editor: a child window of the host's window, a redraw timer,
// GDI painting of the backbuffer, the mouse messages, images from the
// library's "PNG" resources, and URLs through the shell.

#include "graphics/IGraphics.h"

#include <windows.h>

#include <string>
#include <vector>

class IGraphicsWin : public IGraphics
{
public:
  IGraphicsWin(IPlugBase* plug, int width, int height, int frameRate = 0);
  ~IGraphicsWin() override;

  // The module whose resources hold the images and which owns the window
  // class: the plug-in library, as DllMain recorded it.
  void SetHInstance(HINSTANCE hInstance) { mHInstance = hInstance; }
  HINSTANCE GetHInstance() const { return mHInstance; }
  HWND GetHWND() const { return mPlugWnd; }
  // Named for the plug-in: its effect name followed by "EditorWindow".
  const char* GetWindowClassName() const { return mWindowClassName.c_str(); }

  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  bool WindowIsOpen() const override { return mPlugWnd != nullptr; }
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr) override;

  static constexpr UINT_PTR kTimerID = 2;

protected:
  IBitmapData* OSLoadBitmap(int id, const char* name) override;

private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnTimer();
  void ForgetWindow(HWND hWnd);
  // Copies the area of the backbuffer to the device context.
  void Blit(HDC dc, const IRECT& r);
  bool RegisterWindowClass();
  void UnregisterWindowClass();

  std::string mWindowClassName;
  HINSTANCE mHInstance = nullptr;
  HWND mPlugWnd = nullptr;
  bool mClassRegistered = false;
  bool mTrackingLeave = false;
  std::vector<uint32_t> mBGRA; // the backbuffer in GDI's byte order
  std::vector<IRECT> mAreas;   // the dirty areas of one timer tick
};

// Reads the image for id from the module's resources: the name must end in
// "png" (any case), the resource of type "PNG" and integer name id must hold
// more than 7 bytes, and they must decode as PNG. Null otherwise.
IBitmapData* LoadPNGResourceWin(HINSTANCE module, int id, const char* name);
