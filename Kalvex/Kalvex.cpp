#include "Kalvex.h"

#include "KalvexMath.h"
#include "KalvexResources.h"
#include "core/IPlugMath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

Kalvex::Kalvex(IPlugInstanceInfo instanceInfo)
#if defined(AAX_API)
  : IPlugAAX(instanceInfo, kNumParams, PLUG_CHANNEL_IO, kNumPrograms, PLUG_NAME, PLUG_PRODUCT_NAME, PLUG_MFR, PLUG_VER,
             PLUG_UNIQUE_ID, PLUG_MFR_ID, PLUG_LATENCY, PLUG_DOES_MIDI, PLUG_DOES_STATE_CHUNKS, PLUG_IS_INST, 0)
#else
  : IPlugVST(instanceInfo, kNumParams, PLUG_CHANNEL_IO, kNumPrograms, PLUG_NAME, PLUG_PRODUCT_NAME, PLUG_MFR, PLUG_VER,
             PLUG_UNIQUE_ID, PLUG_MFR_ID, PLUG_LATENCY, PLUG_DOES_MIDI, PLUG_DOES_STATE_CHUNKS, PLUG_IS_INST)
#endif
{
  targetFrontGain = targetBackGain = frontGain = backGain = 1.0;
  peakIn1 = peakIn2 = peakOut1 = peakOut2 = 0.0;
  targetOutputGain = outputGain = 1.0;

  // Taken once, at the framework's default rate: the host's rate arrives
  // later and deliberately changes neither.
  const double rate = GetSampleRate();
  peakDecay = Pow10(-1.0 / rate);
  smoothingStep = 16.0 / rate;

  GetParam(kPolarPattern)->InitDouble("Polar Pattern", 0.0, 0.0, 1.0, 0.0078125, "abs", "", 1.0);
  GetParam(kOutputGain)->InitDouble("Output Gain", 0.0, -60.0, 0.0, 0.000244140625, "dB", "", 1.0);

  // Held here until attached, so a failed layout frees the editor.
  std::unique_ptr<IGraphics> graphics(MakeGraphics(this, GUI_WIDTH, GUI_HEIGHT, 0));
  LayOutEditor(graphics.get());
  AttachGraphics(graphics.release());

  MakeDefaultPreset("-", kNumPrograms);
}

// Attach order is drawing order: each meter lies under its scale, the icons
// under their frame and the slider's handle, the shape under the grid.
void Kalvex::LayOutEditor(IGraphics* g)
{
  g->AttachBackground(BACKGROUND_ID, BACKGROUND_FN);

  IBitmap logo = g->LoadIBitmap(LOGO_ID, LOGO_FN, 1);
  g->AttachControl(new IBitmapControl(this, 17, 17, &logo));

  IBitmap patterns = g->LoadIBitmap(PATTERNS_ID, PATTERNS_FN, 1);
  g->AttachControl(new IBitmapControl(this, 17, 305, &patterns));

  IBitmap inPanel = g->LoadIBitmap(IN_PANEL_ID, IN_PANEL_FN, 1);
  g->AttachControl(new IBitmapControl(this, 17, 56, &inPanel));

  IBitmap bar = g->LoadIBitmap(METER_BAR_ID, METER_BAR_FN, 1);
  IBitmap scale = g->LoadIBitmap(METER_SCALE_ID, METER_SCALE_FN, 1);
  meterControls[0] = g->AttachControl(new IBitmapMeter(this, 33, 86, &peakIn1, &bar));
  meterControls[1] = g->AttachControl(new IBitmapMeter(this, 92, 86, &peakIn2, &bar));
  g->AttachControl(new IBitmapControl(this, 33, 86, &scale));
  g->AttachControl(new IBitmapControl(this, 92, 86, &scale));

  IBitmap outPanel = g->LoadIBitmap(OUT_PANEL_ID, OUT_PANEL_FN, 1);
  g->AttachControl(new IBitmapControl(this, 425, 56, &outPanel));
  meterControls[2] = g->AttachControl(new IBitmapMeter(this, 441, 86, &peakOut1, &bar));
  meterControls[3] = g->AttachControl(new IBitmapMeter(this, 500, 86, &peakOut2, &bar));
  g->AttachControl(new IBitmapControl(this, 441, 86, &scale));
  g->AttachControl(new IBitmapControl(this, 500, 86, &scale));

  // The handles travel 214 pixels: the meters' 199 plus the handle's 15, so
  // a handle's middle row points at the meter row of its value.
  IBitmap handleLeft = g->LoadIBitmap(GAIN_HANDLE_LEFT_ID, GAIN_HANDLE_LEFT_FN, 1);
  gainHandleLeftControl =
    g->AttachControl(new IFaderControl(this, 429, 79, 214, kOutputGain, &handleLeft, IFaderControl::kVertical));
  IBitmap handleRight = g->LoadIBitmap(GAIN_HANDLE_RIGHT_ID, GAIN_HANDLE_RIGHT_FN, 1);
  gainHandleRightControl =
    g->AttachControl(new IFaderControl(this, 496, 79, 214, kOutputGain, &handleRight, IFaderControl::kVertical));

  IBitmap infoHover = g->LoadIBitmap(INFO_BUTTON_HOVER_ID, INFO_BUTTON_HOVER_FN, 1);
  IBitmap infoNormal = g->LoadIBitmap(INFO_BUTTON_NORMAL_ID, INFO_BUTTON_NORMAL_FN, 1);
  g->AttachControl(new IInfoButton(this, 513, 17, &infoNormal, &infoHover));

  IBitmap frame = g->LoadIBitmap(PATTERN_FRAME_ID, PATTERN_FRAME_FN, 1);
  g->AttachControl(new IBitmapControl(this, 17, 305, &frame));

  IBitmap slider = g->LoadIBitmap(PATTERN_SLIDER_ID, PATTERN_SLIDER_FN, 1);
  patternSliderControl =
    g->AttachControl(new IFaderControl(this, 17, 305, 516, kPolarPattern, &slider, IFaderControl::kHorizontal));

  IBitmap buttonInactive = g->LoadIBitmap(PATTERN_BUTTON_INACTIVE_ID, PATTERN_BUTTON_INACTIVE_FN, 1);
  IBitmap buttonActive = g->LoadIBitmap(PATTERN_BUTTON_ACTIVE_ID, PATTERN_BUTTON_ACTIVE_FN, 1);
  for (int i = 0; i < kNumPatternButtons; ++i)
    patternButtonControls[i] =
      g->AttachControl(new IPatternSelect(this, 39 + 57 * i, 355, &buttonInactive, &buttonActive, i * 0.125));

  IBitmap shapes = g->LoadIBitmap(SHAPES_ID, SHAPES_FN, SHAPES_FRAMES);
  patternDisplayControl = g->AttachControl(new IBitmapControl(this, 161, 36, &shapes));

  IBitmap grid = g->LoadIBitmap(POLAR_GRID_ID, POLAR_GRID_FN, 1);
  g->AttachControl(new IBitmapControl(this, 134, 26, &grid));

  g->HandleMouseOver(true);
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
    const double p = SnapPattern(param->Value());
    // The parameter keeps the clamped value; the mapping uses p itself.
    param->Set(std::clamp(p, param->GetMin(), param->GetMax()));

    const CapsuleGains gains = GainsForPattern(p);
    targetFrontGain = gains.front;
    targetBackGain = gains.back;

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
    const double y = OutputLevelDb(g);
    targetOutputGain = Pow10(y / 20.0);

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

// The settled loop from sample i on, two samples per step in 2-lane
// vectors: the outputs of both samples at once, and the register pairs
// (in 1, in 2) and (out 1, out 2) each through one multiply and one
// compare-select per sample. Every lane does the scalar operations in the
// scalar order, so the results are the same bit for bit; what is left per
// sample is the registers' multiply-then-compare chain. A pair is read
// before it is written, so in-place buffers are fine. Returns the first
// sample left over.
inline int SettledPairs(const double* in1, const double* in2, double* out1, double* out2, int i, int nFrames,
                        double front, double back, double out, double decay, double& pIn1, double& pIn2, double& pOut1,
                        double& pOut2)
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
  return i;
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

    // One sample at the current gains: mix, write both outputs, then decay
    // and raise the registers (a signed, strict comparison: NaN never enters).
    // Inlined; the loops below call nothing.
    auto sample = [&](int i) {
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
    };

    int i = 0;
    // Gliding: the smoothing rule per sample until all three gains land.
    for (; i < nFrames && (front != tFront || back != tBack || out != tOut); ++i)
    {
      front = gradualAdjust(tFront, front);
      back = gradualAdjust(tBack, back);
      out = gradualAdjust(tOut, out);
      sample(i);
    }
    // Settled: the rule returns the target unchanged, so it is left out.
#if defined(__GNUC__)
    // Buffers that partly overlap take the sample-by-sample loop below.
    if (!PartlyOverlapping(in1, in2, out1, out2, nFrames - i))
      i = SettledPairs(in1, in2, out1, out2, i, nFrames, front, back, out, decay, pIn1, pIn2, pOut1, pOut2);
#endif
    for (; i < nFrames; ++i) sample(i);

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

// Defined by the unit that the build generates from the image table: it
// registers the images the library embeds (on Windows they are resources of
// the library instead, and it registers none).
void RegisterEditorImages();

IGraphics* MakeGraphics(KalvexWrapper* plug, int width, int height, int frameRate)
{
  static std::once_flag registered;
  std::call_once(registered, RegisterEditorImages);
  return MakePlatformGraphics(plug, width, height, frameRate);
}

// ---------------------------------------------------------------------------
// The custom controls are one frame of their (first) image in size.

namespace
{
IRECT FrameRect(int x, int y, const IBitmap& bitmap)
{
  return IRECT(x, y, x + bitmap.frameWidth(), y + bitmap.frameHeight());
}
} // namespace

// ---------------------------------------------------------------------------
// IBitmapMeter

IBitmapMeter::IBitmapMeter(IPlugBase* plug, int x, int y, double* peakRegister, IBitmap* bitmap)
  : IControl(plug, FrameRect(x, y, *bitmap), -1, IChannelBlend::kBlendNone),
    peakRegister(peakRegister),
    barBitmap(*bitmap)
{
}

bool IBitmapMeter::Draw(IGraphics* graphics)
{
  double v;
  {
    // Only the read and the clamped store-back share the audio's lock.
    WDL_MutexLock lock(mPlug->GetMutex());
    const double held = *peakRegister;
    // A value the meter cannot show is brought into its range for good.
    v = ShownPeak(held);
    if (v != held) *peakRegister = v;
  }
  const int height = mRECT.B - mRECT.T;
  const int bar = MeterBarRows(v, height);
  IRECT dest(mRECT.L, mRECT.B - bar, mRECT.R, mRECT.B);
  return graphics->DrawBitmap(&barBitmap, &dest, 0, barBitmap.frameHeight() - bar, &mBlend);
}

// ---------------------------------------------------------------------------
// Hover of the pattern and information buttons

namespace
{
// Marked for two passes: the redraw-again flag keeps the change on screen
// even when the pass that draws it was already under way.
void ChangeHover(IControl& control, bool& hovered, bool on)
{
  hovered = on;
  control.SetDirty(true);
  control.SetRedraw(true);
}
} // namespace

// ---------------------------------------------------------------------------
// IPatternSelect

IPatternSelect::IPatternSelect(IPlugBase* plug, int x, int y, IBitmap* inactive, IBitmap* active, double value)
  : IControl(plug, FrameRect(x, y, *inactive)),
    inactiveBitmap(*inactive),
    activeBitmap(*active),
    hovered(false),
    patternValue(value)
{
}

void IPatternSelect::OnMouseDown(int /*x*/, int /*y*/, IMouseMod* /*mod*/)
{
  std::printf("%f\n", patternValue);
  // The plug-in mutex is recursive; holding it keeps the write and the
  // mapping together against a host change from another thread.
  WDL_MutexLock lock(mPlug->GetMutex());
  IParam* param = mPlug->GetParam(kPolarPattern);
  const double v = patternValue;
  param->Set(std::clamp(v, param->GetMin(), param->GetMax()));
  mPlug->OnParamChange(kPolarPattern);
}

void IPatternSelect::OnMouseOver(int /*x*/, int /*y*/, IMouseMod* /*mod*/)
{
  ChangeHover(*this, hovered, true);
}

void IPatternSelect::OnMouseOut()
{
  ChangeHover(*this, hovered, false);
}

bool IPatternSelect::Draw(IGraphics* graphics)
{
  bool lit = hovered;
  if (!lit)
  {
    WDL_MutexLock lock(mPlug->GetMutex());
    lit = mPlug->GetParam(kPolarPattern)->Value() == patternValue;
  }
  return graphics->DrawBitmap(lit ? &activeBitmap : &inactiveBitmap, &mRECT, 1, &mBlend);
}

// ---------------------------------------------------------------------------
// IInfoButton

IInfoButton::IInfoButton(IPlugBase* plug, int x, int y, IBitmap* normal, IBitmap* hover)
  : IControl(plug, FrameRect(x, y, *normal), -1, IChannelBlend::kBlendNone),
    normalBitmap(*normal),
    hoverBitmap(*hover),
    hovered(false)
{
}

void IInfoButton::OnMouseDown(int /*x*/, int /*y*/, IMouseMod* /*mod*/)
{
  if (IGraphics* graphics = mPlug->GetGUI()) graphics->OpenURL(PLUG_PRODUCT_PAGE_URL, nullptr, nullptr, nullptr);
}

void IInfoButton::OnMouseOver(int /*x*/, int /*y*/, IMouseMod* /*mod*/)
{
  ChangeHover(*this, hovered, true);
}

void IInfoButton::OnMouseOut()
{
  ChangeHover(*this, hovered, false);
}

bool IInfoButton::Draw(IGraphics* graphics)
{
  return graphics->DrawBitmap(hovered ? &hoverBitmap : &normalBitmap, &mRECT, 1, &mBlend);
}

// ---------------------------------------------------------------------------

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
