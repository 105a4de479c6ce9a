#include "graphics/IControl.h"

#include "core/IPlugBase.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// IControl

void IControl::OnMouseDown(int /*x*/, int /*y*/, IMouseMod* /*pMod*/)
{
  // A right click would prompt for a value; every control here has the
  // prompt disabled, so a press does nothing by default.
}

void IControl::OnMouseDblClick(int /*x*/, int /*y*/, IMouseMod* /*pMod*/)
{
  const double def = GetDefaultValue();
  if (def < 0.0) return;
  mValue.store(def, std::memory_order_relaxed);
  SetDirty(true);
}

void IControl::SetValueFromPlug(double value)
{
  // Only the first value from the plug-in side becomes the default.
  double unset = -1.0;
  if (GetDefaultValue() < 0.0) mDefaultValue.compare_exchange_strong(unset, value, std::memory_order_relaxed);
  if (mValue.load(std::memory_order_relaxed) != value)
  {
    mValue.store(value, std::memory_order_relaxed);
    SetDirty(false);
  }
}

void IControl::SetAuxParamValueFromPlug(int auxParamIdx, double value)
{
  if (auxParamIdx < 0 || auxParamIdx >= NAuxParams()) return;
  IAuxParam& aux = mAuxParams[static_cast<size_t>(auxParamIdx)];
  if (aux.mValue.load(std::memory_order_relaxed) != value)
  {
    aux.mValue.store(value, std::memory_order_relaxed);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value)
{
  if (mValue.load(std::memory_order_relaxed) != value)
  {
    mValue.store(value, std::memory_order_relaxed);
    SetDirty(true);
  }
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  // Dirty either way: showing draws it, hiding redraws what lies beneath.
  SetDirty(false);
}

void IControl::GrayOut(bool gray)
{
  mGrayed = gray;
  SetDirty(false);
}

void IControl::SetDirty(bool pushParamToPlug)
{
  // The audio thread marks meters through here while the editor may set
  // the same value: write only when out of range, and only over the value
  // that was tested.
  double v = mValue.load(std::memory_order_relaxed);
  if (!(v >= mClampLo && v <= mClampHi))
  {
    const double clamped = std::isnan(v) ? mClampLo : (v < mClampLo ? mClampLo : mClampHi);
    if (mValue.compare_exchange_strong(v, clamped, std::memory_order_relaxed))
      v = clamped;
    else
      v = mValue.load(std::memory_order_relaxed);
  }
  mDirty.store(true, std::memory_order_release);
  if (pushParamToPlug && mPlug && mParamIdx >= 0) mPlug->SetParameterFromGUI(mParamIdx, v);
}

void IControl::SetClean()
{
  mDirty.store(mRedraw.load(std::memory_order_relaxed), std::memory_order_release);
  mRedraw.store(false, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// IBitmapControl

IBitmapControl::IBitmapControl(IPlugBase* plug, int x, int y, int paramIdx, IBitmap* pBitmap,
                               IChannelBlend::EBlendMethod blend)
  : IControl(plug, IRECT(), paramIdx, blend), mBitmap(pBitmap ? *pBitmap : IBitmap())
{
  mRECT = IRECT(x, y, x + mBitmap.frameWidth(), y + mBitmap.frameHeight());
  mTargetRECT = mRECT;
}

int IBitmapControl::FrameForValue(double value) const
{
  const int n = mBitmap.N;
  if (n <= 1 || std::isnan(value)) return 1;
  // In doubles, so that a value far out of range cannot overflow the int.
  const double f = 1.0 + std::trunc(0.5 + value * (n - 1));
  if (f < 1.0) return 1;
  if (f > n) return n;
  return static_cast<int>(f);
}

bool IBitmapControl::Draw(IGraphics* pGraphics)
{
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, FrameForValue(GetValue()), &mBlend);
}

// ---------------------------------------------------------------------------
// IFaderControl

IFaderControl::IFaderControl(IPlugBase* plug, int x, int y, int len, int paramIdx, IBitmap* pBitmap,
                             EDirection direction, bool onlyHandle)
  : IControl(plug, IRECT(), paramIdx),
    mLen(len),
    mHandleHeadroom(0),
    mBitmap(pBitmap ? *pBitmap : IBitmap()),
    mDirection(direction),
    mOnlyHandle(onlyHandle)
{
  if (direction == kVertical)
  {
    mHandleHeadroom = mBitmap.frameHeight();
    mRECT = IRECT(x, y, x + mBitmap.frameWidth(), y + len);
  }
  else
  {
    mHandleHeadroom = mBitmap.frameWidth();
    mRECT = IRECT(x, y, x + len, y + mBitmap.frameHeight());
  }
  mTargetRECT = mRECT;
}

IRECT IFaderControl::GetHandleRECT(double value) const
{
  if (value < 0.0) value = GetValue();
  IRECT r(mRECT.L, mRECT.T, mRECT.L + mBitmap.frameWidth(), mRECT.T + mBitmap.frameHeight());
  const int travel = mLen - mHandleHeadroom;
  if (travel <= 0 || !(value == value)) return r;
  // A value from another thread can be seen before SetDirty clamps it; a
  // huge one would not even convert to int.
  value = std::clamp(value, 0.0, 1.0);
  if (mDirection == kVertical)
  {
    const int offs = static_cast<int>((1.0 - value) * travel);
    r.T += offs;
    r.B += offs;
  }
  else
  {
    const int offs = static_cast<int>(value * travel);
    r.L += offs;
    r.R += offs;
  }
  return r;
}

bool IFaderControl::IsHit(int x, int y)
{
  if (mOnlyHandle) return GetHandleRECT().Contains(x, y);
  return mTargetRECT.Contains(x, y);
}

void IFaderControl::SnapToMouse(int x, int y)
{
  const int travel = mLen - mHandleHeadroom;
  if (travel <= 0) return;
  double v;
  if (mDirection == kVertical)
    v = 1.0 - static_cast<double>(y - mRECT.T - mHandleHeadroom / 2) / static_cast<double>(travel);
  else
    v = static_cast<double>(x - mRECT.L - mHandleHeadroom / 2) / static_cast<double>(travel);
  mValue.store(v, std::memory_order_relaxed);
  SetDirty(true);
}

void IFaderControl::OnMouseDown(int x, int y, IMouseMod* pMod)
{
  // A right click is the value prompt's, which is disabled.
  if (pMod && pMod->R) return;
  SnapToMouse(x, y);
}

void IFaderControl::OnMouseDrag(int x, int y, int /*dX*/, int /*dY*/, IMouseMod* pMod)
{
  if (pMod && pMod->R && !pMod->L) return;
  SnapToMouse(x, y);
}

void IFaderControl::OnMouseWheel(int /*x*/, int /*y*/, IMouseMod* pMod, int d)
{
  const double step = (pMod && (pMod->S || pMod->C)) ? 0.001 : 0.01;
  mValue.store(GetValue() + step * d, std::memory_order_relaxed);
  SetDirty(true);
}

bool IFaderControl::Draw(IGraphics* pGraphics)
{
  IRECT r = GetHandleRECT();
  return pGraphics->DrawBitmap(&mBitmap, &r, 1, &mBlend);
}
