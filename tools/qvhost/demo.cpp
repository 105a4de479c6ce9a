/*
 * Computes a two-capsule test recording and measures how loud, and in which polarity, a processed
 * version of it comes out for each 45-degree direction. No samples are stored: each one follows
 * from its frame number alone, so blocks of any size and order agree. The meter holds a reference
 * to the recording and asks it for the angle of each frame, so the recording must outlive the
 * meter. Add gathers three sums per direction, and levels and correlations are worked out from
 * them on request.
 */
#include "demo.h"

#include <cmath>
#include <limits>

namespace qvhost
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// An A major chord with a few harmonics: steady enough to measure, rich
// enough to hear where it is.
struct Partial
{
  double hz, amp;
};
constexpr Partial kPartials[] = {
  {220.00, 0.30}, {440.00, 0.10}, {660.00, 0.05}, // A3
  {277.18, 0.22}, {554.37, 0.07},                 // C#4
  {329.63, 0.20}, {659.26, 0.06}, {988.89, 0.03}, // E4
};
constexpr double kFadeSeconds = 0.02;
} // namespace

// 8 seconds at 44100 Hz make 352800 frames. AngleAt divides by this count, so it must not be 0.
DemoRecording::DemoRecording(int sampleRate, double seconds)
  : mRate(sampleRate), mFrames(static_cast<long>(std::lround(seconds * sampleRate)))
{
}

double DemoRecording::AngleAt(long frame) const
{
  const double a = kStartAngle + 360.0 * static_cast<double>(frame) / static_cast<double>(mFrames);
  // The sum runs from 22.5 to just under 382.5, so the last sixteenth of the take wraps round to 0
  // and up.
  return std::fmod(a, 360.0);
}

double DemoRecording::SourceAt(long frame) const
{
  const double t = static_cast<double>(frame) / mRate;
  double s = 0.0;
  for (const Partial& p : kPartials) s += p.amp * std::sin(2.0 * kPi * p.hz * t);
  // Short fades so the loop start and end do not click.
  const double fade = kFadeSeconds * mRate;
  // Counted so that the last frame gets 0, as frame 0 does in the fade-in. At 44100 Hz each fade
  // takes 882 frames.
  const double fromEnd = static_cast<double>(mFrames - 1 - frame);
  if (frame < fade) s *= frame / fade;
  if (fromEnd < fade) s *= fromEnd / fade;
  // The partials' amplitudes add up to 1.03, so halving keeps the peak below 0.52.
  return 0.5 * s;
}

void DemoRecording::Render(long start, long n, float* front, float* back) const
{
  for (long i = 0; i < n; ++i)
  {
    const long frame = start + i;
    const double s = SourceAt(frame);
    const double c = std::cos(AngleAt(frame) * kPi / 180.0);
    // The two gains add up to 1, so front + back gives the source again: 0.5 and 0.5 at 90
    // degrees, 0 and 1 at 180.
    front[i] = static_cast<float>(s * (1.0 + c) * 0.5);
    back[i] = static_cast<float>(s * (1.0 - c) * 0.5);
  }
}

PolarMeter::PolarMeter(const DemoRecording& demo)
  : mDemo(demo), mSkip(demo.SampleRate() / 4) // past the plug-in's first glide
{
}

void PolarMeter::Add(long frame, double front, double back, double out)
{
  if (frame < mSkip) return;
  const double angle = mDemo.AngleAt(frame);
  const double nearest = std::round(angle / 45.0);
  if (std::fabs(angle - nearest * 45.0) > kHalfWidth) return;
  // The modulo folds 360 onto 0: 358 degrees rounds to direction 8, lies 2 degrees off it and
  // counts as front.
  const int dir = static_cast<int>(nearest) % kDirections;
  const double s = front + back;
  mSource[dir] += s * s;
  mOut[dir] += out * out;
  mProduct[dir] += out * s;
}

double PolarMeter::LevelDb(int direction) const
{
  if (mSource[direction] <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (mOut[direction] <= 0.0) return -std::numeric_limits<double>::infinity();
  // These are sums of squares, hence 10 and not 20: half the amplitude gives a ratio of 0.25,
  // about -6.02 dB.
  return 10.0 * std::log10(mOut[direction] / mSource[direction]);
}

double PolarMeter::Correlation(int direction) const
{
  if (mSource[direction] <= 0.0 || mOut[direction] <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  // Dividing by both energies takes the level out: an output of -0.5 times the source still gives
  // -1.
  return mProduct[direction] / std::sqrt(mSource[direction] * mOut[direction]);
}

void PolarMeter::Print(std::FILE* to) const
{
  static const char* const kWhere[kDirections] = {"front", "", "", "", "back", "", "", ""};
  std::fprintf(to, "output level by source angle (dB relative to the source) and polarity against it:\n");
  for (int d = 0; d < kDirections; ++d)
  {
    double db = LevelDb(d);
    // NaN fails this comparison and so reaches the isnan test below unchanged.
    if (std::fabs(db) < 0.005) db = 0.0; // no "-0.00"
    std::fprintf(to, "  %3d deg %-5s ", d * 45, kWhere[d]);
    if (std::isnan(db))
    {
      std::fprintf(to, "(no signal measured)\n");
      continue;
    }
    if (db < -120.0)
      std::fprintf(to, "  below -120 dB");
    else
      std::fprintf(to, "%+8.2f dB", db);
    // Within half of full agreement either way; a null in between has none.
    const double r = Correlation(d);
    // For a silent output r is NaN, which fails both comparisons, so no polarity is printed.
    std::fprintf(to, "%s\n", r >= 0.5 ? "  in phase" : r <= -0.5 ? "  inverted" : "");
  }
}
} // namespace qvhost
