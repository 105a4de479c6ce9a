// Pow10 against glibc's pow and the correctly rounded power, from a table
// written on Linux (fixtures/make_pow10_table.py). The same table is read
// by the Linux build and, under Wine, by both Windows builds.

#include "core/IPlugMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
struct Row
{
  double x, glibc, rounded;
};

std::vector<Row> ReadTable()
{
  std::vector<Row> rows;
  FILE* f = std::fopen(QV_POW10_TABLE, "r");
  if (!f) return rows;
  char line[128];
  while (std::fgets(line, sizeof line, f))
  {
    if (line[0] == '#') continue;
    unsigned long long x = 0, g = 0, r = 0;
    if (std::sscanf(line, "%llx %llx %llx", &x, &g, &r) == 3)
      rows.push_back({std::bit_cast<double>(x), std::bit_cast<double>(g), std::bit_cast<double>(r)});
  }
  std::fclose(f);
  return rows;
}

#if defined(__GLIBC__)
constexpr bool kGlibc = true;
#else
constexpr bool kGlibc = false;
#endif
} // namespace

TEST(Pow10, CorrectlyRoundedOverTheTable)
{
  const std::vector<Row> rows = ReadTable();
  ASSERT_GT(rows.size(), 4000u) << QV_POW10_TABLE;
  for (const Row& r : rows)
    ASSERT_EQ(std::bit_cast<uint64_t>(Pow10CorrectlyRounded(r.x)), std::bit_cast<uint64_t>(r.rounded))
      << std::hexfloat << "x = " << r.x;
}

TEST(Pow10, SameAsGlibcWhereverGlibcRoundsCorrectly)
{
  const std::vector<Row> rows = ReadTable();
  ASSERT_GT(rows.size(), 4000u) << QV_POW10_TABLE;
  int glibcOff = 0;
  for (const Row& r : rows)
  {
    const double v = Pow10(r.x);
    if (kGlibc || r.glibc == r.rounded)
    {
      ASSERT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(r.glibc)) << std::hexfloat << "x = " << r.x;
    }
    if (r.glibc != r.rounded) ++glibcOff;
  }
  // glibc's pow is within about 0.501 ulp, so it misses the nearest double
  // where 10^x lies very close to half-way; three rows of this table.
  EXPECT_EQ(glibcOff, 3);
}

TEST(Pow10, TellingPointsAndEdges)
{
  EXPECT_EQ(Pow10(-3.0), 0x1.0624dd2f1a9fcp-10);          // -60 dB
  EXPECT_EQ(Pow10(-1.0 / 44100.0), 0x1.fff928130d687p-1); // peak decay per sample
  EXPECT_EQ(Pow10(0.0), 1.0);
  EXPECT_EQ(Pow10(-0.0), 1.0);
  EXPECT_EQ(Pow10(-1.0), 0.1);
  EXPECT_EQ(Pow10(-2.0), 0.01);
  EXPECT_EQ(Pow10(1.0), 10.0);
  EXPECT_EQ(Pow10(22.0), 1e22);
  EXPECT_EQ(Pow10CorrectlyRounded(-300.0), 1e-300);
  EXPECT_EQ(Pow10CorrectlyRounded(300.0), 1e300);
  EXPECT_TRUE(std::isnan(Pow10(std::nan(""))));
  EXPECT_EQ(Pow10(-1e6), 0.0);
  EXPECT_EQ(Pow10(1e6), HUGE_VAL);
}
