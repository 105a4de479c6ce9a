// The numbers the artwork shares with the plug-in: where a meter's bar ends
// for a level, and what the capsule mix picks up from each direction.
#pragma once

#include "KalvexMath.h"

#include <cmath>

namespace artwork
{

// Rows of the meter bar and its scale.
inline constexpr int kMeterRows = 199;

// Bar height, in pixels, that a meter 199 rows high draws for a steady
// peak of `dbfs`, as the plug-in's meter computes it.
inline int MeterBarPixels(double dbfs)
{
  return MeterBarRows(ShownPeak(std::pow(10.0, dbfs / 20.0)), kMeterRows);
}

// Row (0 = top) of the topmost lit pixel of the bar for `dbfs`; a tick for
// that level sits on this row so the bar's edge meets it exactly.
inline int MeterRowFor(double dbfs)
{
  return kMeterRows - MeterBarPixels(dbfs);
}

// Signed pick-up of the mix from angle t (radians, 0 = front).
inline double Response(CapsuleGains g, double t)
{
  const double c = std::cos(t);
  return g.front * (1.0 + c) / 2.0 + g.back * (1.0 - c) / 2.0;
}

// Pattern value that frame k (1..128) of the strip shows: the plug-in's
// mapping is drawn without its 1/128 snap, as the 128 frames lie on a
// 1/127 grid.
inline double PatternForFrame(int k)
{
  return 1.0 - (k - 1) / 127.0;
}

} // namespace artwork
