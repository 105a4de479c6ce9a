/*
 * Gives each editor test its own plug-in whose editor draws into memory, so a test can send mouse
 * or host events and then read back controls, parameters, pixels and printed text.
 */
#pragma once
#include "Kalvex.h"
#include "KalvexTestAccess.h"
#include "graphics/IGraphicsOffscreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

struct EditorFixture : testing::Test
{
  Kalvex plug{IPlugInstanceInfo()};
  // Uses plug, so it has to stay declared after it. The cast gives null for another editor type,
  // and SetUp then fails the test.
  IGraphicsOffscreen* gui = dynamic_cast<IGraphicsOffscreen*>(plug.GetGUI());

  void SetUp() override { ASSERT_NE(gui, nullptr); }

  IControl* Control(int idx) { return gui->GetControl(idx); }
  IFaderControl* Fader(int idx) { return dynamic_cast<IFaderControl*>(gui->GetControl(idx)); }
  double PatternValue() { return plug.GetParam(kPolarPattern)->Value(); }
  double GainValue() { return plug.GetParam(kOutputGain)->Value(); }

  // Pixels of a rectangle of the drawn editor, row by row.
  std::vector<uint32_t> Pixels(const IRECT& r)
  {
    std::vector<uint32_t> px;
    for (int y = r.T; y < r.B; ++y)
      for (int x = r.L; x < r.R; ++x) px.push_back(gui->GetPixel(x, y));
    return px;
  }

  // Runs f and returns what it printed.
  template <class F> std::string Printed(F f)
  {
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
};
