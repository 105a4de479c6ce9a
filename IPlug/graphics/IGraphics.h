#pragma once
// The editor object: controls in attach order, images, a 32-bit RGBA
// backbuffer, redraw of dirty areas and mouse dispatch. The platform
// editors derive from it and add the window, the timer and the events.

#include "graphics/IControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class IPlugBase;

class IGraphics
{
public:
  IGraphics(IPlugBase* plug, int width, int height, int frameRate = 0);
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;
  // Deletes the controls, last attached first, then the surfaces.
  virtual ~IGraphics();

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  IPlugBase* GetPlug() { return mPlug; }

  // ---- Images
  // Decoded images live in one cache for the whole process, keyed by id:
  // only the first load of an id reads anything. A failed load gives an
  // empty record (no pixels, 0 by 0), is not cached, and draws nothing.
  IBitmap LoadIBitmap(int id, const char* name, int nStates = 1, bool framesAreHorizontal = false);

  // ---- Controls
  // The background: an opaque copy of image id at 0, 0, inserted at index 0.
  void AttachBackground(int id, const char* name);
  // Returns the control's index; the editor owns it from now on.
  int AttachControl(IControl* control);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx)
  {
    return (idx >= 0 && idx < NControls()) ? mControls[static_cast<size_t>(idx)] : nullptr;
  }
  // Every control bound to paramIdx, or following it as an auxiliary
  // parameter, takes the value (normalised here).
  void SetParameterFromPlug(int paramIdx, double value, bool normalized);

  // ---- Drawing
  // Allocates the backbuffer at the editor's size, opaque black. Editors
  // do so when they open or first draw, not before: an instance whose
  // editor is never shown keeps no picture.
  virtual void PrepDraw();
  // Frees the backbuffer (the window closed); the next PrepDraw starts anew.
  void ReleaseBackbuffer();
  // The bounding rectangle of the dirty controls; false when nothing is dirty.
  bool IsDirty(IRECT* pR);
  // The dirty area as disjoint rectangles within the editor: overlapping
  // dirty rectangles are merged, distant ones (the four meters) stay apart.
  // True when a control is dirty, even one with nothing on screen.
  bool GetDirtyAreas(std::vector<IRECT>* pAreas);
  // Draws every visible control that overlaps the area, in index order,
  // clipped to it. Every control that overlaps it is made clean first
  // (SetClean, once per pass), so a mark that arrives while drawing
  // survives to the next pass; so are dirty controls with nothing on screen.
  void Draw(const IRECT* pR);
  // The same for an area of disjoint rectangles, as GetDirtyAreas gives it.
  void Draw(const std::vector<IRECT>& areas);
  // One pixel for one pixel, from frame bmpState (1 to N).
  bool DrawBitmap(IBitmap* pBitmap, IRECT* pDest, int bmpState = 1, const IChannelBlend* pBlend = nullptr);
  // From source column srcX and row srcY of the image. Clipped to the area
  // being drawn; the source position moves with the clipping.
  bool DrawBitmap(IBitmap* pBitmap, IRECT* pDest, int srcX, int srcY, const IChannelBlend* pBlend);
  // The area the current pass draws (the whole editor outside a pass).
  const IRECT& GetDrawRECT() const { return mDrawRECT; }

  // R, G, B, A bytes per pixel, Width() * Height(), empty before PrepDraw.
  const uint32_t* GetBits() const { return mBackbuffer.empty() ? nullptr : mBackbuffer.data(); }
  uint32_t GetPixel(int x, int y) const;

  // ---- Mouse (the platform calls these with editor coordinates)
  void OnMouseDown(int x, int y, IMouseMod* pMod);
  void OnMouseUp(int x, int y, IMouseMod* pMod);
  void OnMouseDrag(int x, int y, IMouseMod* pMod);
  void OnMouseDblClick(int x, int y, IMouseMod* pMod);
  void OnMouseWheel(int x, int y, IMouseMod* pMod, int d);
  bool OnKeyDown(int x, int y, int key);
  // A pointer movement without a pressed button. False while mouse-over
  // handling is off.
  bool OnMouseOver(int x, int y, IMouseMod* pMod);
  // The pointer left the editor's window: every control gets OnMouseOut.
  void OnMouseOut();
  void HandleMouseOver(bool canHandle) { mHandleMouseOver = canHandle; }
  bool CanHandleMouseOver() const { return mHandleMouseOver; }
  // Highest index, visible, not greyed, IsHit; -1 for none.
  int GetMouseControlIdx(int x, int y);
  int GetMouseOverIdx() const { return mMouseOverIdx; }
  int GetMouseCaptureIdx() const { return mMouseCapture; }
  // A host that handles some presses on parameter controls itself (AAX) is
  // asked first, with the control's parameter and the press's keys; true
  // takes the press: no host edit begins and the control sees neither the
  // press nor its drag and release. Without one the editor keeps every press.
  using HostPressHandler = std::function<bool(int paramIdx, const IMouseMod& mod)>;
  void SetHostPressHandler(HostPressHandler handler) { mHostPressHandler = std::move(handler); }
  // Calls every control's OnGUIIdle; the platform does so on its timer.
  void OnGUIIdle();

  // ---- Platform
  // Opens the editor's window inside pParent (the host's window); returns
  // the new window's handle, or null.
  virtual void* OpenWindow(void* /*pParent*/) { return nullptr; }
  virtual void CloseWindow() {}
  virtual bool WindowIsOpen() const { return false; }
  // The host's idle call: events and the redraw timer.
  virtual void OnHostIdle() {}
  // Opens a URL in the desktop's browser; no question, nothing shown on
  // failure. The base editor has no desktop and opens nothing.
  virtual bool OpenURL(const char* /*url*/, const char* /*msgWindowTitle*/ = nullptr,
                       const char* /*confirmMsg*/ = nullptr, const char* /*errMsgOnFailure*/ = nullptr)
  {
    return false;
  }

protected:
  // Looks up and decodes the image for id (not yet cached). The default
  // checks the extension ("png", any case) and reads the registered image
  // resources (IImageResources.h); platforms may read their own resources.
  virtual IBitmapData* OSLoadBitmap(int id, const char* name);

  IPlugBase* mPlug;
  int mWidth, mHeight, mFPS;
  std::vector<IControl*> mControls;

private:
  void EndCaptureEdit();
  // Gives the press to the control under the pointer and begins the host
  // edit of its parameter; null when no control takes it or the host does.
  IControl* CapturePress(int x, int y, const IMouseMod* pMod);

  std::vector<uint32_t> mBackbuffer;
  IRECT mDrawRECT;
  std::vector<IRECT> mOneArea;
  bool mHandleMouseOver = false;
  int mMouseCapture = -1;
  int mCaptureEditParam = -1; // parameter whose host edit the press began
  int mMouseOverIdx = -1;
  int mMouseX = 0, mMouseY = 0;
  HostPressHandler mHostPressHandler;
};

// The platform's editor object, not yet attached; defined by the platform
// library (IPlug/platform/<platform>/).
IGraphics* MakePlatformGraphics(IPlugBase* plug, int width, int height, int frameRate);
