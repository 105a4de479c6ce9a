#include "Kalvex.h"

#include "../IPlug/graphics/IGraphics.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

Kalvex::Kalvex(IPlugInstanceInfo instanceInfo)
#if defined(AAX_API)
  : IPlugAAX(instanceInfo, kNumParams, PLUG_CHANNEL_IO, kNumPrograms, PLUG_NAME, PLUG_PRODUCT_NAME, PLUG_MFR,
             PLUG_VER, PLUG_UNIQUE_ID, PLUG_MFR_ID, PLUG_LATENCY, PLUG_DOES_MIDI, PLUG_DOES_STATE_CHUNKS,
             PLUG_IS_INST, 0)
#else
  : IPlugVST(instanceInfo, kNumParams, PLUG_CHANNEL_IO, kNumPrograms, PLUG_NAME, PLUG_PRODUCT_NAME, PLUG_MFR,
             PLUG_VER, PLUG_UNIQUE_ID, PLUG_MFR_ID, PLUG_LATENCY, PLUG_DOES_MIDI, PLUG_DOES_STATE_CHUNKS,
             PLUG_IS_INST)
#endif
{
  targetFrontGain = targetBackGain = frontGain = backGain = 1.0;
  peakIn1 = peakIn2 = peakOut1 = peakOut2 = 0.0;
  targetOutputGain = outputGain = 1.0;

  // Taken once, at the framework's default rate: the host's rate arrives
  // later and deliberately changes neither.
  const double rate = GetSampleRate();
  peakDecay = std::pow(10.0, -1.0 / rate);
  smoothingStep = 16.0 / rate;

  GetParam(kPolarPattern)->InitDouble("Polar Pattern", 0.0, 0.0, 1.0, 0.0078125, "abs", "", 1.0);
  GetParam(kOutputGain)->InitDouble("Output Gain", 0.0, -60.0, 0.0, 0.000244140625, "dB", "", 1.0);

  MakeDefaultPreset("-", kNumPrograms);
}

Kalvex::~Kalvex() = default;

void Kalvex::Reset()
{
  WDL_MutexLock lock(&mMutex);
}

void Kalvex::OnParamChange(int paramIdx)
{
  WDL_MutexLock lock(&mMutex);
  IGraphics* gui = GetGUI();

  if (paramIdx == kPolarPattern)
  {
    IParam* param = GetParam(kPolarPattern);
    const double p = std::round(param->Value() * 128.0) * 0.0078125;
    // The parameter keeps the clamped value; the mapping uses p itself.
    param->Set(p < param->GetMin() ? param->GetMin() : (p > param->GetMax() ? param->GetMax() : p));

    if (p < 0.5)
    {
      targetFrontGain = 1.0;
      targetBackGain = 1.0 - 4.0 * p;
    }
    else
    {
      targetFrontGain = 1.0 - 4.0 * (p - 0.5);
      targetBackGain = -1.0;
    }

    if (gui)
    {
      if (IControl* c = gui->GetControl(patternDisplayControl)) c->SetValueFromPlug(1.0 - p);
      if (IControl* c = gui->GetControl(patternSliderControl)) c->SetValueFromPlug(p);
      for (int idx : patternButtonControls)
        if (IControl* c = gui->GetControl(idx)) c->SetDirty(true);
    }
  }
  else if (paramIdx == kOutputGain)
  {
    const double g = GetParam(kOutputGain)->Value();
    const double x = 0.833 * g;
    double y;
    if (x >= -46.666666666666664 && x <= -40.0)
      y = (x + 40.0) * 1.5 - 40.0;
    else if (x < -46.666666666666664)
      y = (x + 46.666666666666664) / 0.3 - 50.0;
    else
      y = x;
    if (y >= 0.0) y = 0.0;
    if (y < -60.0) y = -60.0;
    targetOutputGain = std::pow(10.0, y / 20.0);

    std::printf("Gain=%f->%f (%f)\n", g, y, targetOutputGain);

    if (gui)
    {
      const double handle = g / 60.0 + 1.0;
      if (IControl* c = gui->GetControl(gainHandleLeftControl)) c->SetValueFromPlug(handle);
      if (IControl* c = gui->GetControl(gainHandleRightControl)) c->SetValueFromPlug(handle);
    }
  }
}

namespace
{
#if defined(__GNUC__)
typedef double Double2 __attribute__((vector_size(16)));

// True when two of the four channel buffers share memory without being the
// same buffer, over n samples from the given pointers.
bool PartlyOverlapping(const double* in1, const double* in2, const double* out1, const double* out2, int n)
{
  const std::uintptr_t bytes = static_cast<std::uintptr_t>(n) * sizeof(double);
  auto partly = [bytes](const double* a, const double* b) {
    const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return x != y && x < y + bytes && y < x + bytes;
  };
  return partly(out1, in1) || partly(out1, in2) || partly(out2, in1) || partly(out2, in2) || partly(out1, out2);
}
#endif
} // namespace

void Kalvex::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
  if (nFrames > 0)
  {
    const double* in1 = inputs[0];
    const double* in2 = inputs[1];
    double* out1 = outputs[0];
    double* out2 = outputs[1];

    // Locals, so the compiler need not assume the buffers alias the state.
    const double tFront = targetFrontGain, tBack = targetBackGain, tOut = targetOutputGain;
    const double decay = peakDecay;
    double front = frontGain, back = backGain, out = outputGain;
    double pIn1 = peakIn1, pIn2 = peakIn2, pOut1 = peakOut1, pOut2 = peakOut2;

    int i = 0;
    // Gliding: the smoothing rule per sample until all three gains land.
    for (; i < nFrames && (front != tFront || back != tBack || out != tOut); ++i)
    {
      front = gradualAdjust(tFront, front);
      back = gradualAdjust(tBack, back);
      out = gradualAdjust(tOut, out);
      const double x1 = in1[i], x2 = in2[i];
      const double y = (front * x1 + back * x2) * out;
      out1[i] = y;
      out2[i] = y;
      pIn1 *= decay;
      pIn2 *= decay;
      pOut1 *= decay;
      pOut2 *= decay;
      if (x1 > pIn1) pIn1 = x1;
      if (x2 > pIn2) pIn2 = x2;
      if (y > pOut1) pOut1 = y;
      if (y > pOut2) pOut2 = y;
    }
    // Settled: the rule returns the target unchanged, so it is left out.
#if defined(__GNUC__)
    // Two samples per step, in 2-lane vectors: the outputs of both samples
    // at once, and the register pairs (in 1, in 2) and (out 1, out 2) each
    // through one multiply and one compare-select per sample. Every lane
    // does the scalar operations in the scalar order, so the results are
    // the same bit for bit; what is left per sample is the registers'
    // multiply-then-compare chain. A pair is read before it is written, so
    // in-place buffers are fine; buffers that partly overlap take the
    // sample-by-sample loop below.
    if (!PartlyOverlapping(in1, in2, out1, out2, nFrames - i))
    {
      using V2 = Double2;
      const V2 vFront = {front, front}, vBack = {back, back}, vOut = {out, out}, vDecay = {decay, decay};
      V2 pIn = {pIn1, pIn2}, pOut = {pOut1, pOut2};
      for (; i + 2 <= nFrames; i += 2)
      {
        V2 a1, a2;
        std::memcpy(&a1, in1 + i, sizeof a1);
        std::memcpy(&a2, in2 + i, sizeof a2);
        const V2 y = (vFront * a1 + vBack * a2) * vOut;
        std::memcpy(out1 + i, &y, sizeof y);
        std::memcpy(out2 + i, &y, sizeof y);
        const V2 xFirst = __builtin_shufflevector(a1, a2, 0, 2);
        const V2 xSecond = __builtin_shufflevector(a1, a2, 1, 3);
        const V2 yFirst = __builtin_shufflevector(y, y, 0, 0);
        const V2 ySecond = __builtin_shufflevector(y, y, 1, 1);
        pIn *= vDecay;
        pOut *= vDecay;
        pIn = xFirst > pIn ? xFirst : pIn;
        pOut = yFirst > pOut ? yFirst : pOut;
        pIn *= vDecay;
        pOut *= vDecay;
        pIn = xSecond > pIn ? xSecond : pIn;
        pOut = ySecond > pOut ? ySecond : pOut;
      }
      pIn1 = pIn[0];
      pIn2 = pIn[1];
      pOut1 = pOut[0];
      pOut2 = pOut[1];
    }
#endif
    for (; i < nFrames; ++i)
    {
      const double x1 = in1[i], x2 = in2[i];
      const double y = (front * x1 + back * x2) * out;
      out1[i] = y;
      out2[i] = y;
      pIn1 *= decay;
      pIn2 *= decay;
      pOut1 *= decay;
      pOut2 *= decay;
      pIn1 = x1 > pIn1 ? x1 : pIn1;
      pIn2 = x2 > pIn2 ? x2 : pIn2;
      pOut1 = y > pOut1 ? y : pOut1;
      pOut2 = y > pOut2 ? y : pOut2;
    }

    frontGain = front;
    backGain = back;
    outputGain = out;
    peakIn1 = pIn1;
    peakIn2 = pIn2;
    peakOut1 = pOut1;
    peakOut2 = pOut2;
  }
  MarkMeters();
}

void Kalvex::MarkMeters()
{
  IGraphics* gui = GetGUI();
  if (!gui) return;
  for (int idx : meterControls)
    if (IControl* c = gui->GetControl(idx)) c->SetDirty(true);
}

KalvexWrapper* MakePlug()
{
  static WDL_Mutex sMutex;
  WDL_MutexLock lock(&sMutex);
  try
  {
    return new Kalvex(IPlugInstanceInfo());
  }
  catch (...)
  {
    return nullptr;
  }
}
