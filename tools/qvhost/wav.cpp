#include "wav.h"

#include <unistd.h>

namespace qvhost
{
SoundReader::~SoundReader()
{
  if (mFile) sf_close(mFile);
}

bool SoundReader::Open(const std::string& path, std::string* error)
{
  if (access(path.c_str(), R_OK) != 0)
  {
    *error = "cannot read '" + path + "': no such file or not readable";
    return false;
  }
  mInfo = SF_INFO{};
  mFile = sf_open(path.c_str(), SFM_READ, &mInfo);
  if (!mFile)
  {
    *error = "cannot read '" + path + "' as a sound file: " + sf_strerror(nullptr);
    return false;
  }
  return true;
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::Close()
{
  if (mFile) sf_close(mFile);
  mFile = nullptr;
}

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, bool doubleSamples, std::string* error)
{
  if (!mPending.Create(path, error)) return false;
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = SF_FORMAT_WAV | (doubleSamples ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT);
  // The descriptor stays ours: PendingFile closes it on Commit or Discard.
  mFile = sf_open_fd(mPending.Fd(), SFM_WRITE, &info, SF_FALSE);
  if (!mFile)
  {
    *error = std::string("cannot write WAV: ") + sf_strerror(nullptr);
    mPending.Discard();
    return false;
  }
  return true;
}

bool WavWriter::Write(const float* interleaved, sf_count_t frames)
{
  return sf_writef_float(mFile, interleaved, frames) == frames;
}

bool WavWriter::Write(const double* interleaved, sf_count_t frames)
{
  return sf_writef_double(mFile, interleaved, frames) == frames;
}

bool WavWriter::Commit(std::string* error)
{
  if (!mFile)
  {
    *error = "no file open";
    return false;
  }
  sf_write_sync(mFile);
  const int rc = sf_close(mFile);
  mFile = nullptr;
  if (rc != 0)
  {
    *error = std::string("cannot finish the WAV file: ") + sf_error_number(rc);
    mPending.Discard();
    return false;
  }
  if (fsync(mPending.Fd()) != 0)
  {
    *error = "cannot write the WAV file to disk";
    mPending.Discard();
    return false;
  }
  return mPending.Commit(error);
}
} // namespace qvhost
