#include "KalvexMath.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Decoded
{
  bool ok = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = -1;
  int channels = 0;
  std::vector<uint8_t> pixels; // rows of width * channels bytes

  const uint8_t* At(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * channels; }
};

// Plain libpng decode with no transformations, so what we see is what the
// file stores.
Decoded Decode(const std::string& name)
{
  Decoded d;
  const std::string path = std::string(QV_ARTWORK_IMAGE_DIR) + "/" + name;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr)
  {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return d;
  }
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    d.ok = false;
    return d;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &d.width, &d.height, &d.bitDepth, &d.colorType, &interlace, nullptr, nullptr);
  d.channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  d.pixels.resize(rowBytes * d.height);
  rows.resize(d.height);
  for (png_uint_32 y = 0; y < d.height; ++y) rows[y] = d.pixels.data() + y * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  d.ok = rowBytes == static_cast<size_t>(d.width) * d.channels;
  return d;
}

struct ImageRow
{
  int id;
  const char* file;
  int width;
  int height;
  bool alpha;
};

const ImageRow kImages[] = {
  {150, "background.png", 550, 370, true},
  {151, "logo.png", 90, 29, true},
  {152, "in_regler.png", 108, 244, true},
  {153, "patterns.png", 513, 46, true},
  {154, "soundpattern_slider.png", 58, 48, true},
  {155, "verlauf.png", 18, 199, false},
  {156, "info_button_r.png", 20, 17, true},
  {157, "info_button_n.png", 20, 17, true},
  {158, "out_regler.png", 108, 244, true},
  {159, "shapes.png", 228, 29184, true},
  {160, "scala_main_spindpattern.png", 278, 246, true},
  {161, "scala_verlauf.png", 18, 199, true},
  {162, "soundpattern_frame.png", 515, 48, true},
  {163, "pattern_auswahl_a.png", 12, 6, true},
  {164, "pattern_auswahl_i.png", 12, 6, true},
  {165, "regler_rechts_n.png", 33, 15, true},
  {166, "regler_links_n.png", 33, 15, true},
};

TEST(ArtworkFiles, EachImageDecodesWithItsSizeAndChannels)
{
  for (const ImageRow& row : kImages)
  {
    SCOPED_TRACE(row.file);
    const Decoded d = Decode(row.file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, static_cast<png_uint_32>(row.width));
    EXPECT_EQ(d.height, static_cast<png_uint_32>(row.height));
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colorType, row.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(d.channels, row.alpha ? 4 : 3);
  }
}

// Every image but the backdrop is laid over others: it must let them show
// through somewhere and draw something somewhere.
TEST(ArtworkFiles, OverlaysHaveClearAndDrawnPixels)
{
  for (const ImageRow& row : kImages)
  {
    if (!row.alpha || row.id == 150) continue;
    SCOPED_TRACE(row.file);
    const Decoded d = Decode(row.file);
    ASSERT_TRUE(d.ok);
    bool clear = false, drawn = false;
    for (size_t i = 3; i < d.pixels.size(); i += 4)
    {
      clear = clear || d.pixels[i] == 0;
      drawn = drawn || d.pixels[i] != 0;
    }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(clear);
  }
}

// The editor copies the backdrop without its alpha; it must not rely on it.
TEST(ArtworkFiles, BackdropIsOpaque)
{
  const Decoded d = Decode("background.png");
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.channels, 4);
  for (size_t i = 3; i < d.pixels.size(); i += 4) ASSERT_EQ(d.pixels[i], 255) << i / 4;
}

// ------------------------------------------------------------ pattern strip

constexpr int kFrame = 228;
constexpr int kFrames = 128;
constexpr double kCentre = 114.5;     // pixel (114, 114) is the polar origin
constexpr double kFullRadius = 108.0; // the grid's 0 dB ring

// The plug-in's pattern mapping, unsnapped, for the value that frame k shows.
CapsuleGains FrameGains(int k)
{
  return GainsForPattern(1.0 - (k - 1) / 127.0);
}

class Strip : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { strip = new Decoded(Decode("shapes.png")); }
  static void TearDownTestSuite()
  {
    delete strip;
    strip = nullptr;
  }
  static uint8_t Alpha(int k, int x, int y) { return strip->At(x, (k - 1) * kFrame + y)[3]; }
  static const uint8_t* Rgba(int k, int x, int y) { return strip->At(x, (k - 1) * kFrame + y); }

  // Distance from the origin to the outer edge of the farthest pixel on
  // the vertical axis, upward (0 degrees) or downward (180), that the
  // shape covers at least half; slivers of edge smoothing do not count.
  static double Extent(int k, bool up)
  {
    double far = 0;
    for (int i = 1; i < kFrame / 2; ++i)
    {
      const int y = up ? 114 - i : 114 + i;
      if (y < 0 || y >= kFrame) break;
      if (Alpha(k, 114, y) >= 128) far = up ? kCentre - y : y + 1 - kCentre;
    }
    return far;
  }

  static Decoded* strip;
};

Decoded* Strip::strip = nullptr;

TEST_F(Strip, HoldsOneHundredTwentyEightSquareFrames)
{
  ASSERT_TRUE(strip->ok);
  EXPECT_EQ(strip->width, static_cast<png_uint_32>(kFrame));
  EXPECT_EQ(strip->height, static_cast<png_uint_32>(kFrame * kFrames));
}

TEST_F(Strip, FirstAndLastFramesAreIdentical)
{
  ASSERT_TRUE(strip->ok);
  const size_t frameBytes = static_cast<size_t>(kFrame) * kFrame * 4;
  const uint8_t* first = strip->pixels.data();
  const uint8_t* last = first + (kFrames - 1) * frameBytes;
  EXPECT_EQ(std::memcmp(first, last, frameBytes), 0);
}

TEST_F(Strip, ExtentAtFrontAndBackFollowsTheCapsuleMix)
{
  ASSERT_TRUE(strip->ok);
  // Circles, cardioids (nulls at top and bottom), figure of eight and the
  // in-between shapes either side of it.
  for (int k : {1, 12, 33, 49, 64, 65, 81, 96, 110, 128})
  {
    SCOPED_TRACE(k);
    const CapsuleGains g = FrameGains(k);
    // At 0 degrees the mix picks up the front capsule alone, at 180 the back.
    EXPECT_NEAR(Extent(k, true), kFullRadius * std::fabs(g.front), 1.0);
    EXPECT_NEAR(Extent(k, false), kFullRadius * std::fabs(g.back), 1.0);
  }
}

TEST_F(Strip, TransparentWhereThereIsNoPickUp)
{
  ASSERT_TRUE(strip->ok);
  const int half = 54;
  // Cardioid with its null at the top, figure of eight at the sides,
  // cardioid with its null at the bottom.
  EXPECT_EQ(Alpha(33, 114, 114 - half), 0);
  EXPECT_GT(Alpha(33, 114, 114 + half), 0);
  EXPECT_EQ(Alpha(65, 114 + half, 114), 0);
  EXPECT_EQ(Alpha(65, 114 - half, 114), 0);
  EXPECT_GT(Alpha(65, 114, 114 - half), 0);
  EXPECT_EQ(Alpha(96, 114, 114 + half), 0);
  EXPECT_GT(Alpha(96, 114, 114 - half), 0);
  // Outside the 0 dB ring nothing is drawn, in any frame.
  for (int k = 1; k <= kFrames; ++k)
  {
    EXPECT_EQ(Alpha(k, 0, 0), 0) << k;
    EXPECT_EQ(Alpha(k, 114, 114 - 110), 0) << k;
    EXPECT_EQ(Alpha(k, 114 + 110, 114), 0) << k;
  }
}

// The lobe of opposite polarity to the strongest pick-up has its own shade;
// a pattern of one polarity has one shade.
TEST_F(Strip, InvertedLobeHasItsOwnShade)
{
  ASSERT_TRUE(strip->ok);
  auto sameShade = [](const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 3) == 0; };
  const int r = 30;
  // Figure of eight and hypercardioid pointing down: two polarities.
  EXPECT_FALSE(sameShade(Rgba(65, 114, 114 - r), Rgba(65, 114, 114 + r)));
  EXPECT_FALSE(sameShade(Rgba(49, 114, 114 - r), Rgba(49, 114, 114 + r)));
  // Wide cardioid and the circles: one.
  EXPECT_TRUE(sameShade(Rgba(112, 114, 114 - r), Rgba(112, 114, 114 + r)));
  EXPECT_TRUE(sameShade(Rgba(1, 114, 114 - r), Rgba(128, 114, 114 + r)));
}

// --------------------------------------------------------------- meter scale

// Bar height of a 199-row meter for a steady peak of `dbfs`, as the meter
// computes it: dB back through the inverse output-gain taper.
int MeterBar(double dbfs)
{
  return MeterBarRows(ShownPeak(std::pow(10.0, dbfs / 20.0)), 199);
}

TEST(MeterScale, MappingMatchesTheLevelTable)
{
  EXPECT_EQ(MeterBar(0), 199);
  EXPECT_EQ(MeterBar(-6), 175);
  EXPECT_EQ(MeterBar(-20), 119);
  EXPECT_EQ(MeterBar(-40), 39);
  EXPECT_EQ(MeterBar(-50), 13);
  EXPECT_EQ(MeterBar(-60), 1);
}

// Each tick lies on the top row of the bar for its level, and nothing else
// in the image is drawn.
TEST(MeterScale, TickRowsAreWhereTheBarEnds)
{
  const Decoded d = Decode("scala_verlauf.png");
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.channels, 4);
  std::set<int> expected;
  for (double dbfs : {0.0, -1.0, -2.0, -3.0, -4.0, -5.0, -6.0, -8.0, -10.0, -12.0, -15.0, -20.0, -25.0, -30.0, -35.0,
                      -40.0, -45.0, -50.0, -60.0})
  {
    expected.insert(199 - MeterBar(dbfs));
  }
  std::set<int> drawn;
  for (int y = 0; y < static_cast<int>(d.height); ++y)
  {
    for (int x = 0; x < static_cast<int>(d.width); ++x)
    {
      if (d.At(x, y)[3] != 0) drawn.insert(y);
    }
  }
  EXPECT_EQ(drawn, expected);
  // The labelled anchors of the panels: 0, -6, -20, -40 and -60 dBFS.
  for (int row : {0, 24, 80, 160, 198}) EXPECT_TRUE(drawn.count(row)) << row;
}

} // namespace
