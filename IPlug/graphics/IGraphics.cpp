#include "IGraphics.h"

#include "../core/IPlugBase.h"

#include <algorithm>

void IControl::SetDirty(bool pushParamToPlug)
{
  // Only write when out of range: meters are marked from the audio thread.
  if (mValue < mClampLo || mValue > mClampHi) mValue = std::clamp(mValue, mClampLo, mClampHi);
  mDirty.store(true, std::memory_order_release);
  if (pushParamToPlug && mPlug && mParamIdx >= 0) mPlug->SetParameterFromGUI(mParamIdx, mValue);
}

IGraphics::~IGraphics()
{
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) delete *it;
  mControls.clear();
}

int IGraphics::AttachControl(IControl* control)
{
  mControls.push_back(control);
  return NControls() - 1;
}

void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized)
{
  for (IControl* control : mControls)
  {
    if (control->ParamIdx() != paramIdx) continue;
    double v = value;
    if (!normalized && mPlug)
      if (IParam* param = mPlug->GetParam(paramIdx)) v = param->ToNormalized(value);
    control->SetValueFromPlug(v);
  }
}
