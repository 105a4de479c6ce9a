#pragma once
// A small plug-in on the VST wrapper that logs what the framework does to
// it: each OnParamChange with the values it sees, and each value an editor
// control receives. Its second parameter's range leaves out 0, so a missing
// double (read as 0.0 and clamped) shows.

#include "graphics/IGraphics.h"
#include "vst2/IPlugVST.h"

#include <vector>

struct ProbeEvent
{
  enum Kind
  {
    kChange,
    kControl
  };
  Kind kind;
  int idx;
  double v0, v1;  // both parameter values at the moment of the event
  double control; // value handed to the control (kControl)
};

class Probe : public IPlugVST
{
public:
  static constexpr double kMin1 = -60.0, kMax1 = -6.0;

  explicit Probe(int nPresets = 1, bool makePresets = true)
    : IPlugVST(IPlugInstanceInfo(), 2, "2-2", nPresets, "Probe", "", "Test", 0x10000, MakeFourCC('P', 'R', 'B', 'E'),
               MakeFourCC('T', 'E', 'S', 'T'))
  {
    GetParam(0)->InitDouble("A", 0.0, 0.0, 1.0, 1.0 / 128.0, "", "", 1.0);
    GetParam(1)->InitDouble("B", -10.0, kMin1, kMax1, 0.001, "", "", 1.0);
    if (makePresets) MakeDefaultPreset("first", nPresets);
  }

  using IPlugBase::MakeDefaultPreset;

  void OnParamChange(int idx) override { log.push_back({ProbeEvent::kChange, idx, V(0), V(1), 0.0}); }

  double V(int i) const { return GetParam(i)->Value(); }
  void SetValues(double a, double b)
  {
    GetParam(0)->Set(a);
    GetParam(1)->Set(b);
  }

  vst2::VstIntPtr Call(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0, void* ptr = nullptr)
  {
    return GetAEffect()->dispatcher(GetAEffect(), opcode, index, value, ptr, 0.0f);
  }

  std::vector<ProbeEvent> log;
};

class LogControl : public IControl
{
public:
  LogControl(Probe* probe, int paramIdx) : IControl(probe, IRECT(0, 0, 10, 10), paramIdx), mProbe(probe) {}
  void SetValueFromPlug(double value) override
  {
    mProbe->log.push_back({ProbeEvent::kControl, ParamIdx(), mProbe->V(0), mProbe->V(1), value});
    IControl::SetValueFromPlug(value);
  }

private:
  Probe* mProbe;
};

// Gives the probe an editor with one control per parameter and an unbound one.
inline void AttachLogEditor(Probe& probe)
{
  IGraphics* g = new IGraphics(&probe, 100, 100);
  g->AttachControl(new LogControl(&probe, 0));
  g->AttachControl(new LogControl(&probe, 1));
  g->AttachControl(new LogControl(&probe, -1));
  probe.AttachGraphics(g);
  probe.log.clear();
}
