#pragma once
// Editor control base.

#include "IGraphicsStructs.h"

#include <atomic>

class IPlugBase;
class IGraphics;

class IControl
{
public:
  IControl(IPlugBase* plug, IRECT rect, int paramIdx = -1, IChannelBlend::EBlendMethod blend = IChannelBlend::kBlendNone)
    : mPlug(plug), mRECT(rect), mTargetRECT(rect), mParamIdx(paramIdx), mBlend(blend, 1.0f)
  {
  }
  virtual ~IControl() = default;

  virtual bool Draw(IGraphics* /*graphics*/) { return true; }

  // From the plug-in side: takes the value and marks the control when it changed.
  virtual void SetValueFromPlug(double value)
  {
    if (mDefaultValue < 0.0) mDefaultValue = value;
    if (mValue != value)
    {
      mValue = value;
      SetDirty(false);
    }
  }

  // Clamps, marks for redraw; a bound control also hands its value on.
  virtual void SetDirty(bool pushParamToPlug = true);
  virtual void SetClean()
  {
    mDirty.store(mRedraw, std::memory_order_release);
    mRedraw = false;
  }
  bool IsDirty() const { return mDirty.load(std::memory_order_acquire); }

  int ParamIdx() const { return mParamIdx; }
  double GetValue() const { return mValue; }
  double GetDefaultValue() const { return mDefaultValue; }
  const IRECT* GetRECT() const { return &mRECT; }
  const IRECT* GetTargetRECT() const { return &mTargetRECT; }
  IPlugBase* GetPlug() { return mPlug; }

protected:
  IPlugBase* mPlug;
  IRECT mRECT, mTargetRECT;
  int mParamIdx;
  IChannelBlend mBlend;
  double mValue = 0.0;
  double mDefaultValue = -1.0;
  double mClampLo = 0.0, mClampHi = 1.0;
  std::atomic<bool> mDirty{true};
  bool mRedraw = false;
};
