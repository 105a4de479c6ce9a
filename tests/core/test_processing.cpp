/*
 * Runs blocks of samples through the plug-in and compares outputs, gains and peak registers with
 * values worked out in the tests. Parameter changes only move the target gains; the current gains
 * follow them sample by sample during processing, so tests that need constant gains first run
 * enough samples to finish the glide. KalvexTestAccess reads the internal state and, in some
 * tests, sets it. Most comparisons are exact, which makes the order of the arithmetic part of what
 * is checked.
 */
#include "Kalvex.h"
#include "KalvexTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using A = KalvexTestAccess;

struct Block
{
  // Inputs start as silence. Outputs start at 123 and 456, so a sample the plug-in never wrote can
  // be told from one it set to zero.
  std::vector<double> in1, in2, out1, out2;
  explicit Block(int n) : in1(n), in2(n), out1(n, 123.0), out2(n, 456.0) {}
  void Run(Kalvex& k, int offset, int n)
  {
    // The offset moves all four pointers together, letting a test feed one Block in pieces. The
    // caller must keep offset + n within the vectors.
    double* ins[2] = {in1.data() + offset, in2.data() + offset};
    double* outs[2] = {out1.data() + offset, out2.data() + offset};
    k.ProcessDoubleReplacing(ins, outs, n);
  }
  void Run(Kalvex& k) { Run(k, 0, static_cast<int>(in1.size())); }
};

// A fixed seed gives the same samples on every run, so a failing index can be reproduced.
Block Noise(int n, unsigned seed)
{
  Block b(n);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int i = 0; i < n; ++i)
  {
    b.in1[i] = d(rng);
    b.in2[i] = d(rng);
  }
  return b;
}

void SetPattern(Kalvex& k, double v)
{
  // Both calls are needed: Set stores the value and OnParamChange derives the targets from it.
  k.GetParam(kPolarPattern)->Set(v);
  k.OnParamChange(kPolarPattern);
}
void SetGain(Kalvex& k, double db)
{
  k.GetParam(kOutputGain)->Set(db);
  k.OnParamChange(kOutputGain);
}
} // namespace

TEST(Smoothing, RuleLandsExactlyOnTarget)
{
  Kalvex k{IPlugInstanceInfo()};
  // 0.25 and the gains below are mostly exact in binary, so the results can be compared with plain
  // equality.
  A::smoothingStep(k) = 0.25;
  struct Case
  {
    double target, current, result;
  };
  const Case cases[] = {
    {1.0, 1.0, 1.0},  // equal stays
    {1.0, 0.75, 1.0}, // gap equal to the step closes
    {1.0, 0.9, 1.0},  // smaller gap closes
    {1.0, 0.5, 0.75}, {-1.0, 1.0, 0.75}, {0.5, -0.5, -0.25}, {-0.5, 0.5, 0.25},
  };
  for (const Case& c : cases) EXPECT_EQ(k.gradualAdjust(c.target, c.current), c.result) << c.target << " " << c.current;
}

TEST(Smoothing, GlideFromOneToMinusOneInSteps)
{
  Kalvex k{IPlugInstanceInfo()};
  A::smoothingStep(k) = 0.25;
  A::frontGain(k) = 1.0;
  A::targetFrontGain(k) = -1.0;
  // The gap of 2.0 takes eight steps of 0.25, one per sample. The last two entries show that the
  // gain then rests on the target without overshooting.
  const double expected[] = {0.75, 0.5, 0.25, 0.0, -0.25, -0.5, -0.75, -1.0, -1.0, -1.0};
  Block b(1);
  for (double e : expected)
  {
    b.Run(k);
    EXPECT_EQ(A::frontGain(k), e);
  }
}

TEST(Processing, NewInstanceSumsBothCapsules)
{
  Kalvex k{IPlugInstanceInfo()};
  Block b = Noise(257, 1);
  b.Run(k);
  // A new instance has all three gains at 1 with targets to match, so no glide disturbs the sum.
  for (size_t i = 0; i < b.in1.size(); ++i)
  {
    EXPECT_EQ(b.out1[i], b.in1[i] + b.in2[i]);
    EXPECT_EQ(b.out2[i], b.out1[i]);
  }
}

TEST(Processing, EachSampleMatchesTheScalarReferenceBitForBit)
{
  Kalvex k{IPlugInstanceInfo()};
  // 0.625 sets the targets to 0.5 for front and -1 for back, so front, back and output gain all
  // glide by different distances.
  SetPattern(k, 0.625);
  SetGain(k, -13.5);
  Block b = Noise(20000, 2); // long enough to glide and settle
  b.Run(k);

  // Reference: the rule step by step, as plain scalar code.
  double tf = A::targetFrontGain(k), tb = A::targetBackGain(k), to = A::targetOutputGain(k);
  double f = 1, bk = 1, o = 1, p1 = 0, p2 = 0, q1 = 0, q2 = 0;
  // The step is 16 per second, so the longest glide here, back from 1 to -1, takes 2 * 44100 / 16
  // = 5512.5, hence 5513 samples.
  const double s = 16.0 / 44100.0, decay = std::pow(10.0, -1.0 / 44100.0);
  auto adj = [s](double t, double c) { return std::fabs(t - c) <= s ? t : (c > t ? c - s : c + s); };
  for (size_t i = 0; i < b.in1.size(); ++i)
  {
    // Gains move before the sample is weighted, so the first sample already uses a gain one step
    // along.
    f = adj(tf, f);
    bk = adj(tb, bk);
    o = adj(to, o);
    // Kept as separate products, sum and scaling, because another grouping could round differently
    // and break the exact comparison.
    const double a = f * b.in1[i];
    const double c = bk * b.in2[i];
    const double sum = a + c;
    const double y = sum * o;
    ASSERT_EQ(b.out1[i], y) << i;
    ASSERT_EQ(b.out2[i], y) << i;
    // Peaks decay first and are then compared with the new sample. Input peaks take the raw input,
    // output peaks the final result; reversing the order would shrink a fresh peak at once.
    p1 *= decay;
    p2 *= decay;
    q1 *= decay;
    q2 *= decay;
    if (b.in1[i] > p1) p1 = b.in1[i];
    if (b.in2[i] > p2) p2 = b.in2[i];
    if (y > q1) q1 = y;
    if (y > q2) q2 = y;
  }
  EXPECT_EQ(A::frontGain(k), tf);
  EXPECT_EQ(A::backGain(k), tb);
  EXPECT_EQ(A::outputGain(k), to);
  EXPECT_EQ(A::peakIn1(k), p1);
  EXPECT_EQ(A::peakIn2(k), p2);
  EXPECT_EQ(A::peakOut1(k), q1);
  EXPECT_EQ(A::peakOut2(k), q2);
}

TEST(Processing, BackInvertedGivesDifference)
{
  Kalvex k{IPlugInstanceInfo()};
  SetPattern(k, 0.5);
  // One second of silence lets the back gain reach exactly -1; any remainder of the glide would
  // spoil the plain difference below.
  Block settle(44100);
  settle.Run(k);
  Block b = Noise(64, 3);
  b.Run(k);
  for (size_t i = 0; i < b.in1.size(); ++i) EXPECT_EQ(b.out1[i], b.in1[i] - b.in2[i]);
}

TEST(Processing, SplitBlocksEqualOneBlock)
{
  // Zero and negative sizes must count as no samples, leaving a total of 1204.
  const int sizes[] = {1, 7, 0, 64, -3, 129, 1000, 3};
  int total = 0;
  for (int s : sizes) total += s > 0 ? s : 0;

  Kalvex whole{IPlugInstanceInfo()}, split{IPlugInstanceInfo()};
  for (Kalvex* k : {&whole, &split})
  {
    // The front gain needs about 4135 samples to reach its target of -0.5, so every split falls in
    // the middle of a glide.
    SetPattern(*k, 0.875);
    SetGain(*k, -30.0);
  }
  Block a = Noise(total, 4), b = a;
  a.Run(whole);
  int at = 0;
  for (int s : sizes)
  {
    b.Run(split, at, s);
    at += s > 0 ? s : 0;
  }
  EXPECT_EQ(a.out1, b.out1);
  EXPECT_EQ(a.out2, b.out2);
  EXPECT_EQ(A::frontGain(whole), A::frontGain(split));
  EXPECT_EQ(A::peakOut1(whole), A::peakOut1(split));
  EXPECT_EQ(A::peakIn2(whole), A::peakIn2(split));
}

TEST(Processing, InPlaceEqualsSeparateBuffers)
{
  Kalvex sep{IPlugInstanceInfo()}, inplace{IPlugInstanceInfo()};
  for (Kalvex* k : {&sep, &inplace})
  {
    SetPattern(*k, 0.3);
    SetGain(*k, -6.0);
  }
  Block a = Noise(5000, 5);
  std::vector<double> b1 = a.in1, b2 = a.in2;
  a.Run(sep);
  double* ins[2] = {b1.data(), b2.data()};
  // The same pointers serve as input and output, so each input must reach the peak registers
  // before its slot is overwritten.
  inplace.ProcessDoubleReplacing(ins, ins, static_cast<int>(b1.size()));
  EXPECT_EQ(a.out1, b1);
  EXPECT_EQ(a.out2, b2);
  EXPECT_EQ(A::peakIn1(sep), A::peakIn1(inplace));
  EXPECT_EQ(A::peakIn2(sep), A::peakIn2(inplace));
  EXPECT_EQ(A::peakOut1(sep), A::peakOut1(inplace));
}

// Buffers that share memory one sample apart: every sample is still read
// before it is written, in sample order, as the scalar steps say.
TEST(Processing, PartlyOverlappingBuffersKeepTheSampleOrder)
{
  Kalvex k{IPlugInstanceInfo()};
  SetPattern(k, 0.375);
  SetGain(k, -3.0);
  Block warm = Noise(8000, 7);
  warm.Run(k); // settled from here on
  const int n = 1001;
  // The extra sample gives the shifted output room: its last write goes to index n.
  Block src = Noise(n + 1, 8);
  std::vector<double> mem1 = src.in1, mem2 = src.in2, ref1 = mem1, ref2 = mem2;
  // Output 1 one sample ahead of input 1; output 2 onto input 2 itself.
  double* ins[2] = {mem1.data(), mem2.data()};
  double* outs[2] = {mem1.data() + 1, mem2.data()};
  // The settled gains are constant, so the reference loop can use them without stepping.
  const double f = A::frontGain(k), bk = A::backGain(k), o = A::outputGain(k);
  k.ProcessDoubleReplacing(ins, outs, n);
  for (int i = 0; i < n; ++i)
  {
    // Writing ref1[i + 1] replaces the next input, so each result feeds into the one after it.
    // Reading several inputs ahead of the writes would give different values.
    const double y = (f * ref1[i] + bk * ref2[i]) * o;
    ref1[i + 1] = y;
    ref2[i] = y;
  }
  EXPECT_EQ(mem1, ref1);
  EXPECT_EQ(mem2, ref2);
}

TEST(Processing, EmptyOrNegativeBlockChangesNothing)
{
  Kalvex k{IPlugInstanceInfo()};
  // Leaves both targets at -1 while the current gains are still 1, so a single processed sample
  // would already show in the gains.
  SetPattern(k, 1.0);
  Block b = Noise(4, 6);
  for (int n : {0, -1, -1000})
  {
    b.Run(k, 0, n);
    EXPECT_EQ(b.out1, std::vector<double>(4, 123.0));
    EXPECT_EQ(b.out2, std::vector<double>(4, 456.0));
    EXPECT_EQ(A::frontGain(k), 1.0);
    EXPECT_EQ(A::backGain(k), 1.0);
    EXPECT_EQ(A::peakIn1(k), 0.0);
  }
}

TEST(PeakRegisters, SignedComparisonAndDecay)
{
  Kalvex k{IPlugInstanceInfo()};
  A::peakDecay(k) = 0.5;
  A::peakIn1(k) = 0.5;
  const double samples[] = {0.2, 0.3, -0.9};
  // 0.5 decays to 0.25, which beats 0.2; 0.25 decays to 0.125 and 0.3 replaces it; 0.3 decays to
  // 0.15, and -0.9 is ignored because the comparison uses the sign, not the magnitude.
  const double expected[] = {0.25, 0.3, 0.15};
  Block b(1);
  for (int i = 0; i < 3; ++i)
  {
    b.in1[0] = samples[i];
    b.Run(k);
    EXPECT_EQ(A::peakIn1(k), expected[i]);
  }
}

TEST(PeakRegisters, NegativeSignalNeverRaisesAndNaNNeverEnters)
{
  Kalvex k{IPlugInstanceInfo()};
  Block b(100);
  for (int i = 0; i < 100; ++i)
  {
    b.in1[i] = -0.5 - i * 0.001;
    // A comparison with NaN is false, so the odd samples leave the register to decay. It ends just
    // below the 0.25 set by the even samples.
    b.in2[i] = (i % 2) ? std::nan("") : 0.25;
  }
  b.Run(k);
  EXPECT_EQ(A::peakIn1(k), 0.0);
  EXPECT_FALSE(std::isnan(A::peakIn2(k)));
  EXPECT_GT(A::peakIn2(k), 0.2);
  EXPECT_FALSE(std::isnan(A::peakOut1(k)));
  EXPECT_FALSE(std::isnan(A::peakOut2(k)));
  EXPECT_TRUE(std::isnan(b.out1[1])); // the output itself carries the NaN
}

TEST(PeakRegisters, DecayIsTwentyDbPerSecondAt44k1)
{
  Kalvex k{IPlugInstanceInfo()};
  Block impulse(1);
  impulse.in1[0] = 1.0;
  impulse.Run(k);
  Block silence(44100);
  silence.Run(k);
  // A factor of 10^(-1/44100) applied 44100 times gives 0.1; the tolerance absorbs the rounding of
  // that many multiplications.
  EXPECT_NEAR(A::peakIn1(k), 0.1, 1e-9);
}
