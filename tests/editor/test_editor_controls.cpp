/*
 * Checks the custom controls by what they draw, what they do with the mouse and which virtual
 * operations they replace. The meter tests change a peak value and count the drawn rows on a
 * separate canvas. The mouse tests send events to the editor's dispatch and follow them to
 * parameters, linked controls and printed text. Setting a parameter directly does not stand in for
 * a host change, so those tests call OnParamChange afterwards. Pixel comparisons need a redraw
 * first.
 */
#include "EditorFixture.h"
#include "VirtualSlots.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using A = KalvexTestAccess;

// ---------------------------------------------------------------------------
// Meters

struct MeterTest : EditorFixture
{
  // A meter alone on a black editor of its own, so every bar row is
  // exactly the image row it shows.
  double peak = 0.0;
  IGraphicsOffscreen canvas{&plug, 550, 370};
  IBitmap bar;
  int idx = -1;

  void SetUp() override
  {
    EditorFixture::SetUp();
    bar = canvas.LoadIBitmap(155, "resources/img/verlauf.png", 1);
    ASSERT_EQ(bar.H, 199);
    // The meter gets the address of peak, so a test sets the member and the next redraw picks it
    // up.
    idx = canvas.AttachControl(new IBitmapMeter(&plug, 33, 86, &peak, &bar));
  }

  // Rows of the meter that the bar covered in a full redraw.
  int BarRows()
  {
    canvas.PrepDraw();
    canvas.RedrawAll();
    int rows = 0;
    // Column 40 lies inside the meter and rows 86 to 284 are its full 199. Pixel (300, 300) is
    // outside it and serves as the background colour.
    for (int y = 86; y < 285; ++y)
      if (canvas.GetPixel(40, y) != canvas.GetPixel(300, 300)) ++rows;
    return rows;
  }
};

TEST_F(MeterTest, LevelTable)
{
  struct Row
  {
    double value;
    int bar;
  };
  const Row rows[] = {
    {1.995, 199},   {1.0, 199},     {0.5012, 175}, {0.1, 119},    {0.01, 39},
    {0.004624, 21}, {0.003162, 13}, {0.001, 1},    {0.000316, 0}, {0.0, 0},
  };
  for (const Row& r : rows)
  {
    peak = r.value;
    EXPECT_EQ(BarRows(), r.bar) << r.value;
    // The same table checks the level function without drawing. For 0.01 the level is 1 - 40 /
    // 0.833 / 60 = 0.1997, and times 199 that is 39.7, cut to 39. The argument is limited to
    // DBL_MIN to 1.0 because the meter applies those limits when it draws.
    EXPECT_EQ(static_cast<int>(MeterLevelForPeak(std::max(std::min(r.value, 1.0), DBL_MIN)) * 199), r.bar) << r.value;
  }
}

TEST_F(MeterTest, StoresTheClampedValueBack)
{
  struct Row
  {
    double value, stored;
  };
  const Row rows[] = {
    {1.0, 1.0},
    {2.0, 1.0},
    {INFINITY, 1.0},
    {0.0, 2.2250738585072014e-308},
    {1e-310, 2.2250738585072014e-308},
    {0.5, 0.5},
    {std::nan(""), 2.2250738585072014e-308},
  };
  for (const Row& r : rows)
  {
    peak = r.value;
    // The row count is not needed here; the redraw is what writes the clamped value into peak. NaN
    // has to end at the lower limit, like zero and denormals.
    BarRows();
    EXPECT_EQ(peak, r.stored) << r.value;
  }
}

TEST_F(MeterTest, BreakpointsOfTheInverseTaper)
{
  // At -40 dB and at -50 dB both neighbouring pieces meet.
  EXPECT_EQ(MeterLevelForPeak(0.01), -40.0 / 0.833 / 60.0 + 1.0);
  const double at50 = std::pow(10.0, -50.0 / 20.0);
  EXPECT_NEAR(MeterLevelForPeak(at50), -46.666666666666664 / 0.833 / 60.0 + 1.0, 1e-12);
  // Approaches the breakpoint from both sides, so a jump between the two pieces would show.
  EXPECT_NEAR(MeterLevelForPeak(at50 * (1 + 1e-12)), MeterLevelForPeak(at50 * (1 - 1e-12)), 1e-9);
  // The taper then the meter gives the gain back, -60 to 0 dB.
  for (double g = -59.5; g <= 0.0; g += 0.5)
  {
    // Takes the gain through the parameter and OnParamChange, so the target gain is the plug-in's
    // own. At -30 dB the meter level must come back as 0.5.
    plug.GetParam(kOutputGain)->Set(g);
    Printed([&] { plug.OnParamChange(kOutputGain); });
    EXPECT_NEAR(MeterLevelForPeak(A::targetOutputGain(plug)), g / 60.0 + 1.0, 1e-12) << g;
  }
}

TEST_F(MeterTest, BarShowsTheImageRowsInPlace)
{
  peak = 0.01; // 39 pixels
  EXPECT_EQ(BarRows(), 39);
  // A 39-row bar starts at 285 - 39 = 246 and shows image rows 160 to 198. The image is uncovered
  // from the bottom, neither moved nor scaled.
  for (int y = 246; y < 285; ++y)
    EXPECT_EQ(canvas.GetPixel(33, y), bar.mData->pixels[static_cast<size_t>(y - 86) * bar.W]) << y;
  EXPECT_EQ(canvas.GetPixel(33, 245), canvas.GetPixel(300, 300));
}

// ---------------------------------------------------------------------------
// Mouse through the editor's dispatch

using MouseTest = EditorFixture;

TEST_F(MouseTest, PressOnThePatternDisplayDoesNothing)
{
  IMouseMod left(true);
  const double before = PatternValue();
  gui->OnMouseDown(275, 150, &left);
  gui->OnMouseUp(275, 150, &left);
  EXPECT_EQ(PatternValue(), before);
  // Control 28 lies over the pattern display and takes the press. It has no parameter, so the
  // pattern stays as it was.
  EXPECT_EQ(gui->GetMouseControlIdx(275, 150), 28);
}

TEST_F(MouseTest, GainHandlesFollowThePointerAndEachOther)
{
  IMouseMod left(true);
  plug.GetParam(kOutputGain)->Set(-30.0);
  Printed([&] { plug.OnParamChange(kOutputGain); });

  // A press at the very top would work out above 1 (1 + 7 / 199), so the expected 0 dB also covers
  // the upper limit.
  Printed([&] { gui->OnMouseDown(440, 79, &left); });
  gui->OnMouseUp(440, 79, &left);
  EXPECT_EQ(GainValue(), 0.0);

  Printed([&] { gui->OnMouseDown(450, 185, &left); });
  gui->OnMouseUp(450, 185, &left);
  // The handle is 15 pixels high and centred on the pointer, hence the 7, and 214 - 15 = 199
  // pixels of travel remain. Row 185 gives 1 - 99 / 199 = 0.5025, about -29.85 dB.
  const double v = 1.0 - (185.0 - 79 - 7) / 199;
  EXPECT_DOUBLE_EQ(Control(13)->GetValue(), v);
  // The press was on the left handle; the right one has to follow.
  EXPECT_DOUBLE_EQ(Control(14)->GetValue(), v);
  EXPECT_DOUBLE_EQ(GainValue(), -60.0 + v * 60.0);
}

TEST_F(MouseTest, DoubleClicksRestoreTheDefaults)
{
  IMouseMod left(true);
  Printed([&] { gui->OnMouseDown(300, 330, &left); });
  gui->OnMouseUp(300, 330, &left);
  Printed([&] { gui->OnMouseDown(510, 250, &left); });
  gui->OnMouseUp(510, 250, &left);
  // Both values must have left their defaults, or the double clicks below would prove nothing.
  ASSERT_NE(PatternValue(), 0.0);
  ASSERT_NE(GainValue(), 0.0);
  Printed([&] { gui->OnMouseDblClick(300, 330, &left); });
  Printed([&] { gui->OnMouseDblClick(510, 250, &left); });
  EXPECT_EQ(PatternValue(), 0.0);
  EXPECT_EQ(GainValue(), 0.0);
}

TEST_F(MouseTest, PatternButtonsSelectWithEitherButton)
{
  IMouseMod left(true), right(false, true), shiftRight(false, true, true);
  struct Case
  {
    int button;
    IMouseMod* mod;
    double value;
    const char* line;
  };
  // The values are button / 8. Button 8 comes twice in a row: choosing the current pattern again
  // must still print its line and mark the buttons.
  const Case cases[] = {
    {6, &left, 0.75, "0.750000\n"}, {2, &right, 0.25, "0.250000\n"}, {8, &shiftRight, 1.0, "1.000000\n"},
    {8, &left, 1.0, "1.000000\n"},  {0, &left, 0.0, "0.000000\n"},
  };
  for (const Case& c : cases)
  {
    const int x = 39 + 57 * c.button + 5;
    EXPECT_EQ(Printed([&] { gui->OnMouseDown(x, 357, c.mod); }), c.line);
    gui->OnMouseUp(x, 357, c.mod);
    EXPECT_EQ(PatternValue(), c.value);
    EXPECT_EQ(Control(17)->GetValue(), c.value);
    // All nine are marked, since a selection changes the look of the old button as well as the new
    // one.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Control(18 + i)->IsDirty());
    gui->RedrawAll();
  }
}

TEST_F(MouseTest, DoubleClickOnAPatternButtonSelectsOnce)
{
  IMouseMod left(true);
  const int x = 39 + 57 * 4 + 3;
  // Sends the full event order of a double click. One printed line means that the second press
  // selected nothing.
  const std::string out = Printed([&] {
    gui->OnMouseDown(x, 358, &left);
    gui->OnMouseUp(x, 358, &left);
    gui->OnMouseDblClick(x, 358, &left);
    gui->OnMouseUp(x, 358, &left);
  });
  EXPECT_EQ(out, "0.500000\n");
  EXPECT_EQ(PatternValue(), 0.5);
  EXPECT_EQ(A::targetBackGain(plug), -1.0);
}

TEST_F(MouseTest, HoverLightsAButtonUntilThePointerLeaves)
{
  IMouseMod none;
  gui->RedrawAll();
  // Pattern 0 is current, so button 18 gives the lit reference and button 21 the unlit one. Both
  // are taken before the pointer moves.
  const auto unlit = Pixels(*Control(21)->GetRECT());
  const auto lit = Pixels(*Control(18)->GetRECT());

  gui->OnMouseOver(39 + 57 * 3 + 2, 357, &none);
  EXPECT_TRUE(Control(21)->IsDirty());
  gui->RedrawDirty();
  EXPECT_EQ(Pixels(*Control(21)->GetRECT()), lit);
  EXPECT_TRUE(Control(21)->IsDirty()); // drawn once more in the next pass
  gui->RedrawDirty();
  EXPECT_FALSE(Control(21)->IsDirty());

  gui->OnMouseOver(200, 200, &none); // onto the grid
  gui->RedrawDirty();
  EXPECT_EQ(Pixels(*Control(21)->GetRECT()), unlit);

  // The current pattern's button stays lit when the pointer leaves it.
  gui->OnMouseOver(39 + 2, 357, &none);
  gui->RedrawDirty();
  gui->OnMouseOver(200, 200, &none);
  gui->RedrawDirty();
  // A hovered button can stay marked for one more pass, so a second pass makes sure the look has
  // settled.
  gui->RedrawDirty();
  EXPECT_EQ(Pixels(*Control(18)->GetRECT()), lit);
}

TEST_F(MouseTest, InfoButtonOpensTheProductPageOnce)
{
  IMouseMod right(false, true);
  // A pattern other than the default makes it visible if the press changes or resets it.
  plug.GetParam(kPolarPattern)->Set(0.375);
  plug.OnParamChange(kPolarPattern);
  const std::string out = Printed([&] {
    gui->OnMouseDown(513, 17, &right);
    gui->OnMouseUp(513, 17, &right);
  });
  ASSERT_EQ(gui->OpenedURLs().size(), 1u);
  EXPECT_EQ(gui->OpenedURLs()[0], "http://www.ombrel.example/plp?p=Quorventa?v=1");
  EXPECT_EQ(out, "");
  EXPECT_EQ(PatternValue(), 0.375);
  EXPECT_EQ(GainValue(), 0.0);

  // The bottom-right corner lies outside; a double click opens nothing more.
  IMouseMod left(true);
  gui->OnMouseDown(533, 34, &left);
  gui->OnMouseUp(533, 34, &left);
  gui->OnMouseDblClick(520, 20, &left);
  EXPECT_EQ(gui->OpenedURLs().size(), 1u);
}

// ---------------------------------------------------------------------------
// Virtual operations

TEST_F(EditorFixture, CustomControlsOverrideOnlyTheirOwnSlots)
{
  using slots::SlotOf;
  // A plain control supplies the table entries that the custom controls are compared with.
  const IControl base(&plug, IRECT());
  const std::ptrdiff_t mouseDown = SlotOf(&IControl::OnMouseDown), over = SlotOf(&IControl::OnMouseOver),
                       out = SlotOf(&IControl::OnMouseOut), draw = SlotOf(&IControl::Draw),
                       last = SlotOf(&IControl::SetAuxParamValueFromPlug);
  const IControl* button = Control(A::patternButtonControls(plug)[0]);
  const IControl* meter = Control(A::meterControls(plug)[0]);
  const IControl* info = nullptr;
  for (int i = 0; i < gui->NControls(); ++i)
    if (dynamic_cast<IInfoButton*>(Control(i))) info = Control(i);
  ASSERT_NE(dynamic_cast<const IPatternSelect*>(button), nullptr);
  ASSERT_NE(dynamic_cast<const IBitmapMeter*>(meter), nullptr);
  ASSERT_NE(info, nullptr);

  struct Case
  {
    const char* what;
    const IControl* control;
    std::vector<std::ptrdiff_t> own;
  };
  const Case cases[] = {
    {"pattern button", button, {mouseDown, over, out, draw}},
    {"information button", info, {mouseDown, over, out, draw}},
    {"meter", meter, {draw}},
  };
  for (const Case& c : cases)
    for (std::ptrdiff_t slot = 2; slot <= last; ++slot)
    {
      const bool own = std::find(c.own.begin(), c.own.end(), slot) != c.own.end();
      // Compares two truths, so it fails both when an expected override is missing and when an
      // operation outside the list is overridden.
      EXPECT_EQ(slots::Entry(c.control, slot) != slots::Entry(&base, slot), own) << c.what << ", slot " << slot;
    }
}
