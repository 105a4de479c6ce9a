/*
 * Checks the parameter class on its own, then the identity, parameters and preset that a new
 * plug-in reports, and finally how the base class reads its channel string. IParam is exercised
 * through InitDouble followed by its plain and normalised setters and getters. No audio is
 * processed here.
 */
#include "Kalvex.h"
#include "core/IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(IParam, NormalisedSetterLimitsToBothEnds)
{
  IParam p;
  p.InitDouble("Output Gain", 0.0, -60.0, 0.0, 1.0 / 4096, "dB", "", 1.0);
  struct Case
  {
    double normalized;
    double value;
  };
  // The result is min + normalized * (max - min), with the input limited to 0..1 first. The 0.9f
  // case stands for a float widened to double: it gives about -6.0000014, which shows that this
  // setter does not round to the 1/4096 step.
  const Case cases[] = {
    {0.0, -60.0}, {1.0, 0.0},         {0.5, -30.0},
    {1.5, 0.0},   {-0.5, -60.0},      {-1e30, -60.0},
    {1e30, 0.0},  {-4.9e-324, -60.0}, {static_cast<double>(0.9f), -60.0 + static_cast<double>(0.9f) * 60.0},
  };
  for (const Case& c : cases)
  {
    p.SetNormalized(c.normalized);
    EXPECT_EQ(p.Value(), c.value) << c.normalized;
  }
}

TEST(IParam, NonFiniteNormalisedValueIsIgnored)
{
  IParam p;
  p.InitDouble("Polar Pattern", 0.0, 0.0, 1.0, 0.0078125, "abs", "", 1.0);
  p.SetNormalized(0.25);
  // Infinities are dropped like NaN rather than limited to an end of the range, so the earlier
  // 0.25 survives.
  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)})
  {
    p.SetNormalized(bad);
    EXPECT_EQ(p.Value(), 0.25);
  }
}

TEST(IParam, NormalisedReadClampsToRange)
{
  IParam p;
  p.InitDouble("Output Gain", 0.0, -60.0, 0.0, 1.0 / 4096, "dB", "", 1.0);
  p.Set(-12.0);
  // (-12 - -60) / 60 = 0.8.
  EXPECT_EQ(p.GetNormalized(), 48.0 / 60.0);
  p.Set(-80.0);
  EXPECT_EQ(p.GetNormalized(), 0.0);
  p.Set(3.0);
  EXPECT_EQ(p.GetNormalized(), 1.0);
}

TEST(IParam, DisplayDecimalsFollowTheStep)
{
  struct Case
  {
    double step;
    double value;
    const char* text;
  };
  // The number of decimals is what the step needs to be written out, with a ceiling of six: 1.0
  // needs none, 0.5 one and 0.01 two.
  const Case cases[] = {
    {0.0078125, 0.296875, "0.296875"}, // seven decimals needed, six shown
    {0.000244140625, -6.0, "-6.000000"}, {1.0, 3.0, "3"}, {0.5, 0.5, "0.5"}, {0.01, 0.25, "0.25"},
  };
  for (const Case& c : cases)
  {
    IParam p;
    p.InitDouble("x", 0.0, -100.0, 100.0, c.step);
    p.Set(c.value);
    char buf[32];
    p.GetDisplayForHost(buf, sizeof(buf));
    EXPECT_STREQ(buf, c.text) << c.step;
  }
}

TEST(Kalvex, IdentityAndParameters)
{
  Kalvex k{IPlugInstanceInfo()};
  EXPECT_STREQ(k.GetEffectName(), "Quorventa");
  EXPECT_STREQ(k.GetProductName(), "");
  EXPECT_STREQ(k.GetMfrName(), "Ombrel");
  // The packed form carries the major version 1 in its upper 16 bits; the decimal form of the same
  // version is 10000.
  EXPECT_EQ(k.GetEffectVersion(false), 0x10000);
  EXPECT_EQ(k.GetEffectVersion(true), 10000);
  EXPECT_EQ(k.GetUniqueID(), MakeFourCC('Q', 'R', 'V', 'T'));
  EXPECT_EQ(k.GetMfrID(), MakeFourCC('O', 'M', 'B', 'R'));
  EXPECT_EQ(k.NInChannels(), 2);
  EXPECT_EQ(k.NOutChannels(), 2);
  EXPECT_EQ(k.NChannelIO(), 1);
  EXPECT_EQ(k.GetSampleRate(), 44100.0);

  // Stops here on a wrong count, because the pointers fetched below are dereferenced without a
  // null check.
  ASSERT_EQ(k.NParams(), 2);
  const IParam* pattern = k.GetParam(kPolarPattern);
  EXPECT_STREQ(pattern->GetNameForHost(), "Polar Pattern");
  EXPECT_STREQ(pattern->GetLabelForHost(), "abs");
  EXPECT_EQ(pattern->GetMin(), 0.0);
  EXPECT_EQ(pattern->GetMax(), 1.0);
  EXPECT_EQ(pattern->GetStep(), 1.0 / 128);
  EXPECT_EQ(pattern->Value(), 0.0);
  EXPECT_EQ(pattern->GetDisplayPrecision(), 6);
  const IParam* gain = k.GetParam(kOutputGain);
  EXPECT_STREQ(gain->GetNameForHost(), "Output Gain");
  EXPECT_STREQ(gain->GetLabelForHost(), "dB");
  EXPECT_EQ(gain->GetMin(), -60.0);
  EXPECT_EQ(gain->GetMax(), 0.0);
  EXPECT_EQ(gain->GetStep(), 1.0 / 4096);
  EXPECT_EQ(gain->GetDisplayPrecision(), 6);
  // An index outside 0..1 yields a null pointer on either side.
  EXPECT_EQ(k.GetParam(2), nullptr);
  EXPECT_EQ(k.GetParam(-1), nullptr);

  ASSERT_EQ(k.NPresets(), 1);
  EXPECT_STREQ(k.GetPresetName(0), "-");
  EXPECT_TRUE(k.GetPreset(0)->mInitialized);
  // Sixteen bytes match one eight-byte double for each of the two parameters.
  EXPECT_EQ(k.GetPreset(0)->mChunk.Size(), 16);
}

TEST(ChannelIO, ParsedAtSingleSpaces)
{
  struct Plug : IPlugVST
  {
    // Only the channel string varies between the instances; the other arguments are filler for the
    // base constructor.
    explicit Plug(const char* io) : IPlugVST(IPlugInstanceInfo(), 0, io, 0, "t", "", "m", 0x10000, 1, 1) {}
  };
  Plug two("2-2");
  EXPECT_EQ(two.NChannelIO(), 1);
  Plug several("1-1 2-2 1-2");
  // All three pairs count, and the channel numbers are the largest on each side: inputs max(1, 2,
  // 1) = 2, outputs max(1, 2, 2) = 2.
  EXPECT_EQ(several.NChannelIO(), 3);
  EXPECT_EQ(several.NInChannels(), 2);
  EXPECT_EQ(several.NOutChannels(), 2);
  Plug broken("x-y 4-6");
  // The unreadable pair is skipped without being counted, and parsing carries on with the next
  // one.
  EXPECT_EQ(broken.NChannelIO(), 1);
  EXPECT_EQ(broken.NInChannels(), 4);
  EXPECT_EQ(broken.NOutChannels(), 6);
}
