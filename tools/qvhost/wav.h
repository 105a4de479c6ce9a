#pragma once
// Sound files through libsndfile: a reader for any format it knows and a
// writer that produces WAV under a temporary name, renamed when complete.

#include "host.h"

#include <sndfile.h>
#include <string>

namespace qvhost
{
class SoundReader
{
public:
  SoundReader() = default;
  ~SoundReader();
  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  bool Open(const std::string& path, std::string* error);
  int Channels() const { return mInfo.channels; }
  int SampleRate() const { return mInfo.samplerate; }
  sf_count_t Frames() const { return mInfo.frames; }
  // A file cut short of the length its header declares: what it declares
  // and what it holds ("" for a whole file). Frames() counts what it holds.
  const std::string& CutShort() const { return mCutShort; }
  // Interleaved frames; returns the number read, fewer only at the end.
  sf_count_t Read(float* interleaved, sf_count_t frames) { return sf_readf_float(mFile, interleaved, frames); }
  sf_count_t Read(double* interleaved, sf_count_t frames) { return sf_readf_double(mFile, interleaved, frames); }
  std::string LastError() const { return sf_strerror(mFile); }

private:
  SNDFILE* mFile = nullptr;
  SF_INFO mInfo{};
  std::string mCutShort;
};

// WAV with 32-bit float samples, or 64-bit ones when doubleSamples is set,
// so the plug-in's output is stored as it left the plug-in.
class WavWriter
{
public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int channels, int sampleRate, bool doubleSamples, std::string* error);
  bool Write(const float* interleaved, sf_count_t frames);
  bool Write(const double* interleaved, sf_count_t frames);
  std::string LastError() const;
  // Finishes the file and gives it its name. Without this nothing appears.
  bool Commit(std::string* error);

private:
  void Close();
  PendingFile mPending;
  SNDFILE* mFile = nullptr;
};
} // namespace qvhost
