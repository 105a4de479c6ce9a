#pragma once
// effSetChunk cases shared by the test through the built module and the
// test on a directly linked instance. Every case starts from "Polar
// Pattern" 0.5 and "Output Gain" -30 dB (set as a host would, through
// setParameter), with the preset "-" still holding its defaults 0 and 0.

#include "StateBytes.h"

#include <limits>
#include <string>
#include <vector>

namespace chunkcases
{
using namespace statebytes;

constexpr float kEarlierPatternNorm = 0.5f; // 0.5
constexpr float kEarlierGainNorm = 0.5f;    // -30 dB
constexpr double kEarlierPattern = 0.5, kEarlierGain = -30.0;

struct Case
{
  std::string what;
  int index; // 0 bank, anything else program
  Bytes data;
  long answer;
  double pattern, gain;             // parameter values afterwards
  double presetPattern, presetGain; // the preset's stored record afterwards
  std::string presetName;
};

inline std::vector<Case> Cases()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Bytes rec = Record(0.25, -12);
  const std::string longName(300, 'n');
  return {
    {"program with header", 1, Cat({Header(), rec}), 1, 0.25, -12, 0.25, -12, "-"},
    {"program without header", 1, rec, 1, 0.25, -12, 0.25, -12, "-"},
    {"index 7 is a program", 7, Cat({Header(), rec}), 1, 0.25, -12, 0.25, -12, "-"},
    {"index -1 is a program", -1, Cat({Header(), rec}), 1, 0.25, -12, 0.25, -12, "-"},
    {"bank without header: both set and stored into the preset", 0, rec, 1, 0.25, -12, 0.25, -12, "-"},
    {"bank", 0, Cat({Header(), Entry(1, "-", 1, rec)}), 1, 0.25, -12, 0.25, -12, "-"},
    {"bank renames the preset", 0, Cat({Header(), Entry(3, "abc", 1, rec)}), 1, 0.25, -12, 0.25, -12, "abc"},
    {"bank of an older version is a bare record after the header", 0, Cat({Header(0xFFFF), rec}), 1, 0.25, -12, 0.25,
     -12, "-"},
    {"bytes after the record ignored", 1, Cat({Header(), rec, Bytes(11, 0x5A)}), 1, 0.25, -12, 0.25, -12, "-"},
    {"clamped to the ranges", 1, Cat({Header(), Record(1.5, -80)}), 1, 1.0, -60, 1.0, -60, "-"},
    {"clamped at the other ends", 1, Record(-3.0, 12.0), 1, 0.0, 0.0, 0.0, 0.0, "-"},
    {"0.3 snapped to 38/128", 1, Record(0.3, -6), 1, 0.296875, -6, 0.296875, -6, "-"},
    {"NaN pattern keeps the earlier value", 1, Record(nan, -12), 1, kEarlierPattern, -12, kEarlierPattern, -12, "-"},
    {"sixteen 0xFF bytes are two NaNs", 1, Bytes(16, 0xFF), 1, kEarlierPattern, kEarlierGain, kEarlierPattern,
     kEarlierGain, "-"},
    // Short records: the missing double reads as 0.0; answer 0; stored anyway.
    {"program with a short record", 1, Cat({Header(), Prefix(rec, 12)}), 0, 0.25, 0, 0.25, 0, "-"},
    {"bare record of one double", 1, Double(0.75), 0, 0.75, 0, 0.75, 0, "-"},
    {"bank index, bare short record", 0, Double(0.75), 0, 0.75, 0, 0.75, 0, "-"},
    {"empty chunk", 1, {}, 0, 0.0, kEarlierGain, 0.0, kEarlierGain, "-"},
    {"three bytes", 1, {0x74, 0x66, 0x66}, 0, 0.0, kEarlierGain, 0.0, kEarlierGain, "-"},
    // A header cut after its magic reads no parameter; values are stored.
    {"program header cut after the magic", 1, Magic(), 0, kEarlierPattern, kEarlierGain, kEarlierPattern, kEarlierGain,
     "-"},
    {"bank header cut inside the version", 0, Cat({Magic(), {0x00, 0x00}}), 0, kEarlierPattern, kEarlierGain,
     kEarlierPattern, kEarlierGain, "-"},
    // Bank entries that end early: the preset is restored at the end.
    {"bank with a short record puts the preset back", 0, Cat({Header(), Entry(1, "-", 1, Double(0.25))}), 0, 0, 0, 0, 0,
     "-"},
    {"bank header only", 0, Header(), 0, 0, 0, 0, 0, ""},
    {"bank entry cut before its flag", 0, Cat({Header(), Int32(1), Bytes({'-'})}), 0, 0, 0, 0, 0, "-"},
    {"bank name length negative", 0, Cat({Header(), Int32(-1), Bytes(30, 0x01)}), 0, 0, 0, 0, 0, ""},
    {"bank name length larger than the chunk", 0, Cat({Header(), Entry(100, "-", 1, rec)}), 0, 0, 0, 0, 0, ""},
    {"bank name longer than the name field", 0, Cat({Header(), Entry(300, longName, 1, rec)}), 1, 0.25, -12, 0.25, -12,
     longName.substr(0, 255)},
    {"bank name up to its first zero", 0, Cat({Header(), Entry(3, std::string("x\0y", 3), 1, rec)}), 1, 0.25, -12, 0.25,
     -12, "x"},
    {"bank entry not initialised: the preset's stored record comes back", 0, Cat({Header(), Entry(1, "-", 0, {})}), 1,
     0, 0, 0, 0, "-"},
  };
}

// Hands the bytes over from memory of exactly their size (never null).
struct HostBuffer
{
  explicit HostBuffer(const Bytes& b) : mem(b.empty() ? 1 : b.size()), size(static_cast<long>(b.size()))
  {
    std::copy(b.begin(), b.end(), mem.begin());
  }
  std::vector<unsigned char> mem;
  long size;
};
} // namespace chunkcases
