// The control base, the image control's frame choice and the fader.
#include "GraphicsTestSupport.h"
#include "VirtualSlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gfxtest;

namespace
{
// A bound or unbound control over x 10 to 29 and y 20 to 24. Set writes the value directly, with
// no clamp, no dirty mark and no word to the plug-in, so tests can start from values that SetDirty
// would not leave in place.
struct PlainControl : IControl
{
  PlainControl(IPlugBase* plug, int paramIdx = -1) : IControl(plug, IRECT(10, 20, 30, 25), paramIdx) {}
  void Set(double v) { mValue = v; }
};
} // namespace

TEST(Control, Defaults)
{
  RecordingPlug plug;
  PlainControl c(&plug);
  EXPECT_EQ(c.GetValue(), 0.0);
  // -1 lies outside the 0 to 1 range and stands for no default yet. The first value from the
  // plug-in replaces it, and until then a double click leaves the value alone.
  EXPECT_EQ(c.GetDefaultValue(), -1.0);
  EXPECT_EQ(c.GetClampLo(), 0.0);
  EXPECT_EQ(c.GetClampHi(), 1.0);
  EXPECT_EQ(c.ParamIdx(), -1);
  EXPECT_TRUE(c.IsDirty());
  EXPECT_FALSE(c.GetRedraw());
  EXPECT_FALSE(c.IsHidden());
  EXPECT_FALSE(c.IsGrayed());
  EXPECT_EQ(c.GetBlend()->mMethod, IChannelBlend::kBlendNone);
  EXPECT_EQ(c.GetBlend()->mWeight, 1.0f);
  EXPECT_EQ(*c.GetTargetRECT(), *c.GetRECT());
  const IText* t = c.GetText();
  EXPECT_STREQ(t->mFont, "Verdana");
  EXPECT_EQ(t->mSize, 12);
  EXPECT_EQ(t->mColor, IColor(255, 0, 0, 0));
  EXPECT_EQ(t->mTextEntryBGColor, IColor(255, 255, 255, 255));
  EXPECT_EQ(t->mTextEntryFGColor, IColor(255, 0, 0, 0));
}

TEST(Control, VirtualOperationsInTheirSlotOrder)
{
  using slots::SlotOf;
  // The list must follow the expected order of the virtual functions, because each entry is
  // compared with its index plus 2. The last one, at index 19, is expected in slot 21. A virtual
  // added or moved within this sequence shifts the entries after it.
  const std::ptrdiff_t order[] = {
    SlotOf(&IControl::OnMouseDown),
    SlotOf(&IControl::OnMouseUp),
    SlotOf(&IControl::OnMouseDrag),
    SlotOf(&IControl::OnMouseDblClick),
    SlotOf(&IControl::OnMouseWheel),
    SlotOf(&IControl::OnKeyDown),
    SlotOf(&IControl::OnMouseOver),
    SlotOf(&IControl::OnMouseOut),
    SlotOf(&IControl::Draw),
    SlotOf(&IControl::SetValueFromPlug),
    SlotOf(&IControl::SetValueFromUserInput),
    SlotOf(&IControl::TextFromTextEntry),
    SlotOf(&IControl::Hide),
    SlotOf(&IControl::GrayOut),
    SlotOf(&IControl::IsHit),
    SlotOf(&IControl::SetDirty),
    SlotOf(&IControl::SetClean),
    SlotOf(&IControl::IsDirty),
    SlotOf(&IControl::OnGUIIdle),
    SlotOf(&IControl::SetAuxParamValueFromPlug),
  };
  // Slots 0 and 1 are the destructor's.
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(order[i], static_cast<std::ptrdiff_t>(i) + 2) << i;
}

TEST(Control, AuxiliaryParametersFollowThePlugInSide)
{
  RecordingPlug plug;
  IGraphics g(&plug, 100, 100);
  auto* c = new PlainControl(&plug, 0);
  // Places in the list and parameter numbers are crossed on purpose: place 0 follows parameter 1
  // and place 1 follows parameter 0. A mix-up of the two indices would then show below.
  c->AddAuxParam(1);
  c->AddAuxParam(0);
  g.AttachControl(c);
  ASSERT_EQ(c->NAuxParams(), 2);
  EXPECT_EQ(c->GetAuxParam(0)->mParamIdx, 1);
  EXPECT_EQ(c->GetAuxParam(2), nullptr);
  EXPECT_EQ(c->GetAuxParam(-1), nullptr);

  c->SetClean();
  // Parameter 1 reaches auxiliary place 0 alone. The control's own value stays at 0, yet the
  // control must become dirty, since its picture may depend on the auxiliary value.
  g.SetParameterFromPlug(1, 0.25, true);
  EXPECT_EQ(c->GetAuxParam(0)->mValue.load(), 0.25);
  EXPECT_EQ(c->GetAuxParam(1)->mValue.load(), 0.0);
  EXPECT_EQ(c->GetValue(), 0.0);
  EXPECT_TRUE(c->IsDirty());

  // Its own parameter and the auxiliary one that follows it take the value.
  c->SetClean();
  g.SetParameterFromPlug(0, 0.75, true);
  EXPECT_EQ(c->GetValue(), 0.75);
  EXPECT_EQ(c->GetAuxParam(1)->mValue.load(), 0.75);

  // The same value again marks nothing; a place outside the list is ignored.
  c->SetClean();
  // Place 0 has held 0.25 since the first call above, so this is no change. Places 2 and -1 lie
  // just outside the list of two.
  c->SetAuxParamValueFromPlug(0, 0.25);
  c->SetAuxParamValueFromPlug(2, 0.5);
  c->SetAuxParamValueFromPlug(-1, 0.5);
  EXPECT_FALSE(c->IsDirty());
  EXPECT_TRUE(plug.log.empty()) << "nothing is handed on to the plug-in";
}

TEST(Control, IsHitTakesLeftAndTopButNotRightAndBottom)
{
  RecordingPlug plug;
  PlainControl c(&plug);
  // The rectangle is 10, 20, 30, 25, with right and bottom exclusive: 29, 24 is the last pixel
  // inside, while x 30 and y 25 are already outside.
  const struct
  {
    int x, y;
    bool hit;
  } cases[] = {{10, 20, true}, {29, 24, true}, {30, 20, false}, {10, 25, false}, {9, 22, false}, {15, 19, false}};
  for (const auto& k : cases) EXPECT_EQ(c.IsHit(k.x, k.y), k.hit) << k.x << "," << k.y;
}

TEST(Control, SetDirtyClampsAndPushesOnlyForABoundControlWithTrue)
{
  struct Case
  {
    int paramIdx;
    bool push;
    double value, expected;
    bool informs;
  };
  // The value is clamped in every case, but the plug-in hears of it only with a parameter of 0 or
  // more and push set. NaN ends at 0, which needs care in a clamp because comparisons with NaN are
  // false.
  const Case cases[] = {
    {-1, true, 1.5, 1.0, false},
    {-1, false, -0.5, 0.0, false},
    {0, false, 1.5, 1.0, false},
    {0, true, 1.5, 1.0, true},
    {0, true, 0.25, 0.25, true},
    {1, true, -2.0, 0.0, true},
    {-1, true, std::numeric_limits<double>::quiet_NaN(), 0.0, false},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(testing::Message() << "param " << k.paramIdx << " push " << k.push << " value " << k.value);
    RecordingPlug plug;
    PlainControl c(&plug, k.paramIdx);
    // A new control is already dirty, so without this the check after SetDirty would pass whatever
    // SetDirty did.
    c.SetClean();
    c.Set(k.value);
    c.SetDirty(k.push);
    EXPECT_TRUE(c.IsDirty());
    EXPECT_EQ(c.GetValue(), k.expected);
    if (k.informs)
    {
      // The order matters too: the parameter is informed first and its change reported second. The
      // value handed on is the clamped one, so 1.5 arrives as 1.
      ASSERT_EQ(plug.log, (std::vector<std::string>{"inform " + std::to_string(k.paramIdx),
                                                    "change " + std::to_string(k.paramIdx)}));
      EXPECT_EQ(plug.informed[0], k.expected);
      EXPECT_EQ(plug.GetParam(k.paramIdx)->GetNormalized(), k.expected);
    }
    else
    {
      EXPECT_TRUE(plug.log.empty());
    }
  }
}

TEST(Control, FirstValueFromThePlugBecomesTheDefault)
{
  RecordingPlug plug;
  PlainControl c(&plug, 0);
  c.SetClean();
  c.SetValueFromPlug(0.0); // equal to the current value: not dirty, but the default
  EXPECT_FALSE(c.IsDirty());
  EXPECT_EQ(c.GetDefaultValue(), 0.0);
  // The default was taken by the call with 0, so this later value changes what is shown and leaves
  // the default at 0.
  c.SetValueFromPlug(0.7);
  EXPECT_TRUE(c.IsDirty());
  EXPECT_EQ(c.GetValue(), 0.7);
  EXPECT_EQ(c.GetDefaultValue(), 0.0);
  EXPECT_TRUE(plug.log.empty()); // never handed back to the plug-in

  c.SetValueFromPlug(3.0); // clamped by the mark
  EXPECT_EQ(c.GetValue(), 1.0);
}

TEST(Control, DoubleClickRestoresTheDefaultOnlyWhenThereIsOne)
{
  RecordingPlug plug;
  PlainControl unbound(&plug);
  unbound.Set(0.4);
  IMouseMod mod(true);
  // The default is still -1 here, so the click must not write it or clamp it to 0; the 0.4 stays.
  unbound.OnMouseDblClick(0, 0, &mod);
  EXPECT_EQ(unbound.GetValue(), 0.4);

  PlainControl bound(&plug, 0);
  // This first value becomes the default of 0.9. The direct Set that follows moves the value away
  // without touching the default, which gives the double click something to restore.
  bound.SetValueFromPlug(0.9);
  bound.Set(0.1);
  bound.OnMouseDblClick(0, 0, &mod);
  EXPECT_EQ(bound.GetValue(), 0.9);
  EXPECT_EQ(plug.GetParam(0)->GetNormalized(), 0.9);
  EXPECT_EQ(plug.log, (std::vector<std::string>{"inform 0", "change 0"}));
}

TEST(Control, AttachGraphicsSetsBoundControlsFromTheirParameters)
{
  RecordingPlug plug;
  plug.GetParam(0)->Set(0.25);
  // -15 normalises to 0.75 and -30, further down, to 0.5, while the fixture below has 0 at 1.
  plug.GetParam(1)->Set(-15.0);
  auto* g = new IGraphicsOffscreen(&plug, 40, 40);
  auto* level = new PlainControl(&plug, 0);
  auto* gain = new PlainControl(&plug, 1);
  auto* none = new PlainControl(&plug, -1);
  g->AttachControl(level);
  g->AttachControl(gain);
  g->AttachControl(none);
  // The controls are attached first because this call sets each bound one from its parameter. For
  // a fresh control that first value also becomes the default. The unbound one keeps -1.
  plug.AttachGraphics(g);
  EXPECT_EQ(plug.GetGUI(), g);
  EXPECT_EQ(level->GetValue(), 0.25);
  EXPECT_EQ(level->GetDefaultValue(), 0.25);
  EXPECT_EQ(gain->GetValue(), 0.75);
  EXPECT_EQ(gain->GetDefaultValue(), 0.75);
  EXPECT_EQ(none->GetDefaultValue(), -1.0);
  EXPECT_EQ(g->GetBits(), nullptr); // no picture until the editor draws
  EXPECT_TRUE(plug.log.empty());

  // A loaded state: the controls follow, the defaults stay.
  plug.GetParam(0)->Set(0.5);
  plug.RedrawParamControls();
  EXPECT_EQ(level->GetValue(), 0.5);
  EXPECT_EQ(level->GetDefaultValue(), 0.25);
  // With false as the last argument the value is in the parameter's own units and is normalised on
  // the way, -30 to 0.5. The auxiliary test passes true with values that are already normalised.
  g->SetParameterFromPlug(1, -30.0, false);
  EXPECT_EQ(gain->GetValue(), 0.5);
}

TEST(BitmapControl, FrameForValue)
{
  RecordingPlug plug;
  // 256 rows hold 128 frames of two rows each.
  auto strip = SolidImage(4, 128 * 2, RGBA(0, 0, 0));
  IBitmap rec = Record(strip.get(), 128);
  IBitmapControl c(&plug, 0, 0, -1, &rec);
  // The frame is 1 plus v times 127, rounded, and held within 1 to 128. For 0.75 that is 95.25, so
  // 95 and frame 96; for 0.5 it is 63.5, which rounds up to 64 and gives frame 65. The values of
  // 1e300 need the limit applied before any conversion to int, as no int can hold them.
  const struct
  {
    double v;
    int frame;
  } cases[] = {{0.0, 1},       {1.0, 128},     {0.75, 96}, {0.5, 65},  {0.25, 33},   {1.0 - 0.296875, 90},
               {0.6 / 127, 2}, {0.4 / 127, 1}, {-0.2, 1},  {1.7, 128}, {1e300, 128}, {-1e300, 1}};
  for (const auto& k : cases) EXPECT_EQ(c.FrameForValue(k.v), k.frame) << k.v;

  IBitmap one = Record(strip.get(), 1);
  // With one frame there is nothing to choose, so a value of 0.9 also gives frame 1.
  IBitmapControl single(&plug, 0, 0, -1, &one);
  EXPECT_EQ(single.FrameForValue(0.9), 1);
}

namespace
{
// The editor's three faders: the two gain handles and the pattern slider.
struct Faders : testing::Test
{
  // Builds the editor anew for each test. The vertical fader drives parameter 1 and has 214 - 15 =
  // 199 pixels of travel; the horizontal one drives parameter 0 and has 516 - 58 = 458. The tests'
  // expected values are fractions of these two numbers.
  void SetUp() override
  {
    g = new IGraphicsOffscreen(&plug, 550, 370);
    IBitmap left = Record(handle15.get()), slider = Record(handle48.get());
    vertical = new IFaderControl(&plug, 429, 79, 214, 1, &left, IFaderControl::kVertical, false);
    horizontal = new IFaderControl(&plug, 17, 305, 516, 0, &slider, IFaderControl::kHorizontal, false);
    g->AttachControl(vertical);
    g->AttachControl(horizontal);
    // This must come before AttachGraphics, whose first push becomes the default that the double
    // click test returns to.
    plug.GetParam(1)->Set(0.0); // 0 dB: normalised 1
    plug.AttachGraphics(g);
    // The tests look at entries they cause themselves, so the log starts empty.
    plug.log.clear();
  }
  RecordingPlug plug;
  std::unique_ptr<IBitmapData> handle15 = SolidImage(33, 15, RGBA(250, 0, 0));
  std::unique_ptr<IBitmapData> handle48 = SolidImage(58, 48, RGBA(0, 250, 0));
  IGraphicsOffscreen* g = nullptr;
  IFaderControl* vertical = nullptr;
  IFaderControl* horizontal = nullptr;
};
} // namespace

TEST_F(Faders, Rectangles)
{
  // The handle image gives the width and the track length the height: 429 + 33 = 462 and 79 + 214
  // = 293. The horizontal fader swaps the two roles.
  EXPECT_EQ(*vertical->GetRECT(), IRECT(429, 79, 462, 293));
  EXPECT_EQ(*horizontal->GetRECT(), IRECT(17, 305, 533, 353));
  EXPECT_EQ(vertical->GetDefaultValue(), 1.0);
  EXPECT_EQ(horizontal->GetDefaultValue(), 0.0);
}

TEST_F(Faders, HandlePlacement)
{
  // The vertical top is 79 plus (1 - v) times 199 and the horizontal left is 17 plus v times 458,
  // both with the fraction cut off. At 0.5 that is 99.5, so 99, and exactly 229. At 0.999 the
  // vertical handle has not yet left the top, while the horizontal one is one pixel short of its
  // end.
  const struct
  {
    double v;
    int top, left;
  } cases[] = {
    {1.0, 79, 475}, {0.0, 278, 17}, {0.5, 79 + 99, 17 + 229}, {0.25, 79 + 149, 17 + 114}, {0.999, 79, 17 + 457}};
  for (const auto& k : cases)
  {
    EXPECT_EQ(vertical->GetHandleRECT(k.v), IRECT(429, k.top, 462, k.top + 15)) << k.v;
    EXPECT_EQ(horizontal->GetHandleRECT(k.v), IRECT(k.left, 305, k.left + 58, 353)) << k.v;
  }
}

TEST_F(Faders, PressAndDragSnapTheHandleMiddleToThePointer)
{
  IMouseMod left(true);
  // Half of the 15 pixel handle counts as 7, so y 86 is the top of the travel and gives 1. At 185
  // the pointer is 99 pixels below that, hence 1 - 99/199. The cases at 79 and 292 lie beyond the
  // travel and are held at its ends.
  const struct
  {
    int y;
    double v;
  } vcases[] = {{79, 1.0}, {86, 1.0}, {185, 1.0 - 99.0 / 199.0}, {285, 0.0}, {292, 0.0}, {100, 1.0 - 14.0 / 199.0}};
  for (const auto& k : vcases)
  {
    // Cleared for each case, so that every press has to inform the plug-in exactly once.
    plug.informed.clear();
    vertical->OnMouseDown(440, k.y, &left);
    EXPECT_DOUBLE_EQ(vertical->GetValue(), k.v) << k.y;
    ASSERT_EQ(plug.informed.size(), 1u);
    EXPECT_EQ(plug.informed[0], vertical->GetValue());
  }
  EXPECT_NEAR(1.0 - 99.0 / 199.0, 0.5025, 1e-4);

  // Half the handle is 29, so the travel starts at 17 + 29 = 46 and ends at 504, 458 pixels on.
  const struct
  {
    int x;
    double v;
  } hcases[] = {{46, 0.0}, {17, 0.0}, {504, 1.0}, {532, 1.0}, {46 + 229, 0.5}, {46 + 57, 57.0 / 458.0}};
  for (const auto& k : hcases)
  {
    // The deltas of 1 and 0 are the same for each case, so the differing results have to come from
    // the pointer's position and not from adding up movement.
    horizontal->OnMouseDrag(k.x, 330, 1, 0, &left);
    EXPECT_DOUBLE_EQ(horizontal->GetValue(), k.v) << k.x;
  }
  EXPECT_EQ(plug.GetParam(0)->GetNormalized(), horizontal->GetValue());
}

TEST_F(Faders, WheelSteps)
{
  // One wheel step is 0.01, and 0.001 with the third or the fourth flag of IMouseMod set. Steps
  // multiply, so 3 gives 0.03. The last two cases would pass the ends of the range and are clamped
  // to 1 and 0.
  const struct
  {
    IMouseMod mod;
    int d;
    double start, expected;
  } cases[] = {
    {IMouseMod(false), 1, 0.5, 0.51},
    {IMouseMod(false), -1, 0.5, 0.49},
    {IMouseMod(false), 3, 0.5, 0.53},
    {IMouseMod(false, false, true), 1, 0.5, 0.501},
    {IMouseMod(false, false, false, true), -1, 0.5, 0.499},
    {IMouseMod(false), 1, 0.995, 1.0},
    {IMouseMod(false), -1, 0.004, 0.0},
  };
  // A copy, because the cases are const and the handler is given a pointer to a modifier that is
  // not.
  for (auto k : cases)
  {
    horizontal->SetValueFromPlug(k.start);
    plug.informed.clear();
    horizontal->OnMouseWheel(100, 330, &k.mod, k.d);
    EXPECT_DOUBLE_EQ(horizontal->GetValue(), k.expected) << k.start << " " << k.d;
    ASSERT_EQ(plug.informed.size(), 1u);
  }
}

TEST_F(Faders, DoubleClickReturnsToTheFirstValueFromThePlug)
{
  IMouseMod left(true);
  vertical->OnMouseDown(440, 200, &left);
  horizontal->OnMouseDown(300, 330, &left);
  // Makes sure the presses moved both handles; otherwise the double clicks would have nothing to
  // undo.
  ASSERT_NE(vertical->GetValue(), 1.0);
  ASSERT_NE(horizontal->GetValue(), 0.0);
  vertical->OnMouseDblClick(440, 200, &left);
  horizontal->OnMouseDblClick(300, 330, &left);
  EXPECT_EQ(vertical->GetValue(), 1.0);
  EXPECT_EQ(horizontal->GetValue(), 0.0);
  EXPECT_EQ(plug.GetParam(1)->Value(), 0.0);
  EXPECT_EQ(plug.GetParam(0)->Value(), 0.0);
}

TEST_F(Faders, RightClickChangesNothing)
{
  IMouseMod right(false, true);
  vertical->OnMouseDown(440, 200, &right);
  EXPECT_EQ(vertical->GetValue(), 1.0);
  EXPECT_TRUE(plug.informed.empty());
}

TEST_F(Faders, HandleIsDrawnWhereItsValuePutsIt)
{
  // At 0.5 the handle covers rows 178 to 192 and columns 429 to 461. The checks take two opposite
  // corners and the rows just above and below, which must still be black.
  vertical->SetValueFromPlug(0.5);
  g->RedrawAll();
  EXPECT_EQ(g->GetPixel(429, 178), RGBA(250, 0, 0));
  EXPECT_EQ(g->GetPixel(461, 192), RGBA(250, 0, 0));
  EXPECT_EQ(g->GetPixel(429, 177), RGBA(0, 0, 0));
  EXPECT_EQ(g->GetPixel(429, 193), RGBA(0, 0, 0));
  EXPECT_EQ(g->GetPixel(17, 305), RGBA(0, 250, 0));
}

TEST(Fader, OnlyHandleTakesTheMouseOnTheHandle)
{
  RecordingPlug plug;
  auto img = SolidImage(10, 10, RGBA(0, 0, 0));
  IBitmap rec = Record(img.get());
  IFaderControl f(&plug, 0, 0, 100, 0, &rec, IFaderControl::kVertical, true);
  // At value 1 the handle covers y 0 to 9 of the 100 pixel track, so a point at y 50 is on the
  // track but off the handle.
  f.SetValueFromPlug(1.0);
  EXPECT_TRUE(f.IsHit(5, 5));
  EXPECT_FALSE(f.IsHit(5, 50));
  IFaderControl whole(&plug, 0, 0, 100, 0, &rec, IFaderControl::kVertical, false);
  EXPECT_TRUE(whole.IsHit(5, 50));
}

TEST(Fader, HandleAsLongAsTheTrackStaysPut)
{
  // No travel: no division by zero, the value stays.
  RecordingPlug plug;
  auto img = SolidImage(10, 10, RGBA(0, 0, 0));
  IBitmap rec = Record(img.get());
  // The track and the handle are both 10 long, which leaves a travel of 0 to divide by.
  IFaderControl f(&plug, 0, 0, 10, 0, &rec, IFaderControl::kVertical);
  f.SetValueFromPlug(0.3);
  IMouseMod left(true);
  f.OnMouseDown(5, 2, &left);
  EXPECT_EQ(f.GetValue(), 0.3);
  EXPECT_EQ(f.GetHandleRECT(), IRECT(0, 0, 10, 10));
}

TEST(Fader, ValueSeenBeforeItsClampKeepsTheHandleOnTheTrack)
{
  // A host thread's SetValueFromPlug stores the value before SetDirty
  // clamps it; an editor drawing in between must still put the handle at
  // an end of the track, even for a value no int can hold.
  struct RawFader : IFaderControl
  {
    using IFaderControl::IFaderControl;
    // Leaves the fader in the state between the store and the clamp.
    void Store(double v) { mValue.store(v); }
  };
  RecordingPlug plug;
  auto img = SolidImage(33, 15, RGBA(0, 0, 0));
  IBitmap rec = Record(img.get());
  RawFader f(&plug, 429, 79, 214, 1, &rec, IFaderControl::kVertical);
  // Unclamped, 2.0 would put the top at 79 - 199 = -120 and -0.5 would put it at 377. For the huge
  // values the limit has to come before the conversion, since turning a double that is out of
  // range into an int is undefined in C++.
  const struct
  {
    double v;
    int top;
  } cases[] = {{2.0, 79}, {1e30, 79}, {3.4e38, 79}, {-0.5, 278}, {-1e30, 278}};
  for (const auto& k : cases)
  {
    f.Store(k.v);
    EXPECT_EQ(f.GetHandleRECT(), IRECT(429, k.top, 462, k.top + 15)) << k.v;
  }
}
