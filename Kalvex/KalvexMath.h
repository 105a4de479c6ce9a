#pragma once
// The plug-in's mathematics: the pattern mapping, the output-gain taper, the
// meters' inverse of it and the smoothing rule. Pure functions, shared by the
// plug-in, the artwork generator and the tests. Each keeps its operations in
// the order written, so every build computes the same bits.

#include <cfloat>
#include <cmath>

// The pattern value on its 1/128 grid; halfway goes up.
inline double SnapPattern(double value)
{
  return std::round(value * 128.0) * 0.0078125;
}

// The signed gains of the front (input 1) and back (input 2) capsule.
struct CapsuleGains
{
  double front;
  double back;
};

// Pattern p to the capsule gains: the back gain falls from 1 to -1 over the
// lower half, then the front gain from 1 to -1; 0.5 belongs to the upper half.
inline CapsuleGains GainsForPattern(double p)
{
  if (p < 0.5) return {1.0, 1.0 - 4.0 * p};
  return {1.0 - 4.0 * (p - 0.5), -1.0};
}

// The output-gain taper before its clamp: gain g in dB to a level in dB,
// three straight segments that meet at -40 and -50.
inline double TaperedLevelDb(double g)
{
  const double x = 0.833 * g;
  if (x >= -46.666666666666664 && x <= -40.0) return (x + 40.0) * 1.5 - 40.0;
  if (x < -46.666666666666664) return (x + 46.666666666666664) / 0.3 - 50.0;
  return x;
}

// The level in dB that "Output Gain" g applies: the taper, clamped to
// [-60, 0] (a zero of either sign becomes +0).
inline double OutputLevelDb(double g)
{
  double y = TaperedLevelDb(g);
  if (y >= 0.0) y = 0.0;
  if (y < -60.0) y = -60.0;
  return y;
}

// A peak register's value as a meter shows it: 1 at most, and below the
// smallest normal double (0 and NaN included) that smallest normal double.
inline double ShownPeak(double value)
{
  if (value >= 1.0) return 1.0;
  // Written as "not at least" so that nothing unordered reaches log10.
  if (!(value >= DBL_MIN)) return DBL_MIN;
  return value;
}

// A meter's position, 0 to 1, for a level of dB dBFS: back through the
// inverse taper to a gain, placed in the -60..0 dB range of "Output Gain".
inline double MeterLevelForDb(double dB)
{
  double t;
  if (dB >= -50.0 && dB <= -40.0)
    t = (dB + 40.0) / 1.5 - 40.0;
  else if (dB <= -50.0)
    t = (dB + 50.0) * 0.3 - 40.0 - 6.666666666666667;
  else
    t = dB;
  const double gain = t / 0.833;
  return gain < -60.0 ? 0.0 : gain / 60.0 + 1.0;
}

// A meter's position, 0 to 1, for a shown peak value in (0, 1].
inline double MeterLevelForPeak(double value)
{
  return MeterLevelForDb(20.0 * std::log10(value));
}

// Rows of a meter `rows` high that a shown peak value lights.
inline int MeterBarRows(double value, int rows)
{
  return static_cast<int>(MeterLevelForPeak(value) * rows);
}

// One smoothing step of `current` toward `target`: a gap of at most `step`
// closes exactly, a larger one shrinks by `step`.
inline double StepTowardTarget(double target, double current, double step)
{
  if (std::fabs(target - current) <= step) return target;
  return current > target ? current - step : current + step;
}
