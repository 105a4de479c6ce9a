#pragma once
// Reaches into the plug-in's state where a test must read it (targets,
// current gains, peak registers) or set up a situation (a large smoothing
// step, a given peak value) that no parameter produces.

#include "Kalvex.h"

struct KalvexTestAccess
{
  static double& targetFrontGain(Kalvex& k) { return k.targetFrontGain; }
  static double& targetBackGain(Kalvex& k) { return k.targetBackGain; }
  static double& frontGain(Kalvex& k) { return k.frontGain; }
  static double& backGain(Kalvex& k) { return k.backGain; }
  static double& smoothingStep(Kalvex& k) { return k.smoothingStep; }
  static double& peakIn1(Kalvex& k) { return k.peakIn1; }
  static double& peakIn2(Kalvex& k) { return k.peakIn2; }
  static double& peakOut1(Kalvex& k) { return k.peakOut1; }
  static double& peakOut2(Kalvex& k) { return k.peakOut2; }
  static double& peakDecay(Kalvex& k) { return k.peakDecay; }
  static double& targetOutputGain(Kalvex& k) { return k.targetOutputGain; }
  static double& outputGain(Kalvex& k) { return k.outputGain; }
  static int* meterControls(Kalvex& k) { return k.meterControls; }
  static int patternSliderControl(Kalvex& k) { return k.patternSliderControl; }
  static int patternDisplayControl(Kalvex& k) { return k.patternDisplayControl; }
  static const int* patternButtonControls(Kalvex& k) { return k.patternButtonControls; }
  static int gainHandleLeftControl(Kalvex& k) { return k.gainHandleLeftControl; }
  static int gainHandleRightControl(Kalvex& k) { return k.gainHandleRightControl; }

  // Framework plumbing that only the host wrappers call.
  static int ScratchFrames(Kalvex& k) { return k.ScratchFrames(); }
  static void SetBlockSize(Kalvex& k, int blockSize) { k.SetBlockSize(blockSize); }
};
