// The numbers the artwork shares with the plug-in: where a meter's bar ends
// for a level, and what the capsule mix picks up from each direction.
#pragma once

#include <cmath>

namespace artwork
{

// Rows of the meter bar and its scale.
inline constexpr int kMeterRows = 199;

// Bar height, in pixels, that a meter 199 rows high draws for a steady
// peak of `dbfs`: the level goes back through the inverse of the
// output-gain taper to a position in the -60..0 dB gain range.
inline int MeterBarPixels(double dbfs)
{
  double v = std::pow(10.0, dbfs / 20.0);
  if (v >= 1.0) v = 1.0;
  if (v < 2.2250738585072014e-308) v = 2.2250738585072014e-308;
  const double db = 20.0 * std::log10(v);
  double t;
  if (db >= -50.0 && db <= -40.0)
  {
    t = (db + 40.0) / 1.5 - 40.0;
  }
  else if (db <= -50.0)
  {
    t = (db + 50.0) * 0.3 - 40.0 - 6.666666666666667;
  }
  else
  {
    t = db;
  }
  const double gain = t / 0.833;
  const double level = gain < -60.0 ? 0.0 : gain / 60.0 + 1.0;
  return static_cast<int>(level * kMeterRows);
}

// Row (0 = top) of the topmost lit pixel of the bar for `dbfs`; a tick for
// that level sits on this row so the bar's edge meets it exactly.
inline int MeterRowFor(double dbfs)
{
  return kMeterRows - MeterBarPixels(dbfs);
}

struct CapsuleGains
{
  double front;
  double back;
};

// The pattern mapping without its 1/128 snap: the strip has 128 frames
// on a 1/127 grid, so it is drawn from the exact value of each frame.
inline CapsuleGains GainsForPattern(double p)
{
  if (p < 0.5) return {1.0, 1.0 - 4.0 * p};
  return {1.0 - 4.0 * (p - 0.5), -1.0};
}

// Signed pick-up of the mix from angle t (radians, 0 = front).
inline double Response(CapsuleGains g, double t)
{
  const double c = std::cos(t);
  return g.front * (1.0 + c) / 2.0 + g.back * (1.0 - c) / 2.0;
}

// Pattern value that frame k (1..128) of the strip shows.
inline double PatternForFrame(int k)
{
  return 1.0 - (k - 1) / 127.0;
}

} // namespace artwork
