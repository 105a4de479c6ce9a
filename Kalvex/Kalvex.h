#pragma once
// Quorventa: mixes the front and back capsule of a dual-capsule microphone
// into a chosen polar pattern.

#include "KalvexIdentity.h"

#include <cmath>

#if defined(AAX_API)
#include "../IPlug/aax/IPlugAAX.h"
using KalvexWrapper = IPlugAAX;
#else
#include "../IPlug/vst2/IPlugVST.h"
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
  double gradualAdjust(double target, double current) const
  {
    if (std::fabs(target - current) <= smoothingStep) return target;
    return current > target ? current - smoothingStep : current + smoothingStep;
  }

  // Read-only views for tests and tools.
  double TargetFrontGain() const { return targetFrontGain; }
  double TargetBackGain() const { return targetBackGain; }
  double FrontGain() const { return frontGain; }
  double BackGain() const { return backGain; }
  double TargetOutputGain() const { return targetOutputGain; }
  double OutputGain() const { return outputGain; }
  double SmoothingStep() const { return smoothingStep; }
  double PeakDecay() const { return peakDecay; }
  double PeakIn1() const { return peakIn1; }
  double PeakIn2() const { return peakIn2; }
  double PeakOut1() const { return peakOut1; }
  double PeakOut2() const { return peakOut2; }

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

  friend struct KalvexTestAccess;
};

// The factory: one instance, built under a process-wide mutex.
KalvexWrapper* MakePlug();
