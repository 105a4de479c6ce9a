/*
 * Checks the editor's layout and that values from outside reach the controls. Controls are
 * addressed by their index in the editor, so attaching one in a different order changes what these
 * tests look at. Values come in through OnParamChange, host automation, a loaded chunk or
 * processed audio, and are read back as control values, handle rectangles, display frames or
 * pixels. Pixel checks follow a full redraw, because they read what was last drawn.
 */
#include "EditorFixture.h"

#include "vst2/VstAbi.h"

#include <cmath>

using A = KalvexTestAccess;
using LayoutTest = EditorFixture;

TEST_F(LayoutTest, TwentyNineControlsAtTheirRectangles)
{
  struct Row
  {
    int idx;
    IRECT r;
  };
  // Indices 18 to 26 are missing here because the nine pattern buttons are checked by formula
  // below.
  const Row rows[] = {
    {0, {0, 0, 550, 370}},     {1, {17, 17, 107, 46}},    {2, {17, 305, 530, 351}},  {3, {17, 56, 125, 300}},
    {4, {33, 86, 51, 285}},    {5, {92, 86, 110, 285}},   {6, {33, 86, 51, 285}},    {7, {92, 86, 110, 285}},
    {8, {425, 56, 533, 300}},  {9, {441, 86, 459, 285}},  {10, {500, 86, 518, 285}}, {11, {441, 86, 459, 285}},
    {12, {500, 86, 518, 285}}, {13, {429, 79, 462, 293}}, {14, {496, 79, 529, 293}}, {15, {513, 17, 533, 34}},
    {16, {17, 305, 532, 353}}, {17, {17, 305, 533, 353}}, {27, {161, 36, 389, 264}}, {28, {134, 26, 412, 272}},
  };
  ASSERT_EQ(gui->NControls(), 29);
  for (const Row& row : rows) EXPECT_EQ(*Control(row.idx)->GetRECT(), row.r) << row.idx;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(*Control(18 + i)->GetRECT(), IRECT(39 + 57 * i, 355, 51 + 57 * i, 361)) << i;

  // Controls 6, 7, 11 and 12 share the rectangles of the meters, so a rectangle alone does not
  // identify a meter.
  const int* meters = A::meterControls(plug);
  EXPECT_EQ(meters[0], 4);
  EXPECT_EQ(meters[1], 5);
  EXPECT_EQ(meters[2], 9);
  EXPECT_EQ(meters[3], 10);
  EXPECT_EQ(A::gainHandleLeftControl(plug), 13);
  EXPECT_EQ(A::gainHandleRightControl(plug), 14);
  EXPECT_EQ(A::patternSliderControl(plug), 17);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(A::patternButtonControls(plug)[i], 18 + i);
  EXPECT_EQ(A::patternDisplayControl(plug), 27);

  // Bound controls: the slider and the two handles only.
  for (int i = 0; i < gui->NControls(); ++i)
  {
    // -1 means that the control has no parameter of its own.
    const int expected = i == 17 ? kPolarPattern : (i == 13 || i == 14) ? kOutputGain : -1;
    EXPECT_EQ(Control(i)->ParamIdx(), expected) << i;
  }
  EXPECT_EQ(Control(0)->GetBlend()->mMethod, IChannelBlend::kBlendClobber);
  EXPECT_EQ(Control(28)->GetBlend()->mMethod, IChannelBlend::kBlendNone);
  EXPECT_TRUE(gui->CanHandleMouseOver());
  EXPECT_EQ(gui->Width(), 550);
  EXPECT_EQ(gui->Height(), 370);
  EXPECT_EQ(gui->FPS(), 25);
}

TEST_F(LayoutTest, FirstRedrawShowsTheDefaults)
{
  gui->RedrawAll();
  // The first button is lit; the others look alike and unlike it.
  const auto lit = Pixels(*Control(18)->GetRECT());
  for (int i = 1; i < 9; ++i)
  {
    const auto unlit = Pixels(*Control(18 + i)->GetRECT());
    EXPECT_NE(unlit, lit) << i;
    if (i > 1)
    {
      EXPECT_EQ(unlit, Pixels(*Control(19)->GetRECT())) << i;
    }
  }
  // The slider handle is 58 pixels wide and the control 516, which leaves 458 pixels of travel.
  // Value 0 puts the handle at the left edge.
  EXPECT_EQ(Fader(17)->GetHandleRECT(), IRECT(17, 305, 75, 353));
  EXPECT_EQ(Fader(13)->GetHandleRECT(), IRECT(429, 79, 462, 94));
  EXPECT_EQ(Fader(14)->GetHandleRECT(), IRECT(496, 79, 529, 94));
  auto* display = dynamic_cast<IBitmapControl*>(Control(27));
  ASSERT_NE(display, nullptr);
  // No parameter change has reached the display yet, so it is at frame 1, not at the 128 that
  // pattern 0.0 selects through OnParamChange.
  EXPECT_EQ(display->FrameForValue(display->GetValue()), 1);
  // Defaults from the plug-in side: slider 0, handles at 0 dB.
  EXPECT_EQ(Control(17)->GetDefaultValue(), 0.0);
  EXPECT_EQ(Control(13)->GetDefaultValue(), 1.0);
  EXPECT_EQ(Control(14)->GetDefaultValue(), 1.0);
}

TEST_F(LayoutTest, PatternValueSelectsTheDisplayFrame)
{
  auto* display = dynamic_cast<IBitmapControl*>(Control(27));
  struct Case
  {
    double pattern;
    int frame;
  };
  // The display runs against the pattern: it gets 1 - pattern. The frames fit 1 plus that value
  // times 127, rounded: pattern 0.25 gives 0.75 * 127 = 95.25, so frame 96.
  const Case cases[] = {{0.0, 128}, {0.25, 96}, {0.5, 65}, {0.75, 33}, {1.0, 1}};
  for (const Case& c : cases)
  {
    plug.GetParam(kPolarPattern)->Set(c.pattern);
    plug.OnParamChange(kPolarPattern);
    EXPECT_EQ(display->FrameForValue(display->GetValue()), c.frame) << c.pattern;
    EXPECT_EQ(Control(17)->GetValue(), c.pattern);
  }
}

TEST_F(LayoutTest, HostAutomationIsShownSnapped)
{
  vst2::AEffect* effect = plug.GetAEffect();
  effect->setParameter(effect, kPolarPattern, 0.3f);
  // 0.3 lands on 38 / 128 = 0.296875. The display then holds 0.703125, which is frame 90.
  EXPECT_EQ(Control(17)->GetValue(), 0.296875);
  auto* display = dynamic_cast<IBitmapControl*>(Control(27));
  EXPECT_EQ(display->FrameForValue(display->GetValue()), 90);
  effect->setParameter(effect, kOutputGain, 0.5f);
  EXPECT_EQ(Control(13)->GetValue(), 0.5);
  EXPECT_EQ(Control(14)->GetValue(), 0.5);
}

TEST_F(LayoutTest, HostValuesOutsideTheRangeAreShownAtItsEnds)
{
  vst2::AEffect* effect = plug.GetAEffect();
  auto* display = dynamic_cast<IBitmapControl*>(Control(27));
  struct Case
  {
    float pattern, gain;
    double slider, display, handles;
  };
  const Case cases[] = {{-0.1f, -0.1f, 0.0, 1.0, 0.0}, {-1e30f, -1.0f, 0.0, 1.0, 0.0}, {1.5f, 1e30f, 1.0, 0.0, 1.0}};
  for (const Case& c : cases)
  {
    // Both parameters go back to the middle first, so a value that was ignored would show as 0.5
    // and not as an end of the range.
    effect->setParameter(effect, kPolarPattern, 0.5f);
    effect->setParameter(effect, kOutputGain, 0.5f);
    effect->setParameter(effect, kPolarPattern, c.pattern);
    effect->setParameter(effect, kOutputGain, c.gain);
    EXPECT_EQ(Control(17)->GetValue(), c.slider) << c.pattern;
    EXPECT_EQ(display->GetValue(), c.display) << c.pattern;
    EXPECT_EQ(Control(13)->GetValue(), c.handles) << c.gain;
    EXPECT_EQ(Control(14)->GetValue(), c.handles) << c.gain;
    EXPECT_EQ(PatternValue(), c.slider) << c.pattern;
    EXPECT_EQ(GainValue(), -60.0 + 60.0 * c.handles) << c.gain;
  }
}

TEST_F(LayoutTest, StateLoadShowsThePattern)
{
  // A program chunk for pattern 0.25, -12 dB.
  const double record[2] = {0.25, -12.0};
  std::vector<unsigned char> chunk = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  const auto* bytes = reinterpret_cast<const unsigned char*>(record);
  // The two doubles follow the eight leading bytes in the machine's own byte order, 24 bytes in
  // all.
  chunk.insert(chunk.end(), bytes, bytes + sizeof(record));
  vst2::AEffect* effect = plug.GetAEffect();
  ASSERT_EQ(
    effect->dispatcher(effect, vst2::effSetChunk, 1, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data(), 0.0f),
    1);

  auto* display = dynamic_cast<IBitmapControl*>(Control(27));
  EXPECT_EQ(display->FrameForValue(display->GetValue()), 96);
  // 0.25 * 458 is 114.5, cut to 114, so the handle starts at 131.
  EXPECT_EQ(Fader(17)->GetHandleRECT().L, 17 + static_cast<int>(0.25 * 458));
  // -12 dB is (60 - 12) / 60 of the range.
  EXPECT_EQ(Control(13)->GetValue(), 0.8);
  gui->RedrawAll();
  // Pattern 0.25 belongs to button 2, which is control 20.
  const auto lit = Pixels(*Control(20)->GetRECT());
  for (int i = 0; i < 9; ++i)
    if (i != 2)
    {
      EXPECT_NE(Pixels(*Control(18 + i)->GetRECT()), lit) << i;
    }
}

TEST_F(LayoutTest, ProcessingMarksTheMetersAfterEveryBlock)
{
  // Clears the marks left from building the editor, so those found later come from processing.
  gui->RedrawAll();
  IRECT dirty;
  EXPECT_FALSE(gui->IsDirty(&dirty));
  double in1[4] = {0.5, 0.25, 0, 0}, in2[4] = {0.1, 0, 0, 0}, o1[4], o2[4];
  double* ins[2] = {in1, in2};
  double* outs[2] = {o1, o2};
  // The empty block counts too: it must mark the four meters and no other control.
  for (int n : {4, 0})
  {
    plug.ProcessDoubleReplacing(ins, outs, n);
    for (int i = 0; i < gui->NControls(); ++i)
      EXPECT_EQ(Control(i)->IsDirty(), i == 4 || i == 5 || i == 9 || i == 10) << n << " " << i;
    // The next redraw clamps nothing here and draws the bars.
    gui->RedrawDirty();
    EXPECT_FALSE(gui->IsDirty(&dirty));
  }
  // The peak of 0.5 from the first block has to survive the empty one almost unchanged.
  EXPECT_GT(A::peakIn1(plug), 0.49);
}

TEST_F(LayoutTest, ASecondInstanceFindsEveryImageInTheCache)
{
  // The images live in the process-wide cache; a second editor's loads
  // must not decode again, so its bitmaps share the first one's pixels.
  Kalvex second{IPlugInstanceInfo()};
  auto* a = dynamic_cast<IBitmapControl*>(gui->GetControl(27));
  auto* b = dynamic_cast<IBitmapControl*>(second.GetGUI()->GetControl(27));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->GetBitmap()->mData, nullptr);
  // Compares addresses, not contents: equal pixels decoded twice would fail.
  EXPECT_EQ(a->GetBitmap()->mData, b->GetBitmap()->mData);
  EXPECT_EQ(a->GetBitmap()->N, 128);
  // 128 frames in 29184 rows make 228 rows each, the height of the display's rectangle.
  EXPECT_EQ(a->GetBitmap()->H, 29184);
}
