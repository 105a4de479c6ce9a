// Image loading: the process-wide cache, the extension test, and images
// that are missing, broken or hostile.
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace gfxtest;

namespace
{
// Counts the reads that reach the platform's lookup.
class CountingEditor : public IGraphicsOffscreen
{
public:
  CountingEditor(IPlugBase* plug) : IGraphicsOffscreen(plug, 50, 50) {}
  int reads = 0;

protected:
  IBitmapData* OSLoadBitmap(int id, const char* name) override
  {
    ++reads;
    return IGraphicsOffscreen::OSLoadBitmap(id, name);
  }
};

void PutBE32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
  b[at] = static_cast<unsigned char>(v >> 24);
  b[at + 1] = static_cast<unsigned char>(v >> 16);
  b[at + 2] = static_cast<unsigned char>(v >> 8);
  b[at + 3] = static_cast<unsigned char>(v);
}

// The same PNG with other dimensions in its header (and a valid CRC).
std::vector<unsigned char> WithSize(std::vector<unsigned char> png, uint32_t w, uint32_t h)
{
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, ...; CRC after 13 data bytes.
  PutBE32(png, 16, w);
  PutBE32(png, 20, h);
  PutBE32(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}
} // namespace

TEST(Images, DecodedPixelsAreTheEncodedOnes)
{
  auto img = MakeImage(5, 3, [](int x, int y) { return RGBA(x * 50, y * 100, 7, x * 60 + 15); });
  std::vector<unsigned char> png = EncodePNG(img->pixels.data(), img->w, img->h);
  std::unique_ptr<IBitmapData> back(DecodePNG(png.data(), png.size()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 5);
  EXPECT_EQ(back->h, 3);
  EXPECT_EQ(back->pixels, img->pixels);
}

TEST(Images, SecondLoadOfAnIdReadsNothing)
{
  auto img = SolidImage(6, 8, RGBA(1, 2, 3));
  RegisterPNG(7401, *img);
  RecordingPlug plug1, plug2;
  CountingEditor g1(&plug1), g2(&plug2);
  IBitmap a = g1.LoadIBitmap(7401, "resources/img/first.png", 2);
  EXPECT_EQ(g1.reads, 1);
  ASSERT_NE(a.mData, nullptr);
  EXPECT_EQ(a.W, 6);
  EXPECT_EQ(a.H, 8);
  EXPECT_EQ(a.N, 2);
  EXPECT_EQ(a.frameHeight(), 4);
  EXPECT_FALSE(a.mFramesAreHorizontal);

  // Same id, another instance, another name (even one that would fail):
  // the cached pixels, and the frame count of this call.
  UnregisterImageResource(7401);
  IBitmap b = g1.LoadIBitmap(7401, "resources/img/first.png");
  IBitmap c = g2.LoadIBitmap(7401, "whatever.jpg", 4, true);
  EXPECT_EQ(g1.reads, 1);
  EXPECT_EQ(g2.reads, 0);
  EXPECT_EQ(b.mData, a.mData);
  EXPECT_EQ(c.mData, a.mData);
  EXPECT_EQ(c.N, 4);
  EXPECT_TRUE(c.mFramesAreHorizontal);
  EXPECT_EQ(c.frameWidth(), 1);
}

TEST(Images, ExtensionTest)
{
  const struct
  {
    const char* name;
    bool png;
  } cases[] = {
    {"resources/img/background.png", true},
    {"a.PNG", true},
    {"a.Png", true},
    {".png", true},
    {"a.jpg", false},
    {"png", false},
    {"a.png.bak", false},
    {"a.pngx", false},
    {"img.png/x", false},
    {"", false},
  };
  for (const auto& k : cases) EXPECT_EQ(HasPNGExtension(k.name), k.png) << k.name;
  EXPECT_FALSE(HasPNGExtension(nullptr));

  auto img = SolidImage(2, 2, RGBA(1, 2, 3));
  RegisterPNG(7402, *img);
  RecordingPlug plug;
  CountingEditor g(&plug);
  EXPECT_EQ(g.LoadIBitmap(7402, "resources/img/a.gif").mData, nullptr);
  EXPECT_NE(g.LoadIBitmap(7402, "resources/img/a.PnG").mData, nullptr);
}

TEST(Images, MissingBrokenAndHostileImagesLoadAsEmpty)
{
  auto img = SolidImage(3, 3, RGBA(9, 9, 9));
  const std::vector<unsigned char> png = EncodePNG(img->pixels.data(), 3, 3);
  ASSERT_GT(png.size(), 40u);
  const std::vector<unsigned char> cases[] = {
    {},
    std::vector<unsigned char>(png.begin(), png.begin() + 7), // the signature less one byte
    std::vector<unsigned char>(png.begin(), png.begin() + 8), // the signature alone
    std::vector<unsigned char>(png.begin(), png.end() - 20),  // data cut off
    std::vector<unsigned char>(600, 0xAB),                    // not a PNG
    WithSize(png, 100000, 100000),                            // claims ten gigapixels
    WithSize(png, 0x7FFFFFFF, 1),
    WithSize(png, 30, 30), // more rows than the data holds
  };
  int id = 7410;
  for (const auto& bytes : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << id - 7410);
    EXPECT_EQ(DecodePNG(bytes.data(), bytes.size()), nullptr);
    RegisterImageResource(id, bytes.data(), bytes.size());
    RecordingPlug plug;
    auto* g = new CountingEditor(&plug);
    IBitmap b = g->LoadIBitmap(id, "resources/img/broken.png");
    EXPECT_EQ(b.mData, nullptr);
    EXPECT_EQ(b.W, 0);
    EXPECT_EQ(b.H, 0);
    // The editor keeps working: controls made from it are empty and draw nothing.
    g->AttachBackground(id, "resources/img/broken.png");
    g->AttachControl(new IBitmapControl(&plug, 5, 5, -1, &b));
    g->AttachControl(new IFaderControl(&plug, 5, 5, 30, 0, &b));
    plug.AttachGraphics(g);
    g->RedrawAll();
    EXPECT_EQ(g->GetPixel(6, 6), RGBA(0, 0, 0));
    EXPECT_FALSE(g->IsDirty(nullptr));
    IMouseMod left(true);
    g->OnMouseDown(6, 6, &left);
    g->OnMouseUp(6, 6, &left);
    EXPECT_EQ(plug.GetParam(0)->Value(), 0.0);
    ++id;
  }
  RecordingPlug plug;
  CountingEditor g(&plug);
  EXPECT_EQ(g.LoadIBitmap(7499, "resources/img/never-registered.png").mData, nullptr);
}

TEST(Images, FailedLoadIsNotCached)
{
  RecordingPlug plug;
  CountingEditor g(&plug);
  EXPECT_EQ(g.LoadIBitmap(7420, "late.png").mData, nullptr);
  auto img = SolidImage(2, 2, RGBA(1, 2, 3));
  RegisterPNG(7420, *img);
  EXPECT_NE(g.LoadIBitmap(7420, "late.png").mData, nullptr);
  EXPECT_EQ(g.reads, 2);
}
