/*
 * Reads sound files and writes WAV files through libsndfile. The reader opens a file and then
 * searches the library's log for a sign that the sound data is cut short. The writer encodes into
 * the descriptor of a PendingFile, and the file gets its final name in Commit, after a successful
 * Open and the writes. A writer destroyed earlier just closes its libsndfile handle.
 */
#include "wav.h"

#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace qvhost
{
namespace
{
// Bytes of one sample in the codings whose frames all have one size; 0 otherwise.
int BytesPerSample(int format)
{
  // The mask drops the container and byte-order bits, leaving the sample coding.
  switch (format & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

// libsndfile shortens a data chunk that runs past the end of the file to
// what is there, and says so only in its log: "data : 35280 (should be 912)".
std::string CutShortFromLog(SNDFILE* file, const SF_INFO& info)
{
  std::string log(16384, '\0');
  sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  // Going through c_str() ends the text at the first zero byte, leaving out the unused rest of the
  // buffer.
  std::istringstream lines(log.c_str());
  for (std::string line; std::getline(lines, line);)
  {
    long long declared = 0, held = 0;
    if (std::sscanf(line.c_str(), " data : %lld (should be %lld)", &declared, &held) != 2 || held < 0 ||
        declared <= held)
      continue;
    // For 16-bit stereo a frame is 2 * 2 = 4 bytes, so 35280 declared bytes are 8820 frames. A
    // coding without a fixed size gives 0, which would break the division, so the message falls
    // back to bytes.
    const long long frameBytes = static_cast<long long>(BytesPerSample(info.format)) * info.channels;
    if (frameBytes > 0)
      return "its header declares " + std::to_string(declared / frameBytes) + " frames, the file holds " +
             std::to_string(static_cast<long long>(info.frames));
    return "its header declares " + std::to_string(declared) + " bytes of sound, the file holds " +
           std::to_string(held);
  }
  return "";
}
} // namespace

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
  // libsndfile expects a cleared format field when it opens a file for reading, and fills the
  // struct itself.
  mInfo = SF_INFO{};
  mFile = sf_open(path.c_str(), SFM_READ, &mInfo);
  if (!mFile)
  {
    *error = "cannot read '" + path + "' as a sound file: " + sf_strerror(nullptr);
    return false;
  }
  // Needs the format, channels and frames that sf_open has just filled in.
  mCutShort = CutShortFromLog(mFile, mInfo);
  return true;
}

WavWriter::~WavWriter()
{
  Close();
}

// Clearing the pointer makes a second call do nothing, as when the destructor runs after Commit.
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
  // Counts frames, not samples: 512 stereo frames take 1024 values. A short write returns false.
  return sf_writef_float(mFile, interleaved, frames) == frames;
}

bool WavWriter::Write(const double* interleaved, sf_count_t frames)
{
  return sf_writef_double(mFile, interleaved, frames) == frames;
}

std::string WavWriter::LastError() const
{
  // libsndfile ends its sentences with a full stop; ours go on after it.
  std::string text = sf_strerror(mFile);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The order matters: sf_close completes the file, fsync then pushes it to disk, and the rename
// comes last, so the final name is not given to a half-written file.
bool WavWriter::Commit(std::string* error)
{
  if (!mFile)
  {
    *error = "no file open";
    return false;
  }
  sf_write_sync(mFile);
  const int rc = sf_close(mFile);
  // The handle is gone even if closing failed, so the destructor must not close it again, and the
  // message comes from the code in rc.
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
