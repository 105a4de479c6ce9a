/*
 * Carries audio between host buffers and the plug-in's double-precision processing, and keeps
 * parameters, host and editor in step. Connection flags come first, then buffers are attached,
 * then the block is processed. Float input is converted to scratch on attaching, while float
 * output is rendered to scratch and converted after processing, so buffers must be attached anew
 * for each block. Parameter edits and editor updates run under the plug-in mutex; the buffer
 * methods take no lock themselves.
 */
#include "core/IPlugBase.h"

#include "graphics/IGraphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// "2-2 1-2": tokens at single spaces, each "%d-%d".
std::vector<std::pair<int, int>> ParseChannelIO(const char* str)
{
  std::vector<std::pair<int, int>> io;
  if (!str) return io;
  const char* p = str;
  while (*p)
  {
    int nIn = 0, nOut = 0;
    // "2-2 1-2" gives (2,2) and (1,2). A token that does not match is skipped, and a negative
    // count becomes 0 because the counts later size vectors.
    if (std::sscanf(p, "%d-%d", &nIn, &nOut) == 2) io.emplace_back(std::max(nIn, 0), std::max(nOut, 0));
    const char* space = std::strchr(p, ' ');
    if (!space) break;
    p = space + 1;
  }
  return io;
}
} // namespace

// Builds the parameters in their default, untyped state; they take name and range from InitDouble
// later. Null strings become empty ones.
IPlugBase::IPlugBase(int nParams, const char* channelIOStr, int nPresets, const char* effectName,
                     const char* productName, const char* mfrName, int vendorVersion, int32_t uniqueID, int32_t mfrID,
                     int /*latency*/, bool plugDoesMidi, bool /*plugDoesChunks*/, bool plugIsInst)
  : mEffectName(effectName ? effectName : ""),
    mProductName(productName ? productName : ""),
    mMfrName(mfrName ? mfrName : ""),
    mVersion(vendorVersion),
    mUniqueID(uniqueID),
    mMfrID(mfrID),
    mDoesMIDI(plugDoesMidi),
    mIsInst(plugIsInst)
{
  // Leaves at most 127 characters, so the name and its terminator fit a field of
  // MAX_EFFECT_NAME_LEN.
  if (mEffectName.size() >= MAX_EFFECT_NAME_LEN) mEffectName.resize(MAX_EFFECT_NAME_LEN - 1);

  for (int i = 0; i < std::max(nParams, 0); ++i) mParams.push_back(std::make_unique<IParam>());
  mPresets.resize(static_cast<size_t>(std::max(nPresets, 0)));

  mChannelIO = ParseChannelIO(channelIOStr);
  int nIn = 0, nOut = 0;
  // Channels are allocated for the widest layout in each direction separately: "1-2 2-1" gives two
  // inputs and two outputs.
  for (const auto& [in, out] : mChannelIO)
  {
    nIn = std::max(nIn, in);
    nOut = std::max(nOut, out);
  }
  mInChannels.resize(static_cast<size_t>(nIn));
  mOutChannels.resize(static_cast<size_t>(nOut));
  mInData.assign(static_cast<size_t>(nIn), nullptr);
  mOutData.assign(static_cast<size_t>(nOut), nullptr);
  mInPieces.assign(static_cast<size_t>(nIn), nullptr);
  mOutPieces.assign(static_cast<size_t>(nOut), nullptr);
  // Has to follow the channel and pointer vectors: it sizes the scratch of existing channels and
  // points the unconnected ones, here all of them, at it.
  ResizeScratch(mBlockSize);
}

// The plug-in owns the attached editor. It goes after the derived class's destructor has run, so
// the editor's own destructor must not reach into derived members.
IPlugBase::~IPlugBase()
{
  delete mGraphics;
  mGraphics = nullptr;
}

void IPlugBase::Reset()
{
  WDL_MutexLock lock(&mMutex);
}

void IPlugBase::OnParamChange(int /*paramIdx*/) {}

// Default processing: copies input to output by channel and silences outputs that have no matching
// input. PassThroughBuffers relies on this exact behaviour.
void IPlugBase::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
  const int nIn = NInChannels(), nOut = NOutChannels();
  for (int c = 0; c < nOut && nFrames > 0; ++c)
  {
    // memmove, because a host may hand in the same buffer for input and output.
    if (c < nIn)
      std::memmove(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(nFrames));
    else
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
  }
}

int IPlugBase::GetEffectVersion(bool decimal) const
{
  if (!decimal) return mVersion;
  // 0x00010203 unpacks to 1, 2 and 3, which gives 10203.
  const int major = (mVersion >> 16) & 0xFFFF, minor = (mVersion >> 8) & 0xFF, third = mVersion & 0xFF;
  return major * 10000 + minor * 100 + third;
}

// ---------------------------------------------------------------------------
// Sample rate, block size and buffers

void IPlugBase::SetSampleRate(double sampleRate)
{
  // The comparison also turns away NaN, so the last valid rate stays.
  if (sampleRate > 0.0) mSampleRate = sampleRate;
}

void IPlugBase::SetBlockSize(int blockSize)
{
  if (blockSize <= 0) return;
  mBlockSize = blockSize;
  ResizeScratch(blockSize);
}

void IPlugBase::ResizeScratch(int nFrames)
{
  // Never shrink: a host may still hand in the block size it used before.
  nFrames = std::max({nFrames, mScratchFrames, 64});
  // With 1024 frames held, a request for 256 ends here and the pointers stay valid.
  if (nFrames == mScratchFrames) return;
  try
  {
    for (auto& ch : mInChannels) ch.mScratch.assign(static_cast<size_t>(nFrames), 0.0);
    for (auto& ch : mOutChannels) ch.mScratch.assign(static_cast<size_t>(nFrames), 0.0);
    mScratchFrames = nFrames;
  }
  catch (const std::bad_alloc&)
  {
    // Runs inside host calls, where nothing may throw. Every buffer still
    // holds the old size, and longer host blocks are split to it.
  }
  // Runs after a failed allocation too, since some vectors may already have moved. Connected
  // channels are left alone; their pointers must be attached again before the next processing.
  for (size_t c = 0; c < mInChannels.size(); ++c)
    if (!mInChannels[c].mConnected) mInData[c] = mInChannels[c].mScratch.data();
  for (size_t c = 0; c < mOutChannels.size(); ++c)
    if (!mOutChannels[c].mConnected) mOutData[c] = mOutChannels[c].mScratch.data();
}

void IPlugBase::SetInputChannelConnections(int idx, int n, bool connected)
{
  // Out-of-range channels are trimmed: idx -1 with n 3 touches channels 0 and 1.
  const int end = std::min(idx + n, NInChannels());
  for (int c = std::max(idx, 0); c < end; ++c)
  {
    InChannel& ch = mInChannels[static_cast<size_t>(c)];
    // An unconnected input reads silence from its scratch buffer. Only a
    // connected one writes there, so it is cleared once, when it goes, not
    // on every block a host renders with it off.
    if (!connected && ch.mConnected) std::fill(ch.mScratch.begin(), ch.mScratch.end(), 0.0);
    ch.mConnected = connected;
    if (!connected) mInData[static_cast<size_t>(c)] = ch.mScratch.data();
  }
}

void IPlugBase::SetOutputChannelConnections(int idx, int n, bool connected)
{
  const int end = std::min(idx + n, NOutChannels());
  for (int c = std::max(idx, 0); c < end; ++c)
  {
    OutChannel& ch = mOutChannels[static_cast<size_t>(c)];
    ch.mConnected = connected;
    if (!connected)
    {
      mOutData[static_cast<size_t>(c)] = ch.mScratch.data();
      // Forgets the host's pointer, so a later reconnection cannot write through it before new
      // buffers are attached.
      ch.mFloatDest = nullptr;
    }
  }
}

void IPlugBase::AttachInputBuffers(int idx, int n, double** ppData, int /*nFrames*/)
{
  const int end = std::min(idx + n, NInChannels());
  // ppData[0] belongs to channel idx, so i starts beyond 0 when idx is negative: idx -1 pairs
  // channel 0 with ppData[1]. The host's memory is used directly and must outlive the processing
  // call.
  for (int c = std::max(idx, 0), i = std::max(idx, 0) - idx; c < end; ++c, ++i)
    if (mInChannels[static_cast<size_t>(c)].mConnected) mInData[static_cast<size_t>(c)] = ppData[i];
}

void IPlugBase::AttachInputBuffers(int idx, int n, float** ppData, int nFrames)
{
  // Samples beyond the scratch size are not converted; ProcessHostBlock splits longer blocks
  // beforehand.
  nFrames = std::min(nFrames, mScratchFrames);
  const int end = std::min(idx + n, NInChannels());
  for (int c = std::max(idx, 0), i = std::max(idx, 0) - idx; c < end; ++c, ++i)
  {
    InChannel& ch = mInChannels[static_cast<size_t>(c)];
    if (!ch.mConnected) continue;
    double* dst = ch.mScratch.data();
    const float* src = ppData[i];
    for (int s = 0; s < nFrames; ++s) dst[s] = static_cast<double>(src[s]);
    mInData[static_cast<size_t>(c)] = dst;
  }
}

void IPlugBase::AttachOutputBuffers(int idx, int n, double** ppData)
{
  const int end = std::min(idx + n, NOutChannels());
  for (int c = std::max(idx, 0), i = std::max(idx, 0) - idx; c < end; ++c, ++i)
  {
    OutChannel& ch = mOutChannels[static_cast<size_t>(c)];
    if (!ch.mConnected) continue;
    mOutData[static_cast<size_t>(c)] = ppData[i];
    // A float destination left from an earlier attach would make ConvertOutputs write to it.
    ch.mFloatDest = nullptr;
  }
}

// Records where the result goes and lets the plug-in render into scratch; ConvertOutputs does the
// writing afterwards.
void IPlugBase::AttachOutputBuffers(int idx, int n, float** ppData)
{
  const int end = std::min(idx + n, NOutChannels());
  for (int c = std::max(idx, 0), i = std::max(idx, 0) - idx; c < end; ++c, ++i)
  {
    OutChannel& ch = mOutChannels[static_cast<size_t>(c)];
    if (!ch.mConnected) continue;
    mOutData[static_cast<size_t>(c)] = ch.mScratch.data();
    ch.mFloatDest = ppData[i];
  }
}

// Second half of the float path, to be called after processing. Accumulating adds to what the host
// buffer holds: 0.5 there and 0.25 rendered give 0.75.
void IPlugBase::ConvertOutputs(int nFrames, bool accumulate)
{
  nFrames = std::min(nFrames, mScratchFrames);
  for (auto& ch : mOutChannels)
  {
    if (!ch.mConnected || !ch.mFloatDest) continue;
    const double* src = ch.mScratch.data();
    float* dst = ch.mFloatDest;
    if (accumulate)
      for (int s = 0; s < nFrames; ++s) dst[s] += static_cast<float>(src[s]);
    else
      for (int s = 0; s < nFrames; ++s) dst[s] = static_cast<float>(src[s]);
  }
}

// The first argument's value is unused; its type picks the double or float overload.
void IPlugBase::ProcessBuffers(double /*sampleType*/, int nFrames)
{
  ProcessDoubleReplacing(mInData.data(), mOutData.data(), nFrames);
}

void IPlugBase::ProcessBuffers(float /*sampleType*/, int nFrames)
{
  ProcessDoubleReplacing(mInData.data(), mOutData.data(), std::min(nFrames, mScratchFrames));
  ConvertOutputs(nFrames, false);
}

void IPlugBase::ProcessBuffersAccumulating(float /*sampleType*/, int nFrames)
{
  ProcessDoubleReplacing(mInData.data(), mOutData.data(), std::min(nFrames, mScratchFrames));
  ConvertOutputs(nFrames, true);
}

void IPlugBase::PassThroughBuffers(float /*sampleType*/, int nFrames)
{
  // The qualified name bypasses the plug-in's override, so audio is copied through unprocessed.
  IPlugBase::ProcessDoubleReplacing(mInData.data(), mOutData.data(), std::min(nFrames, mScratchFrames));
  ConvertOutputs(nFrames, false);
}

void IPlugBase::ProcessHostBlock(float* const* inputs, int nIn, float* const* outputs, int nOut, int nFrames,
                                 EHostBlock mode)
{
  if (nFrames <= 0)
  {
    // Replacing serves for accumulate as well, because no sample is converted when the count is 0
    // or less.
    if (mode != EHostBlock::kPassThrough) ProcessBuffers(0.0f, nFrames);
    return;
  }
  nIn = std::clamp(nIn, 0, NInChannels());
  nOut = std::clamp(nOut, 0, NOutChannels());
  for (int done = 0; done < nFrames;)
  {
    // With 1024 scratch frames, a block of 2500 runs as 1024, 1024 and 452, at offsets 0, 1024 and
    // 2048.
    const int n = std::min(nFrames - done, mScratchFrames);
    for (int c = 0; c < nIn; ++c) mInPieces[static_cast<size_t>(c)] = inputs[c] + done;
    for (int c = 0; c < nOut; ++c) mOutPieces[static_cast<size_t>(c)] = outputs[c] + done;
    // Attaching converts this piece's input before any of its output is written, so a channel may
    // share one host buffer for both.
    AttachInputBuffers(0, nIn, mInPieces.data(), n);
    AttachOutputBuffers(0, nOut, mOutPieces.data());
    switch (mode)
    {
      case EHostBlock::kReplace:
        ProcessBuffers(0.0f, n);
        break;
      case EHostBlock::kAccumulate:
        ProcessBuffersAccumulating(0.0f, n);
        break;
      case EHostBlock::kPassThrough:
        PassThroughBuffers(0.0f, n);
        break;
    }
    done += n;
  }
}

// ---------------------------------------------------------------------------
// Editor

void IPlugBase::AttachGraphics(IGraphics* graphics)
{
  if (!graphics) return;
  WDL_MutexLock lock(&mMutex);
  // Each bound control's first value from the plug-in side, which also
  // becomes its default.
  for (int i = 0; i < NParams(); ++i) graphics->SetParameterFromPlug(i, GetParam(i)->GetNormalized(), true);
  // Takes ownership of the new editor and deletes the previous one; attaching the same object
  // again must not delete it.
  if (mGraphics != graphics) delete mGraphics;
  mGraphics = graphics;
}

// The parameter is set before the host and OnParamChange hear of it, so both can read the new
// value back. All three steps happen under one lock.
void IPlugBase::SetParameterFromGUI(int idx, double normalizedValue)
{
  WDL_MutexLock lock(&mMutex);
  IParam* param = GetParam(idx);
  if (!param) return;
  // The host hears the value the parameter took.
  const double normalized = IParam::LimitNormalized(normalizedValue);
  param->SetNormalized(normalized);
  InformHostOfParamChange(idx, normalized);
  OnParamChange(idx);
}

void IPlugBase::RedrawParamControls()
{
  // RestorePreset calls this with the mutex already held, so the lock must be re-entrant on one
  // thread.
  WDL_MutexLock lock(&mMutex);
  if (!mGraphics) return;
  for (int i = 0; i < NParams(); ++i) mGraphics->SetParameterFromPlug(i, GetParam(i)->GetNormalized(), true);
}
