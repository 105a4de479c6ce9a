#pragma once
// The editor object: controls in attach order, drawing, mouse dispatch.

#include "IControl.h"

#include <vector>

class IPlugBase;

class IGraphics
{
public:
  IGraphics(IPlugBase* plug, int width, int height, int frameRate = 0)
    : mPlug(plug), mWidth(width), mHeight(height), mFPS(frameRate > 0 ? frameRate : 25)
  {
  }
  virtual ~IGraphics();

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }

  // Returns the control's index; the editor owns it from now on.
  int AttachControl(IControl* control);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) { return (idx >= 0 && idx < NControls()) ? mControls[static_cast<size_t>(idx)] : nullptr; }

  // Every control bound to paramIdx takes the value.
  void SetParameterFromPlug(int paramIdx, double value, bool normalized);
  virtual void PrepDraw() {}

protected:
  IPlugBase* mPlug;
  int mWidth, mHeight, mFPS;
  std::vector<IControl*> mControls;
};
