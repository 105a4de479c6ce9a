/*
 * Shows the plug-in's editor as a child window of the host's window. Each timer tick runs the idle
 * work, draws the dirty areas into the backbuffer and invalidates them; WM_PAINT then just copies
 * pixels to the screen. Mouse messages become the base class's mouse calls. The window finds its
 * object through a pointer stored at WM_NCCREATE and cleared at WM_DESTROY, and the module handle
 * must be set before a window is opened or a resource loaded.
 */
#include "platform/win/IGraphicsWin.h"

#include "core/IPlugBase.h"
#include "graphics/IImageResources.h"
#include "platform/win/IPlugWinModule.h"

#include <shellapi.h>
#include <windowsx.h>
#include <wininet.h>

namespace
{
// Window classes belong to a module; editors of several instances share one.
int gClassUsers = 0;

// The key flags of a mouse message have no bit for Alt, so the keyboard is asked: GetKeyState sets
// the high bit of its SHORT while the key is down, which makes the result negative.
IMouseMod ModFromKeys(WPARAM keys)
{
  return IMouseMod((keys & MK_LBUTTON) != 0, (keys & MK_RBUTTON) != 0, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0,
                   GetKeyState(VK_MENU) < 0);
}
} // namespace

IBitmapData* LoadPNGResourceWin(HINSTANCE module, int id, const char* name)
{
  if (!name || !HasPNGExtension(name)) return nullptr;
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), "PNG");
  if (!res) return nullptr;
  const DWORD size = SizeofResource(module, res);
  if (size <= kMissingResourceMaxBytes) return nullptr;
  HGLOBAL handle = LoadResource(module, res);
  // LockResource yields a pointer into the loaded module, so there is nothing to unlock or free
  // afterwards.
  const void* data = handle ? LockResource(handle) : nullptr;
  if (!data) return nullptr;
  return DecodePNG(static_cast<const unsigned char*>(data), size);
}

IGraphicsWin::IGraphicsWin(IPlugBase* plug, int width, int height, int frameRate)
  : IGraphics(plug, width, height, frameRate),
    mWindowClassName(std::string(plug ? plug->GetEffectName() : "") + "EditorWindow")
{
}

IGraphicsWin::~IGraphicsWin()
{
  // DestroyWindow sends WM_DESTROY before it returns, so ForgetWindow still runs on a whole object
  // here. A window that outlived the object would keep a dangling pointer in its user data.
  CloseWindow();
}

IBitmapData* IGraphicsWin::OSLoadBitmap(int id, const char* name)
{
  return LoadPNGResourceWin(mHInstance, id, name);
}

// A class that already exists counts as success, since another instance may have registered it.
// mClassRegistered makes each instance count once in gClassUsers: with two open editors the count
// is 2, the first close brings it to 1, and the second brings it to 0 and unregisters the class.
bool IGraphicsWin::RegisterWindowClass()
{
  if (mClassRegistered) return true;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  // CS_DBLCLKS: the second press of a left double click arrives as one message.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = mHInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = mWindowClassName.c_str();
  if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  ++gClassUsers;
  mClassRegistered = true;
  return true;
}

void IGraphicsWin::UnregisterWindowClass()
{
  if (!mClassRegistered) return;
  mClassRegistered = false;
  if (--gClassUsers == 0) UnregisterClassA(mWindowClassName.c_str(), mHInstance);
}

void* IGraphicsWin::OpenWindow(void* pParent)
{
  if (mPlugWnd) return mPlugWnd;
  if (!pParent || !IsWindow(static_cast<HWND>(pParent))) return nullptr;
  if (!RegisterWindowClass()) return nullptr;
  // The backbuffer holds the whole picture from here on: the timer draws
  // what becomes dirty and paints only copy it.
  if (!GetBits()) PrepDraw();
  const IRECT full(0, 0, Width(), Height());
  // Drawn before the window exists, so that the first WM_PAINT finds a finished picture.
  Draw(&full);
  mPlugWnd = CreateWindowExA(0, mWindowClassName.c_str(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             0, 0, Width(), Height(), static_cast<HWND>(pParent), nullptr, mHInstance, this);
  if (!mPlugWnd)
  {
    ReleaseBackbuffer();
    UnregisterWindowClass();
    return nullptr;
  }
  // The interval is cut to whole milliseconds: 30 frames a second gives 33.
  SetTimer(mPlugWnd, kTimerID, static_cast<UINT>(1000 / FPS()), nullptr);
  return mPlugWnd;
}

void IGraphicsWin::CloseWindow()
{
  // WM_DESTROY forgets the window (also when the host destroys its own
  // window first); the class goes once no window of it is left.
  if (mPlugWnd) DestroyWindow(mPlugWnd);
  UnregisterWindowClass();
}

void IGraphicsWin::ForgetWindow(HWND hWnd)
{
  KillTimer(hWnd, kTimerID);
  // Messages after WM_DESTROY, such as WM_NCDESTROY, now find no object and get the default
  // handling.
  SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
  mPlugWnd = nullptr;
  mTrackingLeave = false;
  // Nothing draws until the next open, which draws everything.
  ReleaseBackbuffer();
  std::vector<uint32_t>().swap(mBGRA);
  // A press whose release the window never saw ends its host edit here.
  IMouseMod none;
  if (GetMouseCaptureIdx() >= 0) OnMouseUp(0, 0, &none);
}

bool IGraphicsWin::OpenURL(const char* url, const char* msgWindowTitle, const char* confirmMsg,
                           const char* errMsgOnFailure)
{
  if (!url) return false;
  if (confirmMsg && MessageBoxA(mPlugWnd, confirmMsg, msgWindowTitle, MB_YESNO) != IDYES) return false;
  DWORD connection = 0;
  if (InternetGetConnectedState(&connection, 0))
  {
    HINSTANCE result = ShellExecuteA(mPlugWnd, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute's result is no real handle; a value above 32 means success. Otherwise control
    // falls through to the same message as a missing connection.
    if (reinterpret_cast<INT_PTR>(result) > 32) return true;
  }
  if (errMsgOnFailure) MessageBoxA(mPlugWnd, errMsgOnFailure, msgWindowTitle, MB_OK);
  return false;
}

void IGraphicsWin::OnTimer()
{
  OnGUIIdle();
  // Each dirty area on its own: the meters' bounding box would be most of
  // the editor.
  if (!GetDirtyAreas(&mAreas)) return;
  Draw(mAreas);
  for (const IRECT& r : mAreas)
  {
    RECT rc = {r.L, r.T, r.R, r.B};
    InvalidateRect(mPlugWnd, &rc, FALSE);
  }
}

void IGraphicsWin::Blit(HDC dc, const IRECT& area)
{
  const uint32_t* bits = GetBits();
  // Clipping to the picture keeps the row offsets below inside the backbuffer.
  const IRECT r = area.Intersect(IRECT(0, 0, Width(), Height()));
  if (!bits || r.Empty()) return;
  // Just the area, top-down, so the source offsets are 0 whatever GDI's
  // convention for DIB rows.
  const size_t w = static_cast<size_t>(r.W()), stride = static_cast<size_t>(Width());
  mBGRA.resize(w * static_cast<size_t>(r.H()));
  auto* dst = reinterpret_cast<unsigned char*>(mBGRA.data());
  for (int y = r.T; y < r.B; ++y)
  {
    // Source rows are a full picture width apart, rows of the copy only the area's width. With
    // Width 400, L 10 and y 5 the row starts at pixel 5 * 400 + 10 = 2010.
    const auto* src = reinterpret_cast<const unsigned char*>(bits + static_cast<size_t>(y) * stride + r.L);
    for (size_t x = 0; x < w; ++x, dst += 4, src += 4)
    {
      // Red and blue trade places: GDI wants blue, green, red and an unused byte, while the
      // backbuffer holds red first.
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = 0;
    }
  }
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = r.W();
  // A negative height declares the rows top-down, the order in which the loop wrote them.
  bmi.bmiHeader.biHeight = -r.H();
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, r.L, r.T, static_cast<DWORD>(r.W()), static_cast<DWORD>(r.H()), 0, 0, 0,
                    static_cast<UINT>(r.H()), mBGRA.data(), &bmi, DIB_RGB_COLORS);
}

LRESULT CALLBACK IGraphicsWin::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // CreateWindowExA's last argument arrives with this message. It is stored before the lookup
  // below, so WM_NCCREATE itself already reaches HandleMessage.
  if (msg == WM_NCCREATE)
  {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hWnd, msg, wParam, lParam);
  return self->HandleMessage(hWnd, msg, wParam, lParam);
}

LRESULT IGraphicsWin::HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // The signed macros matter while the mouse is captured: 5 pixels left of the window is x = -5,
  // which LOWORD would turn into 65531.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg)
  {
    case WM_TIMER:
      if (wParam == kTimerID) OnTimer();
      return 0;

    case WM_ERASEBKGND:
      return 1;

    case WM_PAINT:
    {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region; without it Windows would keep sending
      // WM_PAINT.
      HDC dc = BeginPaint(hWnd, &ps);
      Blit(dc, IRECT(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
      EndPaint(hWnd, &ps);
      return 0;
    }

    case WM_PRINTCLIENT:
      Blit(reinterpret_cast<HDC>(wParam), IRECT(0, 0, Width(), Height()));
      return 0;

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDBLCLK: // only the left double click counts as one
    case WM_MBUTTONDBLCLK:
    {
      SetFocus(hWnd);
      // With the capture, drags and the release reach this window even when the pointer has left
      // it.
      SetCapture(hWnd);
      IMouseMod mod = ModFromKeys(wParam);
      OnMouseDown(x, y, &mod);
      return 0;
    }

    case WM_LBUTTONDBLCLK:
    {
      SetCapture(hWnd);
      IMouseMod mod = ModFromKeys(wParam);
      OnMouseDblClick(x, y, &mod);
      return 0;
    }

    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    {
      if (GetCapture() == hWnd) ReleaseCapture();
      IMouseMod mod = ModFromKeys(wParam);
      OnMouseUp(x, y, &mod);
      return 0;
    }

    case WM_MOUSEMOVE:
    {
      IMouseMod mod = ModFromKeys(wParam);
      if (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
      {
        // A button pressed in another window and held while the pointer moves in has no capture
        // here, so it causes no drag.
        if (GetCapture() == hWnd) OnMouseDrag(x, y, &mod);
      }
      else if (OnMouseOver(x, y, &mod) && !mTrackingLeave)
      {
        // Ask for WM_MOUSELEAVE once the pointer is seen inside.
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hWnd;
        mTrackingLeave = TrackMouseEvent(&tme) != 0;
      }
      return 0;
    }

    case WM_MOUSELEAVE:
      // One WM_MOUSELEAVE uses up the tracking request, so the next move inside has to ask again.
      mTrackingLeave = false;
      OnMouseOut();
      return 0;

    case WM_MOUSEWHEEL:
    {
      POINT p = {x, y}; // screen coordinates for this message
      ScreenToClient(hWnd, &p);
      IMouseMod mod = ModFromKeys(GET_KEYSTATE_WPARAM(wParam));
      // WHEEL_DELTA is 120, so 240 gives 2 and -120 gives -1; a result of 0 is not passed on.
      const int d = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      if (d != 0) OnMouseWheel(p.x, p.y, &mod, d);
      return 0;
    }

    case WM_DESTROY:
      ForgetWindow(hWnd);
      return 0;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

IGraphics* MakePlatformGraphics(IPlugBase* plug, int width, int height, int frameRate)
{
  // The library's own module: its window class and its "PNG" resources.
  IGraphicsWin* g = new IGraphicsWin(plug, width, height, frameRate);
  g->SetHInstance(gHInstance);
  return g;
}
