// Mouse dispatch: which control gets an event, host edits around presses,
// mouse-over and mouse-out.
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace gfxtest;
using Log = std::vector<std::string>;

namespace
{
// bg covers everything; a and b overlap in 20..30; c lies inside b; p is bound.
struct Mouse : testing::Test
{
  // Attach order gives the indices the tests use: bg 0, a 1, b 2, c 3, p 4. A control added in
  // between shifts the later numbers and breaks the expected values.
  void SetUp() override
  {
    g = new IGraphicsOffscreen(&plug, 100, 100);
    g->AttachControl(new LogControl(&plug, IRECT(0, 0, 100, 100), "bg", &log));
    g->AttachControl(new LogControl(&plug, IRECT(0, 0, 30, 30), "a", &log));
    g->AttachControl(new LogControl(&plug, IRECT(20, 20, 50, 50), "b", &log));
    g->AttachControl(new LogControl(&plug, IRECT(40, 40, 45, 45), "c", &log));
    // The trailing 1 binds p to parameter 1, which is why its edits show up as "begin 1" and "end
    // 1". The other four name no parameter.
    g->AttachControl(new LogControl(&plug, IRECT(60, 60, 80, 80), "p", &log, 1));
    plug.AttachGraphics(g);
    // Drops whatever attaching may have logged, so that a test compares only the host calls it
    // caused itself.
    plug.log.clear();
  }
  IControl* C(int i) { return g->GetControl(i); }
  RecordingPlug plug;
  Log log;
  IGraphicsOffscreen* g = nullptr;
  IMouseMod left{true};
};
} // namespace

TEST_F(Mouse, HighestIndexUnderThePointerWins)
{
  // Left and top edges belong to a control, right and bottom edges do not: 60,60 hits p, but 45,45
  // is already outside c (40 to 45) and falls to b, and 50,50 falls through b to bg. Outside bg
  // the answer is -1.
  const struct
  {
    int x, y, idx;
  } cases[] = {{5, 5, 1},   {25, 25, 2},   {42, 42, 3}, {45, 45, 2}, {50, 50, 0},
               {99, 99, 0}, {100, 50, -1}, {-1, 5, -1}, {60, 60, 4}};
  for (const auto& k : cases) EXPECT_EQ(g->GetMouseControlIdx(k.x, k.y), k.idx) << k.x << "," << k.y;
}

TEST_F(Mouse, HiddenAndGreyedControlsAreSkipped)
{
  C(3)->Hide(true);
  EXPECT_EQ(g->GetMouseControlIdx(42, 42), 2);
  // With c hidden and b greyed, 42,42 falls to bg and not to a, because a ends at 30. At 25,25 a
  // is next in line.
  C(2)->GrayOut(true);
  EXPECT_EQ(g->GetMouseControlIdx(42, 42), 0);
  EXPECT_EQ(g->GetMouseControlIdx(25, 25), 1);
  g->OnMouseDown(42, 42, &left);
  EXPECT_EQ(log, (Log{"bg down 42,42"}));
  C(3)->Hide(false);
  EXPECT_EQ(g->GetMouseControlIdx(42, 42), 3);
}

TEST_F(Mouse, PressDragReleaseGoToThePressedControl)
{
  // The press captures c, so the drags and the release reach it although 90,5 and 5,5 lie outside
  // its rectangle.
  g->OnMouseDown(42, 42, &left);
  g->OnMouseDrag(90, 5, &left); // over bg and then a
  g->OnMouseDrag(90, 5, &left); // no movement, no drag
  g->OnMouseDrag(5, 5, &left);
  g->OnMouseUp(5, 5, &left);
  g->OnMouseDrag(6, 6, &left); // nothing pressed any more
  EXPECT_EQ(log, (Log{"c down 42,42", "c drag 90,5", "c drag 5,5", "c up 5,5"}));
  EXPECT_TRUE(plug.log.empty()); // unbound: no host edit
}

TEST_F(Mouse, DoubleClickAndWheelGoToTheControlUnderThePointer)
{
  g->OnMouseDblClick(25, 25, &left);
  g->OnMouseUp(25, 25, &left);
  g->OnMouseWheel(5, 5, &left, 1);
  // x = 200 is beyond bg, so this turn of the wheel leaves no entry in the log.
  g->OnMouseWheel(200, 5, &left, 1);
  EXPECT_EQ(log, (Log{"b dbl 25,25", "b up 25,25", "a wheel 5,5"}));
}

TEST_F(Mouse, PressOnABoundControlIsAHostEdit)
{
  g->OnMouseDown(70, 70, &left);
  EXPECT_EQ(plug.log, (Log{"begin 1"}));
  g->OnMouseDrag(75, 75, &left);
  g->OnMouseUp(75, 75, &left);
  EXPECT_EQ(plug.log, (Log{"begin 1", "end 1"}));
  EXPECT_EQ(log, (Log{"p down 70,70", "p drag 75,75", "p up 75,75"}));

  // A second press without a release closes the first edit.
  plug.log.clear();
  // The expected log has "end 1" before the second "begin 1", so edits do not nest and the single
  // release closes only the second one.
  g->OnMouseDown(70, 70, &left);
  g->OnMouseDown(70, 70, &left);
  g->OnMouseUp(70, 70, &left);
  EXPECT_EQ(plug.log, (Log{"begin 1", "end 1", "begin 1", "end 1"}));
}

TEST_F(Mouse, FaderPressIsBracketedByTheHostEdit)
{
  auto img = SolidImage(10, 10, RGBA(0, 0, 0));
  IBitmap rec = Record(img.get());
  g->AttachControl(new IFaderControl(&plug, 85, 0, 100, 0, &rec));
  // The handle is 10 high on a fader of 100, so it travels 90. A pointer at y = 60 puts the
  // handle's top at 60 - 5 = 55, which gives 1 - 55/90, about 0.389. Press and drag each set the
  // value inside the one edit.
  g->OnMouseDown(90, 50, &left);
  g->OnMouseDrag(90, 60, &left);
  g->OnMouseUp(90, 60, &left);
  EXPECT_EQ(plug.log, (Log{"begin 0", "inform 0", "change 0", "inform 0", "change 0", "end 0"}));
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 1.0 - 55.0 / 90.0);
}

TEST_F(Mouse, MouseOverIsOffUntilSwitchedOn)
{
  EXPECT_FALSE(g->CanHandleMouseOver());
  EXPECT_FALSE(g->OnMouseOver(5, 5, &left));
  EXPECT_TRUE(log.empty());
}

TEST_F(Mouse, MouseOverGoesToTheTopmostAndOutToTheOneLeft)
{
  g->HandleMouseOver(true);
  EXPECT_TRUE(g->OnMouseOver(5, 5, &left));
  g->OnMouseOver(6, 6, &left);   // every movement, not only entry
  g->OnMouseOver(25, 25, &left); // a -> b
  g->OnMouseOver(42, 42, &left); // b -> c
  g->OnMouseOver(55, 55, &left); // c -> bg
  // Greying b uncovers a at 25,25, so the pointer goes from bg to a, and bg gets its out before a
  // gets its over.
  C(2)->GrayOut(true);
  g->OnMouseOver(25, 25, &left); // bg -> a, b is greyed
  EXPECT_EQ(log, (Log{"a over 5,5", "a over 6,6", "a out", "b over 25,25", "b out", "c over 42,42", "c out",
                      "bg over 55,55", "bg out", "a over 25,25"}));
  EXPECT_EQ(g->GetMouseOverIdx(), 1);
}

TEST_F(Mouse, LeavingTheWindowSendsMouseOutToEveryControl)
{
  g->HandleMouseOver(true);
  g->OnMouseOver(42, 42, &left);
  log.clear();
  // Controls the pointer was not over get the call too, in attach order. The index returns to -1,
  // so the next entry has no earlier control to notify.
  g->OnMouseOut();
  EXPECT_EQ(log, (Log{"bg out", "a out", "b out", "c out", "p out"}));
  EXPECT_EQ(g->GetMouseOverIdx(), -1);
  // Coming back is an entry like any other: no out for the control left before.
  log.clear();
  g->OnMouseOver(42, 42, &left);
  EXPECT_EQ(log, (Log{"c over 42,42"}));
}

TEST_F(Mouse, PointerOutsideEveryControlGetsNothing)
{
  g->HandleMouseOver(true);
  g->OnMouseOver(5, 5, &left);
  // Moving to 150,5 ends the hover over a only, unlike OnMouseOut(), which tells all five
  // controls.
  g->OnMouseOver(150, 5, &left);
  g->OnMouseDown(150, 5, &left);
  g->OnMouseUp(150, 5, &left);
  EXPECT_EQ(log, (Log{"a over 5,5", "a out"}));
  EXPECT_EQ(g->GetMouseOverIdx(), -1);
}
