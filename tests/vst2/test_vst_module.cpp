/*
 * Drives the built VST 2.4 module from the host's side, through its dispatcher, parameter calls
 * and audio entry points, with no access to its internals. Each test opens its own VstInstance
 * from the module that Module() hands out, so parameters and gains start from their defaults. The
 * audio tests set parameters first and process afterwards, because the gains move to their targets
 * sample by sample. Most audio checks ask for exact equality, which pins down the rounding as well
 * as the gain.
 */
#include "VstHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace vst2;
using hostkit::VstInstance;
using hostkit::VstModule;

namespace
{
// A load failure is printed by hostkit; every Open then fails.
const VstModule& Module()
{
  return hostkit::SharedModule(QV_VST_MODULE);
}

constexpr VstInt32 FourCC(const char (&s)[5])
{
  // The first character lands in the top byte: "QRVT" gives 0x51525654. The array of five is four
  // characters and the terminator.
  return (static_cast<VstInt32>(s[0]) << 24) | (s[1] << 16) | (s[2] << 8) | s[3];
}
} // namespace

TEST(VstModule, IdentityAsAHostSeesIt)
{
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  AEffect* e = p.Effect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->uniqueID, FourCC("QRVT"));
  EXPECT_EQ(e->version, 10000);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->numParams, 2);
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->initialDelay, 0);
  // The editor bit is masked out, so a module passes with or without an editor; the other flags
  // must match exactly.
  EXPECT_EQ(e->flags & ~effFlagsHasEditor, effFlagsCanReplacing | effFlagsCanDoubleReplacing);
  EXPECT_EQ(e->flags & effFlagsProgramChunks, 0);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->processDoubleReplacing, nullptr);

  EXPECT_EQ(p.GetString(effGetEffectName), "Quorventa");
  EXPECT_EQ(p.GetString(effGetVendorString), "Ombrel");
  EXPECT_EQ(p.GetString(effGetProductString), "");
  EXPECT_EQ(p.Dispatch(effGetVendorVersion), 10000);
  EXPECT_EQ(p.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(p.Dispatch(effGetPlugCategory), kPlugCategEffect);
  // effCanDo answers -1 for a definite no, where 0 would mean "don't know". Its pointer argument
  // is not const, hence the local array.
  char midi[] = "receiveVstMidiEvent";
  EXPECT_EQ(p.Dispatch(effCanDo, 0, 0, midi), -1);

  EXPECT_EQ(p.GetString(effGetParamName, 0), "Polar Pattern");
  EXPECT_EQ(p.GetString(effGetParamName, 1), "Output Gain");
  EXPECT_EQ(p.GetString(effGetParamLabel, 0), "abs");
  EXPECT_EQ(p.GetString(effGetParamLabel, 1), "dB");
  EXPECT_EQ(p.GetString(effGetParamDisplay, 0), "0.000000");
  EXPECT_EQ(p.GetString(effGetParamDisplay, 1), "0.000000");
  EXPECT_EQ(p.Dispatch(effCanBeAutomated, 0), 1);
  // Index 2 is one past the last parameter and must answer no; GetParameter(5) below likewise
  // gives 0 for an index out of range.
  EXPECT_EQ(p.Dispatch(effCanBeAutomated, 2), 0);
  EXPECT_EQ(p.GetString(effGetProgramName), "-");
  EXPECT_EQ(p.Dispatch(effGetProgram), 0);
  EXPECT_EQ(p.GetParameter(0), 0.0f);
  EXPECT_EQ(p.GetParameter(1), 1.0f);
  EXPECT_EQ(p.GetParameter(5), 0.0f);
}

TEST(VstModule, GetParameterReturnsTheSnappedPattern)
{
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  struct Case
  {
    float in, out;
  };
  // The pattern snaps to steps of 1/128: 0.3 * 128 = 38.4 goes to 38/128 = 0.296875. 0.00390625 is
  // exactly half a step and rounds up to 1/128, and a value below 0 is held at 0.
  const Case cases[] = {{0.3f, 0.296875f}, {0.9f, 0.8984375f}, {1.0f, 1.0f}, {0.00390625f, 0.0078125f}, {-0.1f, 0.0f}};
  for (const Case& c : cases)
  {
    p.SetParameter(0, c.in);
    EXPECT_EQ(p.GetParameter(0), c.out) << c.in;
  }
  p.SetParameter(1, 0.9f);
  EXPECT_EQ(p.GetParameter(1), 0.9f);
  // 0.9f is not 0.9: the host's float lands just below -6 dB.
  EXPECT_EQ(p.GetString(effGetParamDisplay, 1), "-6.000001");
}

TEST(VstModule, FloatAndDoublePathsAgreeAndAccumulateAdds)
{
  VstInstance pf, pd, pa;
  for (VstInstance* p : {&pf, &pd, &pa})
  {
    // All three instances get the same settings before any audio, so their glides match from
    // sample 0.
    ASSERT_TRUE(p->Open(Module(), 44100.0, 64));
    p->SetParameter(0, 0.625f);
    p->SetParameter(1, 0.75f);
    p->Resume();
  }
  const int n = 1000; // longer than the block size the host announced
  std::vector<float> f1(n), f2(n), o1(n), o2(n), a1(n, 0.5f), a2(n, -0.25f);
  std::vector<double> d1(n), d2(n), od1(n), od2(n);
  for (int i = 0; i < n; ++i)
  {
    f1[i] = static_cast<float>(std::sin(i * 0.01));
    f2[i] = static_cast<float>(std::cos(i * 0.013));
    // Widening a float to double is exact, so both paths get the same input values.
    d1[i] = f1[i];
    d2[i] = f2[i];
  }
  float* fin[2] = {f1.data(), f2.data()};
  float* fout[2] = {o1.data(), o2.data()};
  float* aout[2] = {a1.data(), a2.data()};
  double* din[2] = {d1.data(), d2.data()};
  double* dout[2] = {od1.data(), od2.data()};
  pf.Effect()->processReplacing(pf.Effect(), fin, fout, n);
  pd.Effect()->processDoubleReplacing(pd.Effect(), din, dout, n);
  pa.Effect()->process(pa.Effect(), fin, aout, n);
  for (int i = 0; i < n; ++i)
  {
    // Exact equality holds when the float path calculates in double and rounds once, at the
    // output.
    ASSERT_EQ(o1[i], static_cast<float>(od1[i])) << i;
    ASSERT_EQ(o2[i], o1[i]) << i;
    // process() adds to what the buffer holds, here the 0.5 and -0.25 it was filled with, and the
    // result is rounded to float before the addition.
    ASSERT_EQ(a1[i], 0.5f + static_cast<float>(od1[i])) << i;
    ASSERT_EQ(a2[i], -0.25f + static_cast<float>(od2[i])) << i;
  }
}

TEST(VstModule, SampleRateAndResetLeaveTheSmoothingAlone)
{
  // At 96 kHz a glide from pattern 0 to 1 (back gain +1 to -1, front +1
  // to -1) still takes the 44.1 kHz number of samples.
  VstInstance p;
  ASSERT_TRUE(p.Open(Module(), 96000.0, 512));
  p.Resume();
  p.Dispatch(effSetBlockSize, 0, 256);
  p.Suspend();
  p.Resume();
  p.SetParameter(0, 0.5f); // back gain target -1
  // In integers 44100 * 2 / 16 is 5512; the two extra samples make the last index 5513, one past
  // the landing.
  const int n = 44100 * 2 / 16 + 2;
  std::vector<double> in1(n, 0.0), in2(n, 1.0), o1(n), o2(n);
  double* in[2] = {in1.data(), in2.data()};
  double* out[2] = {o1.data(), o2.data()};
  p.Effect()->processDoubleReplacing(p.Effect(), in, out, n);
  // out = back gain; it lands on -1 after ceil(2 / (16/44100)) samples.
  const int land = static_cast<int>(std::ceil(2.0 / (16.0 / 44100.0)));
  // The quotient is 5512.5, so land is 5513. After 5512 steps the gain is still about -0.99982,
  // and one more full step would pass -1: an exact -1 shows that the glide stops at its target.
  EXPECT_GT(o1[land - 2], -1.0);
  EXPECT_EQ(o1[land - 1], -1.0);
  EXPECT_EQ(o1[n - 1], -1.0);
}

TEST(VstModule, TwoInstancesFromTwoThreadsKeepTheirOwnState)
{
  VstInstance a, b;
  bool okA = false, okB = false;
  // The threads only store their results; the assertion waits for the joins, so that a failure
  // ends the test itself and not just a lambda.
  std::thread ta([&] { okA = a.Open(Module()); });
  std::thread tb([&] { okB = b.Open(Module()); });
  ta.join();
  tb.join();
  ASSERT_TRUE(okA && okB);
  EXPECT_NE(a.Effect(), b.Effect());
  // Each instance changes a different parameter, so a value shared between them would show up in
  // the other one.
  a.SetParameter(0, 1.0f);
  b.SetParameter(1, 0.0f);
  EXPECT_EQ(a.GetParameter(0), 1.0f);
  EXPECT_EQ(a.GetParameter(1), 1.0f);
  EXPECT_EQ(b.GetParameter(0), 0.0f);
  EXPECT_EQ(b.GetParameter(1), 0.0f);
  EXPECT_EQ(a.Automations().size(), 0u);
}

TEST(VstModule, NormalisedValuesBelowZeroGiveNoGainAboveOne)
{
  // The back capsule alone at -20 dBFS, the value automated in blocks of
  // 32 samples for one second: the pattern acts as 0, omni at unit gain.
  for (float v : {-0.1f, -1.0f, -1e30f})
  {
    SCOPED_TRACE(v);
    VstInstance p;
    ASSERT_TRUE(p.Open(Module(), 44100.0, 32));
    p.Resume();
    std::vector<float> in1(32, 0.0f), in2(32, 0.1f), o1(32), o2(32);
    float* ins[2] = {in1.data(), in2.data()};
    float* outs[2] = {o1.data(), o2.data()};
    for (int block = 0; block < 44100 / 32; ++block)
    {
      p.SetParameter(0, v);
      p.Effect()->processReplacing(p.Effect(), ins, outs, 32);
      for (int i = 0; i < 32; ++i)
      {
        // At pattern 0 the back capsule passes at gain 1, so its signal must come out unchanged
        // from the first sample on.
        ASSERT_EQ(o1[i], 0.1f) << block;
        ASSERT_EQ(o2[i], 0.1f) << block;
      }
    }
    EXPECT_EQ(p.GetParameter(0), 0.0f);
    EXPECT_EQ(p.GetString(effGetParamDisplay, 0), "0.000000");

    // The gain below 0 is the bottom of its range, -60 dB.
    p.SetParameter(1, v);
    EXPECT_EQ(p.GetParameter(1), 0.0f);
    EXPECT_EQ(p.GetString(effGetParamDisplay, 1), "-60.000000");
    for (int block = 0; block < 44100 / 32; ++block)
    {
      p.Effect()->processReplacing(p.Effect(), ins, outs, 32);
      // The gain is still gliding down from 1 here, so the samples have a bound instead of a fixed
      // value.
      for (int i = 0; i < 32; ++i) ASSERT_LE(std::fabs(o1[i]), 0.1f) << block;
    }
    // -60 dB is a factor of 10^(-60/20) = 0.001, which the glide must have reached by the last of
    // the 1378 blocks.
    EXPECT_EQ(o1[31], static_cast<float>(static_cast<double>(0.1f) * 0.001));
  }
}
