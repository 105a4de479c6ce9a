#pragma once
// Quorventa: mixes the front and back capsule of a dual-capsule microphone
// into a chosen polar pattern.

#include "KalvexIdentity.h"
#include "KalvexMath.h"

#include "graphics/IGraphics.h"

#if defined(AAX_API)
#include "aax/IPlugAAX.h"
using KalvexWrapper = IPlugAAX;
#else
#include "vst2/IPlugVST.h"
using KalvexWrapper = IPlugVST;
#endif

enum EParams
{
  kPolarPattern = 0,
  kOutputGain,
  kNumParams
};

constexpr int kNumPrograms = 1;
constexpr int kNumPatternButtons = 9;
constexpr int kNumMeters = 4;

class Kalvex : public KalvexWrapper
{
public:
  explicit Kalvex(IPlugInstanceInfo instanceInfo);
  ~Kalvex() override;

  void Reset() override;
  void OnParamChange(int paramIdx) override;
  void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames) override;

  // One smoothing step of a current value toward its target.
  double gradualAdjust(double target, double current) const { return StepTowardTarget(target, current, smoothingStep); }

private:
  void MarkMeters();

  double targetFrontGain;
  double targetBackGain;
  double frontGain;
  double backGain;
  double smoothingStep;
  double peakIn1;
  double peakIn2;
  double peakOut1;
  double peakOut2;
  double peakDecay;
  double targetOutputGain;
  double outputGain;
  int patternSliderControl = -1;
  int patternDisplayControl = -1;
  int patternButtonControls[kNumPatternButtons] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int meterControls[kNumMeters] = {-1, -1, -1, -1};
  int gainHandleLeftControl = -1;
  int gainHandleRightControl = -1;

  void LayOutEditor(IGraphics* graphics);

  friend struct KalvexTestAccess;
};

// The factory: one instance, built under a process-wide mutex.
KalvexWrapper* MakePlug();

// The platform's editor object for the plug-in, not yet attached.
IGraphics* MakeGraphics(KalvexWrapper* plug, int width, int height, int frameRate);

// A bar meter on one of the plug-in's peak registers, on the scale of the
// "Output Gain" range through the inverse of the output-gain taper.
class IBitmapMeter : public IControl
{
public:
  IBitmapMeter(IPlugBase* plug, int x, int y, double* peakRegister, IBitmap* bitmap);
  bool Draw(IGraphics* graphics) override;

private:
  double* peakRegister;
  IBitmap barBitmap;
};

// One of the nine buttons that jump to a fixed pattern.
class IPatternSelect : public IControl
{
public:
  IPatternSelect(IPlugBase* plug, int x, int y, IBitmap* inactive, IBitmap* active, double value);
  void OnMouseDown(int x, int y, IMouseMod* mod) override;
  void OnMouseOver(int x, int y, IMouseMod* mod) override;
  void OnMouseOut() override;
  bool Draw(IGraphics* graphics) override;

private:
  IBitmap inactiveBitmap;
  IBitmap activeBitmap;
  bool hovered;
  double patternValue;
};

// Opens the maker's product page.
class IInfoButton : public IControl
{
public:
  IInfoButton(IPlugBase* plug, int x, int y, IBitmap* normal, IBitmap* hover);
  void OnMouseDown(int x, int y, IMouseMod* mod) override;
  void OnMouseOver(int x, int y, IMouseMod* mod) override;
  void OnMouseOut() override;
  bool Draw(IGraphics* graphics) override;

private:
  IBitmap normalBitmap;
  IBitmap hoverBitmap;
  bool hovered;
};
