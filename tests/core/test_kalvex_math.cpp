// The plug-in's mathematics on its own: no plug-in instance, no editor.

#include "KalvexMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KalvexMath, OutputLevelIsClampedToMinusSixtyToZero)
{
  EXPECT_EQ(OutputLevelDb(-6.0), 0.833 * -6.0);
  EXPECT_EQ(OutputLevelDb(-59.7), -60.0);
  EXPECT_EQ(OutputLevelDb(-90.0), -60.0);
  EXPECT_EQ(OutputLevelDb(6.0), 0.0);
  // A negative zero would print as "-0.000000".
  EXPECT_FALSE(std::signbit(OutputLevelDb(-0.0)));
}

// The meter's inverse taper undoes the taper: every "Output Gain" value on
// the parameter's 1/4096 dB grid comes back at its own fader position.
TEST(KalvexMath, InverseTaperGivesEachGainBack)
{
  for (int i = 0; i <= 60 * 4096; ++i)
  {
    const double g = -60.0 + i / 4096.0;
    ASSERT_NEAR(MeterLevelForDb(TaperedLevelDb(g)), g / 60.0 + 1.0, 1e-15) << g;
  }
}
