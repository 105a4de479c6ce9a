// Blending, clipping and the dirty-area redraw of the editor's backbuffer.
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

using namespace gfxtest;

namespace
{
// The three channels differ, so a swapped channel shows up in the comparisons.
constexpr uint32_t kBackdrop = RGBA(200, 100, 50);

// An editor of w by h whose control 0 copies a uniform backdrop.
struct Editor
{
  // The backdrop goes in first and therefore lies under the controls that tests add later. Clobber
  // copies it as it is, so an area that is redrawn starts from the known colour and not from what
  // was drawn there before.
  Editor(int w = 64, int h = 48) : backdrop(SolidImage(w, h, kBackdrop))
  {
    g = new IGraphicsOffscreen(&plug, w, h);
    g->AttachControl(new ImageControl(&plug, 0, 0, backdrop.get(), IChannelBlend(IChannelBlend::kBlendClobber)));
    plug.AttachGraphics(g);
  }
  RecordingPlug plug;
  std::unique_ptr<IBitmapData> backdrop;
  IGraphicsOffscreen* g;
};

// round((s * a + d * (255 - a)) / 255)
uint32_t Over(uint32_t s, uint32_t d, uint32_t a)
{
  // Ties cannot occur, because 255 is odd and no whole number divided by it ends in exactly one
  // half. For s 10, d 200 and a 128 the sum is 26680, or 104.63 after the division, so 105.
  return static_cast<uint32_t>(std::lround((static_cast<double>(s) * a + static_cast<double>(d) * (255 - a)) / 255.0));
}

// Draws its image with the meter's form: the lowest `bar` rows in place.
class BarControl : public IControl
{
public:
  // The control's area has the size of the whole image, although Draw fills just the part the bar
  // reaches.
  BarControl(IPlugBase* plug, int x, int y, const IBitmapData* img)
    : IControl(plug, IRECT(x, y, x + img->w, y + img->h)), mBitmap(Record(img))
  {
  }
  bool Draw(IGraphics* g) override
  {
    IRECT dest = mRECT;
    // The top edge and the source row move together, which keeps image row k on row k of the
    // control. With a height of 199 and a bar of 39 the copy starts at image row 160, and the
    // destination is the lowest 39 rows.
    dest.T = mRECT.B - bar;
    return g->DrawBitmap(&mBitmap, &dest, 0, mBitmap.H - bar, &mBlend);
  }
  int bar = 0;

private:
  IBitmap mBitmap;
};

// Every row and column of the image distinct: R is the column, G the row.
uint32_t Coded(int x, int y)
{
  // The codes fit in eight bits as long as the image has at most 256 columns and rows; the tallest
  // one here has 199.
  return RGBA(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 7);
}
} // namespace

TEST(Drawing, FrameRateZeroOrLessMeansTwentyFive)
{
  RecordingPlug plug;
  for (int fps : {0, -3})
  {
    // The rate is the constructor's last argument, and 0 and -3 stand for the unset and the
    // negative case.
    IGraphicsOffscreen g(&plug, 10, 10, fps);
    EXPECT_EQ(g.FPS(), 25);
  }
  IGraphicsOffscreen g(&plug, 10, 10, 60);
  EXPECT_EQ(g.FPS(), 60);
}

TEST(Drawing, BackbufferIsOpaqueBlackBeforeTheFirstDraw)
{
  RecordingPlug plug;
  auto* g = new IGraphicsOffscreen(&plug, 5, 4);
  EXPECT_EQ(g->GetBits(), nullptr);
  plug.AttachGraphics(g);
  // Attaching allocates nothing: the picture comes with the first draw.
  EXPECT_EQ(g->GetBits(), nullptr);
  // PrepDraw is enough to create the buffer, and its pixels must already be black with alpha 255.
  g->PrepDraw();
  ASSERT_NE(g->GetBits(), nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(g->GetPixel(x, y), RGBA(0, 0, 0));
  g->ReleaseBackbuffer();
  EXPECT_EQ(g->GetBits(), nullptr);
  // Without a buffer GetPixel returns 0, alpha included, which differs from the opaque black
  // above.
  EXPECT_EQ(g->GetPixel(0, 0), 0u);
}

TEST(Drawing, BlendExactPixels)
{
  struct Case
  {
    IChannelBlend::EBlendMethod method;
    uint32_t alpha;
  };
  // Alphas 1 and 254 sit next to the ends, where a division by 256 in place of 255 or a missing
  // rounding would tend to show.
  const Case cases[] = {
    {IChannelBlend::kBlendNone, 0},    {IChannelBlend::kBlendNone, 255},    {IChannelBlend::kBlendNone, 1},
    {IChannelBlend::kBlendNone, 128},  {IChannelBlend::kBlendNone, 254},    {IChannelBlend::kBlendNone, 77},
    {IChannelBlend::kBlendClobber, 0}, {IChannelBlend::kBlendClobber, 128}, {IChannelBlend::kBlendClobber, 255},
  };
  const uint32_t sr = 10, sg = 240, sb = 129;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " alpha " << c.alpha);
    Editor e;
    auto img = SolidImage(4, 3, RGBA(sr, sg, sb, c.alpha));
    e.g->AttachControl(new ImageControl(&e.plug, 10, 20, img.get(), IChannelBlend(c.method, 1.0f)));
    e.g->RedrawAll();
    // The image covers x 10 to 13 and y 20 to 22, so this pixel is inside it. Columns 9 and 14,
    // checked below, are the first ones outside.
    const uint32_t p = e.g->GetPixel(11, 21);
    if (c.method == IChannelBlend::kBlendClobber)
    {
      // The image's colour, made opaque, whatever its alpha.
      EXPECT_EQ(p, RGBA(sr, sg, sb, 255));
    }
    else
    {
      EXPECT_EQ(R(p), Over(sr, R(kBackdrop), c.alpha));
      EXPECT_EQ(G(p), Over(sg, G(kBackdrop), c.alpha));
      EXPECT_EQ(B(p), Over(sb, B(kBackdrop), c.alpha));
      EXPECT_EQ(A(p), 255u);
    }
    EXPECT_EQ(e.g->GetPixel(9, 21), kBackdrop);
    EXPECT_EQ(e.g->GetPixel(14, 21), kBackdrop);
  }
}

TEST(Drawing, BlendRoundsEveryAlphaAndEveryChannelValue)
{
  // One row per alpha, one column per channel value: all 256 x 256 cases.
  RecordingPlug plug;
  auto backdrop = SolidImage(256, 256, RGBA(255, 0, 90));
  // The column sets red to x and green to 255 - x, and the row is the alpha. Over a backdrop of
  // red 255 and green 0, each channel value meets each alpha once from either end; blue stays at 3
  // over 90.
  auto img = MakeImage(256, 256, [](int x, int y) { return RGBA(x, 255 - x, 3, y); });
  auto* g = new IGraphicsOffscreen(&plug, 256, 256);
  g->AttachControl(new ImageControl(&plug, 0, 0, backdrop.get(), IChannelBlend(IChannelBlend::kBlendClobber)));
  g->AttachControl(new ImageControl(&plug, 0, 0, img.get()));
  plug.AttachGraphics(g);
  g->RedrawAll();
  // Mismatches are counted and checked once, so a wrong formula reports one number and not up to
  // 65536 failures.
  int wrong = 0;
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t s = 0; s < 256; ++s)
    {
      const uint32_t p = g->GetPixel(static_cast<int>(s), static_cast<int>(a));
      if (p != RGBA(Over(s, 255, a), Over(255 - s, 0, a), Over(3, 90, a), 255)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(Drawing, BlendIsTheSameAtEveryColumn)
{
  // Rows of equal pixels, one alpha per row, seven wide: the wide and the
  // narrow path of a row must give the same pixel.
  for (float weight : {1.0f, 0.5f, 0.3f})
  {
    SCOPED_TRACE(weight);
    RecordingPlug plug;
    // Seven columns do not divide into blocks of two or four, so a row handled in blocks of either
    // size also has pixels left over.
    auto backdrop = SolidImage(7, 256, RGBA(17, 250, 128));
    auto img = MakeImage(7, 256, [](int, int y) { return RGBA(200, 3, 255 - y, y); });
    auto* g = new IGraphicsOffscreen(&plug, 7, 256);
    g->AttachControl(new ImageControl(&plug, 0, 0, backdrop.get(), IChannelBlend(IChannelBlend::kBlendClobber)));
    g->AttachControl(new ImageControl(&plug, 0, 0, img.get(), IChannelBlend(IChannelBlend::kBlendNone, weight)));
    plug.AttachGraphics(g);
    g->RedrawAll();
    for (int y = 0; y < 256; ++y)
    {
      const uint32_t p = g->GetPixel(0, y);
      // Column 0 is the reference for its row. ASSERT ends the test at the first difference.
      for (int x = 1; x < 7; ++x) ASSERT_EQ(g->GetPixel(x, y), p) << x << "," << y;
      // Between the backdrop and the image, channel by channel.
      EXPECT_LE(R(p), 200u);
      EXPECT_GE(R(p), 17u);
      EXPECT_EQ(A(p), 255u);
    }
    // Row 255 has alpha 255 and blue 255 - 255 = 0. At full weight it must be the image's colour
    // exactly, and at a lower weight some of the backdrop has to remain.
    if (weight == 1.0f)
      EXPECT_EQ(g->GetPixel(3, 255), RGBA(200, 3, 0));
    else
      EXPECT_NE(g->GetPixel(3, 255), RGBA(200, 3, 0));
  }
}

TEST(Drawing, WeightZeroLeavesTheBackdrop)
{
  Editor e;
  // The image is opaque, so its own alpha cannot explain a backdrop that stays. The weight alone
  // has to do it, for clobber as well as for the normal blend.
  auto img = SolidImage(4, 4, RGBA(1, 2, 3, 255));
  e.g->AttachControl(new ImageControl(&e.plug, 0, 0, img.get(), IChannelBlend(IChannelBlend::kBlendNone, 0.0f)));
  e.g->AttachControl(new ImageControl(&e.plug, 8, 0, img.get(), IChannelBlend(IChannelBlend::kBlendClobber, 0.0f)));
  e.g->RedrawAll();
  EXPECT_EQ(e.g->GetPixel(1, 1), kBackdrop);
  EXPECT_EQ(e.g->GetPixel(9, 1), kBackdrop);
}

TEST(Drawing, FramesAreStackedVertically)
{
  Editor e;
  // Three frames of 5 by 2; frame k is coloured k.
  auto strip = MakeImage(5, 6, [](int, int y) { return RGBA(static_cast<uint32_t>(y / 2 + 1), 0, 0); });
  IBitmap rec = Record(strip.get(), 3);
  auto* ctl = new IBitmapControl(&e.plug, 3, 4, -1, &rec);
  EXPECT_EQ(*ctl->GetRECT(), IRECT(3, 4, 8, 6));
  e.g->AttachControl(ctl);
  for (int frame = 1; frame <= 3; ++frame)
  {
    // The values 0, 0.5 and 1 select frames 1, 2 and 3. RedrawDirty paints them because each new
    // value marks the control dirty, and in the first round it is dirty from the start.
    ctl->SetValueFromPlug((frame - 1) / 2.0);
    e.g->RedrawDirty();
    EXPECT_EQ(e.g->GetPixel(3, 4), RGBA(static_cast<uint32_t>(frame), 0, 0));
    EXPECT_EQ(e.g->GetPixel(7, 5), RGBA(static_cast<uint32_t>(frame), 0, 0));
    // Row 6 is the first below the control; a frame drawn too tall would spill onto it.
    EXPECT_EQ(e.g->GetPixel(3, 6), kBackdrop);
  }
}

TEST(Drawing, SubAreaRedrawTouchesNothingOutsideIt)
{
  Editor e;
  auto img = MakeImage(20, 30, Coded);
  auto* ctl = new ImageControl(&e.plug, 20, 10, img.get());
  e.g->AttachControl(ctl);
  e.g->RedrawAll();
  // A copy is needed, since GetBits points into the live buffer that the next draws overwrite.
  const std::vector<uint32_t> before(e.g->GetBits(), e.g->GetBits() + 64 * 48);

  // Paint the backdrop over everything, then redraw a sub-area only.
  auto red = SolidImage(64, 48, RGBA(255, 0, 0));
  auto* cover = new ImageControl(&e.plug, 0, 0, red.get(), IChannelBlend(IChannelBlend::kBlendClobber));
  e.g->AttachControl(cover);
  e.g->RedrawAll();
  // Hiding the cover paints nothing by itself, so the buffer stays red until Draw is called for
  // the area. Pixels that are still red afterwards were not touched.
  cover->Hide(true);
  const IRECT area(25, 17, 33, 29);
  e.g->Draw(&area);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
    {
      const uint32_t expected = area.Contains(x, y) ? before[static_cast<size_t>(y * 64 + x)] : RGBA(255, 0, 0);
      ASSERT_EQ(e.g->GetPixel(x, y), expected) << x << "," << y;
    }
  // Inside, the image's own pixels at the clipped position.
  EXPECT_EQ(e.g->GetPixel(25, 17), Coded(5, 7));
  EXPECT_EQ(e.g->GetPixel(32, 28), Coded(12, 18));
}

TEST(Drawing, BarFromRowKShowsImageRowK)
{
  // 18 by 199, as the meters; a bar of 39 rows copies image rows 160 to 198.
  Editor e(64, 300);
  auto img = MakeImage(18, 199, Coded);
  auto* bar = new BarControl(&e.plug, 33, 86, img.get());
  // The bar starts at image row 199 - 39 = 160, which is editor row 86 + 160 = 246.
  bar->bar = 39;
  e.g->AttachControl(bar);
  e.g->RedrawAll();
  for (int y = 86; y < 285; ++y)
    for (int x = 33; x < 51; ++x)
      ASSERT_EQ(e.g->GetPixel(x, y), y >= 246 ? Coded(x - 33, y - 86) : kBackdrop) << x << "," << y;

  // Clipped to a redraw area that cuts through the bar, rows stay aligned.
  bar->bar = 120;
  const IRECT area(30, 200, 40, 260);
  e.g->Draw(&area);
  for (int y = 165; y < 285; ++y)
    for (int x = 33; x < 51; ++x)
    {
      uint32_t expected = y >= 246 ? Coded(x - 33, y - 86) : kBackdrop;
      if (area.Contains(x, y)) expected = Coded(x - 33, y - 86);
      ASSERT_EQ(e.g->GetPixel(x, y), expected) << x << "," << y;
    }
}

TEST(Drawing, SourceOutsideTheImageIsClippedAway)
{
  // Source positions beyond the image's edges draw only the overlap (and
  // read nothing outside it; the sanitizer build checks the reads).
  struct Case
  {
    int srcX, srcY;
    IRECT drawn; // where image pixels land, for a 10 by 10 destination at 20, 20
  };
  // The image is 6 by 4. A source of -3, -2 moves its first pixel to 23, 22, and 4, 1 leaves two
  // columns and three rows. The empty cases start just past the last column or row, or, with -10,
  // push the image right up to the destination's exclusive right edge.
  const Case cases[] = {
    {0, 0, IRECT(20, 20, 26, 24)},
    {-3, -2, IRECT(23, 22, 29, 26)},
    {4, 1, IRECT(20, 20, 22, 23)},
    {6, 0, IRECT()},
    {0, 4, IRECT()},
    {-10, 0, IRECT()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.srcX << "," << c.srcY);
    Editor e;
    auto img = MakeImage(6, 4, Coded);
    struct Probe : IControl
    {
      Probe(IPlugBase* p, const IBitmapData* img, int sx, int sy)
        : IControl(p, IRECT(20, 20, 30, 30)), bmp(Record(img)), sx(sx), sy(sy)
      {
      }
      bool Draw(IGraphics* g) override { return g->DrawBitmap(&bmp, &mRECT, sx, sy, &mBlend); }
      IBitmap bmp;
      int sx, sy;
    };
    e.g->AttachControl(new Probe(&e.plug, img.get(), c.srcX, c.srcY));
    e.g->RedrawAll();
    for (int y = 15; y < 35; ++y)
      for (int x = 15; x < 35; ++x)
      {
        // A pixel at x, y shows the image at its offset from 20, 20 plus the source position;
        // everywhere else the backdrop has to remain.
        const uint32_t expected = c.drawn.Contains(x, y) ? Coded(x - 20 + c.srcX, y - 20 + c.srcY) : kBackdrop;
        ASSERT_EQ(e.g->GetPixel(x, y), expected) << x << "," << y;
      }
  }
}

TEST(Drawing, OnlyDirtyAreasAreRedrawn)
{
  Editor e(100, 100);
  auto img = SolidImage(10, 10, RGBA(0, 0, 255));
  auto* a = new ImageControl(&e.plug, 0, 0, img.get());
  auto* b = new ImageControl(&e.plug, 50, 50, img.get());
  auto* c = new ImageControl(&e.plug, 5, 5, img.get()); // overlaps a
  e.g->AttachControl(a);
  e.g->AttachControl(b);
  e.g->AttachControl(c);

  // Every control starts dirty.
  IRECT r;
  // IsDirty reports one rectangle around all dirty controls, and the backdrop alone already spans
  // the editor.
  ASSERT_TRUE(e.g->IsDirty(&r));
  EXPECT_EQ(r, IRECT(0, 0, 100, 100));
  e.g->RedrawDirty();
  EXPECT_FALSE(e.g->IsDirty(&r));
  EXPECT_TRUE(e.g->RedrawDirty().Empty());
  EXPECT_EQ(a->draws, 1);

  // The area is just a's own, but c reaches into it and was attached later. It must be drawn
  // again, or a would cover the shared corner.
  a->SetDirty(false);
  ASSERT_TRUE(e.g->IsDirty(&r));
  EXPECT_EQ(r, IRECT(0, 0, 10, 10));
  e.g->RedrawDirty();
  EXPECT_EQ(a->draws, 2);
  EXPECT_EQ(b->draws, 1);
  EXPECT_EQ(c->draws, 2); // overlaps the area, drawn over a again

  a->SetDirty(false);
  b->SetDirty(false);
  ASSERT_TRUE(e.g->IsDirty(&r));
  // The rectangle now spans both controls and the gap between them, from a's corner at 0, 0 to b's
  // at 60, 60.
  EXPECT_EQ(r, IRECT(0, 0, 60, 60));
}

TEST(Drawing, DistantDirtyAreasAreRedrawnApart)
{
  Editor e(100, 40);
  auto img = SolidImage(10, 10, RGBA(0, 0, 255));
  auto* a = new ImageControl(&e.plug, 0, 0, img.get());
  auto* mid = new ImageControl(&e.plug, 20, 0, img.get());
  auto* b = new ImageControl(&e.plug, 50, 0, img.get());
  auto* c = new ImageControl(&e.plug, 5, 5, img.get());
  for (IControl* k :
       {static_cast<IControl*>(a), static_cast<IControl*>(mid), static_cast<IControl*>(b), static_cast<IControl*>(c)})
    e.g->AttachControl(k);
  e.g->RedrawDirty();

  a->SetDirty(false);
  b->SetDirty(false);
  c->SetDirty(false);
  std::vector<IRECT> areas;
  // a and c overlap and merge into 0, 0, 15, 15, while b is too far away and keeps its own area.
  ASSERT_TRUE(e.g->GetDirtyAreas(&areas));
  ASSERT_EQ(areas.size(), 2u);
  // Either order is accepted, as the order of the areas is not part of what is tested.
  EXPECT_TRUE((areas[0] == IRECT(0, 0, 15, 15) && areas[1] == IRECT(50, 0, 60, 10)) ||
              (areas[1] == IRECT(0, 0, 15, 15) && areas[0] == IRECT(50, 0, 60, 10)));
  // The result is the box around both areas, 0 to 60, although less than that is painted. mid lies
  // at x 20 to 29, inside the box, and its count must not rise.
  EXPECT_EQ(e.g->RedrawDirty(), IRECT(0, 0, 60, 15));
  EXPECT_EQ(mid->draws, 1); // between the two areas: not drawn again
  EXPECT_EQ(a->draws, 2);
  EXPECT_EQ(b->draws, 2);
  EXPECT_EQ(c->draws, 2);
  // With nothing dirty the call also empties the list left over from before.
  EXPECT_FALSE(e.g->GetDirtyAreas(&areas));
  EXPECT_TRUE(areas.empty());
}

TEST(Drawing, RedrawAgainFlagDrawsInTwoSuccessivePasses)
{
  Editor e;
  auto img = SolidImage(4, 4, RGBA(1, 1, 1));
  auto* a = new ImageControl(&e.plug, 10, 10, img.get());
  e.g->AttachControl(a);
  e.g->RedrawDirty();
  ASSERT_EQ(a->draws, 1);

  a->SetDirty(false);
  // The flag asks for one more pass. The first pass draws the control, clears the flag and leaves
  // the control dirty; the second draws it and leaves it clean; the third finds nothing to do.
  a->SetRedraw(true);
  e.g->RedrawDirty();
  EXPECT_EQ(a->draws, 2);
  EXPECT_TRUE(a->IsDirty());
  EXPECT_FALSE(a->GetRedraw());
  e.g->RedrawDirty();
  EXPECT_EQ(a->draws, 3);
  EXPECT_FALSE(a->IsDirty());
  e.g->RedrawDirty();
  EXPECT_EQ(a->draws, 3);
}

TEST(Drawing, HiddenControlIsNotDrawnAndItsAreaIsRedrawn)
{
  Editor e;
  auto img = SolidImage(4, 4, RGBA(9, 9, 9));
  auto* a = new ImageControl(&e.plug, 10, 10, img.get());
  e.g->AttachControl(a);
  e.g->RedrawDirty();
  ASSERT_EQ(e.g->GetPixel(11, 11), RGBA(9, 9, 9));
  // Hiding marks the control dirty, so its area is painted again without it and the backdrop
  // appears. The draw count stays at 1 and the pass still leaves the control clean.
  a->Hide(true);
  const IRECT drawn = e.g->RedrawDirty();
  EXPECT_EQ(drawn, IRECT(10, 10, 14, 14));
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(e.g->GetPixel(11, 11), kBackdrop);
  EXPECT_FALSE(a->IsDirty());
}

TEST(Drawing, ControlsInAttachOrderAndBackgroundFirst)
{
  RecordingPlug plug;
  auto bg = SolidImage(30, 20, RGBA(0, 80, 0, 0)); // alpha 0: still copied opaque
  // The image has to be registered under this ID before AttachBackground loads it.
  RegisterPNG(7301, *bg);
  auto top = SolidImage(30, 20, RGBA(1, 2, 3));
  auto* g = new IGraphicsOffscreen(&plug, 30, 20);
  EXPECT_EQ(g->AttachControl(new ImageControl(&plug, 0, 0, top.get())), 0);
  EXPECT_EQ(g->AttachControl(new LogControl(&plug, IRECT(0, 0, 1, 1), "x", nullptr)), 1);
  // The background is put in at index 0 although it is attached last, and the others move up by
  // one. The top image, which was given index 0 above, is fetched at index 1 below.
  g->AttachBackground(7301, "resources/img/bg.png");
  ASSERT_EQ(g->NControls(), 3);
  auto* back = dynamic_cast<IBitmapControl*>(g->GetControl(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back->GetRECT(), IRECT(0, 0, 30, 20));
  EXPECT_EQ(back->ParamIdx(), -1);
  EXPECT_EQ(back->GetBlend()->mMethod, IChannelBlend::kBlendClobber);
  EXPECT_EQ(g->GetControl(3), nullptr);
  EXPECT_EQ(g->GetControl(-1), nullptr);
  plug.AttachGraphics(g);
  g->RedrawAll();
  EXPECT_EQ(g->GetPixel(5, 5), RGBA(1, 2, 3)); // the later control covers the background

  auto* topCtl = dynamic_cast<ImageControl*>(g->GetControl(1));
  ASSERT_NE(topCtl, nullptr);
  // With the top image hidden the background shows, its colour copied with alpha 255 in spite of
  // the 0 in the file.
  topCtl->Hide(true);
  g->RedrawDirty();
  EXPECT_EQ(g->GetPixel(5, 5), RGBA(0, 80, 0, 255));
}

TEST(Drawing, WrittenPNGReadsBackAsTheBackbuffer)
{
  Editor e(7, 5);
  // An alpha of 128 makes blended colours, so the file has to carry more than the flat backdrop.
  auto img = MakeImage(3, 3, [](int x, int y) { return RGBA(x * 80, y * 80, 200, 128); });
  e.g->AttachControl(new ImageControl(&e.plug, 2, 1, img.get()));
  e.g->RedrawAll();
  // The process ID keeps test processes that run at the same time from writing to the same file.
  const std::string path = testing::TempDir() + "/qv_offscreen_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(e.g->WritePNG(path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // 64 KiB is ample for an image of 35 pixels. The vector is then cut down to the number of bytes
  // fread returned, so the decoder gets the file's content and no padding.
  std::vector<unsigned char> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  std::unique_ptr<IBitmapData> back(DecodePNG(bytes.data(), bytes.size()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->w, 7);
  ASSERT_EQ(back->h, 5);
  // All 7 x 5 = 35 pixels are compared, alpha included.
  EXPECT_EQ(back->pixels, std::vector<uint32_t>(e.g->GetBits(), e.g->GetBits() + 35));
  std::remove(path.c_str());
}
