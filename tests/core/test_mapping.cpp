/*
 * Checks how OnParamChange turns the two parameter values into target gains. The tests store a
 * value with Set or SetNormalized and then call OnParamChange by hand, because storing alone
 * leaves the targets where they were. Pattern results are compared exactly, while output gain
 * results are read both from the target and from the line the plug-in prints.
 */
#include "Kalvex.h"
#include "KalvexTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using A = KalvexTestAccess;

namespace
{
struct PatternCase
{
  // Front holds 1 up to 0.5 and then falls by 4 per unit; back falls by 4 per unit up to 0.5 and
  // then holds -1. For 0.3, 0.3 * 128 = 38.4 snaps to 38/128 = 0.296875, so back is 1 - 4 *
  // 0.296875 = -0.1875.
  double value, snapped, front, back;
};

// The pattern snaps to 1/128 and maps piecewise linearly.
const PatternCase kPatternCases[] = {
  {0.0, 0.0, 1.0, 1.0},          {0.25, 0.25, 1.0, 0.0},
  {0.5, 0.5, 1.0, -1.0},         {0.75, 0.75, 0.0, -1.0},
  {1.0, 1.0, -1.0, -1.0},        {0.00390625, 0.0078125, 1.0, 0.96875}, // halfway goes up
  {0.0039062, 0.0, 1.0, 1.0},                                           // just below halfway goes down
  {0.3, 0.296875, 1.0, -0.1875}, {0.50390625, 0.5078125, 0.96875, -1.0},
  {0.125, 0.125, 1.0, 0.5},
};
} // namespace

TEST(PatternMapping, TellingPointsBitExact)
{
  Kalvex k{IPlugInstanceInfo()};
  for (const PatternCase& c : kPatternCases)
  {
    k.GetParam(kPolarPattern)->Set(c.value);
    k.OnParamChange(kPolarPattern);
    // OnParamChange writes the snapped value back into the parameter; Set itself keeps the raw
    // one.
    EXPECT_EQ(k.GetParam(kPolarPattern)->Value(), c.snapped) << c.value;
    EXPECT_EQ(A::targetFrontGain(k), c.front) << c.value;
    EXPECT_EQ(A::targetBackGain(k), c.back) << c.value;
  }
}

TEST(PatternMapping, NormalisedValuesBelowZeroActAsZero)
{
  for (double v : {-0.1, -1.0, -1e30, -4.9e-324})
  {
    Kalvex k{IPlugInstanceInfo()};
    // Moves the back target to -1 first, so the 1.0 expected below cannot be left over from
    // construction.
    k.GetParam(kPolarPattern)->Set(0.5);
    k.OnParamChange(kPolarPattern);
    k.GetParam(kPolarPattern)->SetNormalized(v);
    k.OnParamChange(kPolarPattern);
    EXPECT_EQ(k.GetParam(kPolarPattern)->Value(), 0.0) << v;
    EXPECT_EQ(A::targetFrontGain(k), 1.0) << v;
    EXPECT_EQ(A::targetBackGain(k), 1.0) << v;
  }
}

namespace
{
struct GainCase
{
  // y is the tapered level in dB and target is 10^(y/20). For g = -50, 0.833 * g = -41.65 lies
  // past the joint at -40, where the slope is 1.5, so y = -40 - 1.65 * 1.5 = -42.475.
  double g, y, target; // target to 6 decimals unless exact
  bool exact;
};

const GainCase kGainCases[] = {
  {0.0, 0.0, 1.0, true},
  {-6.0, -4.998, 0.562471, false},
  {-40.0, -33.32, 0.021577, false},
  {-48.0, -39.984, 0.010018, false},
  {-50.0, -42.475, 0.007521, false},
  {-58.0, -55.491111, 0.001681, false},
  {-60.0, -60.0, 0.001, true},
  {-59.7, -60.0, 0.001, true},
  {-90.0, -60.0, 0.001, true}, // only a host's normalised value below 0 gets here
};

std::string GainLine(Kalvex& k, double g)
{
  k.GetParam(kOutputGain)->Set(g);
  testing::internal::CaptureStdout();
  k.OnParamChange(kOutputGain);
  // Pushes buffered text into the capture before it is read back.
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}
} // namespace

TEST(GainTaper, TellingPoints)
{
  Kalvex k{IPlugInstanceInfo()};
  for (const GainCase& c : kGainCases)
  {
    const std::string line = GainLine(k, c.g);
    double g = 0, y = 0, t = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "Gain=%lf->%lf (%lf)", &g, &y, &t), 3) << line;
    EXPECT_NEAR(y, c.y, 1e-6) << c.g;
    if (c.exact)
      EXPECT_EQ(A::targetOutputGain(k), c.target) << c.g;
    else
      EXPECT_NEAR(A::targetOutputGain(k), c.target, 5e-7) << c.g;
  }
}

TEST(GainTaper, BreakpointsAreContinuous)
{
  Kalvex k{IPlugInstanceInfo()};
  // x = -40 and x = -46.666... sit on the segment joints.
  for (double x : {-40.0, -46.666666666666664})
  {
    // Divides by the taper's first factor to find the gain that lands on the joint. A jump between
    // segments would show up as a difference far above what a 2e-9 dB move can cause.
    const double g = x / 0.833;
    GainLine(k, g - 1e-9);
    const double below = A::targetOutputGain(k);
    GainLine(k, g + 1e-9);
    const double above = A::targetOutputGain(k);
    EXPECT_NEAR(below, above, 1e-9) << x;
  }
  GainLine(k, -40.0 / 0.833);
  EXPECT_NEAR(A::targetOutputGain(k), 0.01, 1e-12);
}

TEST(GainTaper, PrintsEveryCallWithTheExactFormat)
{
  Kalvex k{IPlugInstanceInfo()};
  EXPECT_EQ(GainLine(k, -6.0), "Gain=-6.000000->-4.998000 (0.562471)\n");
  // The repeated value must print again, so an unchanged gain is not filtered out.
  EXPECT_EQ(GainLine(k, -6.0), "Gain=-6.000000->-4.998000 (0.562471)\n");
  EXPECT_EQ(GainLine(k, 0.0), "Gain=0.000000->0.000000 (1.000000)\n");
}

TEST(OnParamChange, OtherIndexesDoNothing)
{
  Kalvex k{IPlugInstanceInfo()};
  // Neither Set is followed by a call with its own index, so the targets must stay at their
  // initial 1.0 and 0.3 must stay unsnapped.
  k.GetParam(kPolarPattern)->Set(0.3);
  k.GetParam(kOutputGain)->Set(-12.0);
  for (int idx : {2, -1, 100})
  {
    testing::internal::CaptureStdout();
    k.OnParamChange(idx);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(A::targetFrontGain(k), 1.0);
    EXPECT_EQ(A::targetBackGain(k), 1.0);
    EXPECT_EQ(A::targetOutputGain(k), 1.0);
    EXPECT_EQ(k.GetParam(kPolarPattern)->Value(), 0.3);
  }
}
