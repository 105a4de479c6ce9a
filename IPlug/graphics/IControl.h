#pragma once
// Editor controls: the base class and the stock image and fader controls.
//
// Threads: controls live on the user-interface thread. The value, the
// default value and the dirty mark are atomics because the processing marks
// meters dirty from the audio thread and host parameter changes set values
// from whatever thread the host uses.

#include "graphics/IGraphicsStructs.h"

#include <atomic>
#include <deque>

class IPlugBase;
class IGraphics;

// A further parameter that a control follows besides its own, with the
// normalised value it last received.
struct IAuxParam
{
  explicit IAuxParam(int paramIdx) : mParamIdx(paramIdx) {}
  int mParamIdx;
  std::atomic<double> mValue{0.0};
};

class IControl
{
public:
  IControl(IPlugBase* plug, IRECT rect, int paramIdx = -1,
           IChannelBlend::EBlendMethod blend = IChannelBlend::kBlendNone)
    : mPlug(plug), mRECT(rect), mTargetRECT(rect), mParamIdx(paramIdx), mBlend(blend, 1.0f)
  {
  }
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;
  virtual ~IControl() = default;

  // Mouse and key hooks, called by the editor on the user-interface thread.
  virtual void OnMouseDown(int x, int y, IMouseMod* pMod);
  virtual void OnMouseUp(int /*x*/, int /*y*/, IMouseMod* /*pMod*/) {}
  virtual void OnMouseDrag(int /*x*/, int /*y*/, int /*dX*/, int /*dY*/, IMouseMod* /*pMod*/) {}
  // Back to the default value, when there is one (>= 0), handed on as a GUI change.
  virtual void OnMouseDblClick(int x, int y, IMouseMod* pMod);
  virtual void OnMouseWheel(int /*x*/, int /*y*/, IMouseMod* /*pMod*/, int /*d*/) {}
  virtual bool OnKeyDown(int /*x*/, int /*y*/, int /*key*/) { return false; }
  virtual void OnMouseOver(int /*x*/, int /*y*/, IMouseMod* /*pMod*/) {}
  virtual void OnMouseOut() {}

  // Draws nothing by default.
  virtual bool Draw(IGraphics* /*pGraphics*/) { return true; }

  // From the plug-in side: takes the value and marks the control when it
  // changed; never hands it on. The first value also becomes the default.
  virtual void SetValueFromPlug(double value);
  // From a value prompt: takes the value and hands it on.
  virtual void SetValueFromUserInput(double value);
  virtual void TextFromTextEntry(const char* /*txt*/) {}

  virtual void Hide(bool hide);
  virtual void GrayOut(bool gray);
  // Left and top inclusive, right and bottom exclusive.
  virtual bool IsHit(int x, int y) { return mTargetRECT.Contains(x, y); }

  // Clamps the value into the clamp range (writing it only when outside)
  // and marks the control for redraw. With push, a control bound to a
  // parameter also hands its value to the plug-in. Safe from the audio
  // thread for an unbound control.
  virtual void SetDirty(bool pushParamToPlug = true);
  // After drawing: the redraw-again flag becomes the dirty state, then clears.
  virtual void SetClean();
  virtual bool IsDirty() { return mDirty.load(std::memory_order_acquire); }
  virtual void OnGUIIdle() {}
  // From the plug-in side, for one auxiliary parameter (its place in the
  // control's list): takes the value and marks the control when it changed.
  // A place not in the list is ignored.
  virtual void SetAuxParamValueFromPlug(int auxParamIdx, double value);

  int ParamIdx() const { return mParamIdx; }
  double GetValue() const { return mValue.load(std::memory_order_relaxed); }
  double GetDefaultValue() const { return mDefaultValue.load(std::memory_order_relaxed); }
  void SetClampRange(double lo, double hi)
  {
    mClampLo = lo;
    mClampHi = hi;
  }
  double GetClampLo() const { return mClampLo; }
  double GetClampHi() const { return mClampHi; }
  const IRECT* GetRECT() const { return &mRECT; }
  const IRECT* GetTargetRECT() const { return &mTargetRECT; }
  IPlugBase* GetPlug() { return mPlug; }
  const IChannelBlend* GetBlend() const { return &mBlend; }
  const IText* GetText() const { return &mText; }
  bool IsHidden() const { return mHide; }
  bool IsGrayed() const { return mGrayed; }
  bool GetRedraw() const { return mRedraw.load(std::memory_order_relaxed); }
  void SetRedraw(bool redraw = true) { mRedraw.store(redraw, std::memory_order_relaxed); }
  void AddAuxParam(int paramIdx) { mAuxParams.emplace_back(paramIdx); }
  int NAuxParams() const { return static_cast<int>(mAuxParams.size()); }
  const IAuxParam* GetAuxParam(int auxParamIdx) const
  {
    return (auxParamIdx >= 0 && auxParamIdx < NAuxParams()) ? &mAuxParams[static_cast<size_t>(auxParamIdx)] : nullptr;
  }

protected:
  IPlugBase* mPlug;
  IRECT mRECT, mTargetRECT;
  int mParamIdx;
  IChannelBlend mBlend;
  IText mText;
  std::atomic<double> mValue{0.0};
  std::atomic<double> mDefaultValue{-1.0};
  double mClampLo = 0.0, mClampHi = 1.0;
  std::atomic<bool> mDirty{true};
  // The redraw-again flag: one more pass after the next one.
  std::atomic<bool> mRedraw{false};
  bool mHide = false, mGrayed = false;
  // Set up with the layout, before any value arrives; a deque keeps each in place.
  std::deque<IAuxParam> mAuxParams;
};

// One frame of a film strip, chosen by the value.
class IBitmapControl : public IControl
{
public:
  IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, IBitmap* pBitmap,
                 IChannelBlend::EBlendMethod blend = IChannelBlend::kBlendNone);
  IBitmapControl(IPlugBase* plug, int x, int y, IBitmap* pBitmap,
                 IChannelBlend::EBlendMethod blend = IChannelBlend::kBlendNone)
    : IBitmapControl(plug, x, y, -1, pBitmap, blend)
  {
  }

  bool Draw(IGraphics* pGraphics) override;
  // 1 + int(0.5 + value * (N - 1)), kept within 1 to N.
  int FrameForValue(double value) const;
  const IBitmap* GetBitmap() const { return &mBitmap; }

protected:
  IBitmap mBitmap;
};

// A handle image moving along a vertical or horizontal track.
class IFaderControl : public IControl
{
public:
  enum EDirection
  {
    kVertical = 0,
    kHorizontal = 1
  };

  IFaderControl(IPlugBase* plug, int x, int y, int len, int paramIdx, IBitmap* pBitmap,
                EDirection direction = kVertical, bool onlyHandle = false);

  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* pMod) override;
  void OnMouseWheel(int x, int y, IMouseMod* pMod, int d) override;
  bool Draw(IGraphics* pGraphics) override;
  bool IsHit(int x, int y) override;

  // The handle's rectangle for a value; a negative value means the current one.
  IRECT GetHandleRECT(double value = -1.0) const;
  int GetLength() const { return mLen; }
  EDirection GetDirection() const { return mDirection; }

protected:
  // Puts the handle's middle under the pointer and hands the value on.
  virtual void SnapToMouse(int x, int y);

  int mLen, mHandleHeadroom;
  IBitmap mBitmap;
  EDirection mDirection;
  bool mOnlyHandle;
};
