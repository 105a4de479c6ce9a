#pragma once
// The built-in demo: a source circling a dual-capsule microphone once,
// recorded by a front cardioid (facing 0 degrees, gain (1 + cos t) / 2) and
// a back cardioid (facing 180 degrees, gain (1 - cos t) / 2) for the source
// angle t. The source starts just off the front, at 22.5 degrees, and turns
// at a constant rate: t(n) = 22.5 + 360 n / N degrees for frame n of N. It
// passes behind the microphone (180) at 7/16 of the time and in front of it
// (0) at 15/16, and every 45-degree direction lies whole inside the take.

#include <cstdio>
#include <vector>

namespace qvhost
{
class DemoRecording
{
public:
  static constexpr double kDefaultSeconds = 8.0;
  static constexpr int kDefaultRate = 44100;
  static constexpr double kStartAngle = 22.5; // degrees

  DemoRecording(int sampleRate, double seconds);

  int SampleRate() const { return mRate; }
  long Frames() const { return mFrames; }
  // Source angle at a frame, degrees in [0, 360), 0 in front.
  double AngleAt(long frame) const;
  // Front and back capsule samples of frames [start, start + n), each
  // rounded to 32-bit float so every path (float, double, file) sees the same.
  void Render(long start, long n, float* front, float* back) const;

private:
  double SourceAt(long frame) const;
  int mRate;
  long mFrames;
};

// Output level as a function of the source angle, relative to the source
// (front + back capsule, which the two cardioids sum to): the polar pattern
// the plug-in gave the recording.
class PolarMeter
{
public:
  static constexpr int kDirections = 8;     // every 45 degrees
  static constexpr double kHalfWidth = 2.5; // degrees either side

  explicit PolarMeter(const DemoRecording& demo);
  // One frame: what went in (both capsules) and what came out (output 1).
  void Add(long frame, double front, double back, double out);
  void Print(std::FILE* to) const;
  // dB of output relative to the source at a direction (index * 45 degrees);
  // -infinity when the output was silent there.
  double LevelDb(int direction) const;
  // Correlation of output and source at a direction, -1 to 1: its sign is
  // the polarity (a figure of eight's back lobe is inverted); near 0 where
  // the two polarities meet in a null. NaN when either was silent.
  double Correlation(int direction) const;

private:
  const DemoRecording& mDemo;
  long mSkip;
  double mSource[kDirections] = {};
  double mOut[kDirections] = {};
  double mProduct[kDirections] = {};
};
} // namespace qvhost
