// Saved state: the parameter record, presets and the chunk header.
#include "core/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool IPlugBase::SerializeParams(ByteChunk* chunk)
{
  if (!chunk) return false;
  WDL_MutexLock lock(&mMutex);
  bool ok = true;
  for (int i = 0; i < NParams(); ++i)
  {
    const double v = GetParam(i)->Value();
    const int before = chunk->Size();
    // An append that could not grow the buffer would leave a short record.
    ok &= chunk->Put(&v) > before;
  }
  return ok;
}

int IPlugBase::UnserializeParams(ByteChunk* chunk, int startPos)
{
  WDL_MutexLock lock(&mMutex);
  int pos = startPos;
  if (pos >= 0)
  {
    for (int i = 0; i < NParams() && pos >= 0; ++i)
    {
      IParam* param = GetParam(i);
      double v = 0.0;
      pos = chunk ? chunk->Get(&v, pos) : -1;
      if (pos < 0) v = 0.0;
      // A NaN in a record would poison the mapping; keep the value we have.
      if (!std::isnan(v)) param->Set(std::clamp(v, param->GetMin(), param->GetMax()));
    }
  }
  for (int i = 0; i < NParams(); ++i) OnParamChange(i);
  return pos;
}

bool IPlugBase::CompareState(const unsigned char* incomingState, int startPos)
{
  if (!incomingState || startPos < 0) return false;
  bool isEqual = true;
  const unsigned char* p = incomingState + startPos;
  for (int i = 0; i < NParams() && isEqual; ++i)
  {
    double stored = 0.0;
    std::memcpy(&stored, p + 8 * i, sizeof(double));
    // Hosts that keep values as 32-bit floats hand back what they rounded;
    // the difference of two floats is exact in double, and the tolerance
    // is the decimal 0.00001, not its float neighbour.
    const float a = static_cast<float>(stored);
    const float b = static_cast<float>(GetParam(i)->Value());
    isEqual = std::fabs(static_cast<double>(a) - static_cast<double>(b)) < 0.00001;
  }
  return isEqual;
}

bool IPlugBase::CompareStateSized(const unsigned char* incomingState, int startPos, int dataSize)
{
  // A record that cannot hold every parameter's double is never the
  // current state; nothing past dataSize is touched.
  if (!incomingState || startPos < 0 || dataSize < 0) return false;
  if (static_cast<int64_t>(dataSize) - startPos < static_cast<int64_t>(NParams()) * 8) return false;
  return CompareState(incomingState, startPos);
}

void IPlugBase::InitChunkWithIPlugVer(ByteChunk* chunk)
{
  if (!chunk) return;
  const int32_t magic = IPLUG_VERSION_MAGIC;
  const int32_t version = IPLUG_VERSION;
  chunk->Put(&magic);
  chunk->Put(&version);
}

int IPlugBase::GetIPlugVerFromChunk(ByteChunk* chunk, int* pPos)
{
  if (!chunk || !pPos) return 0;
  int32_t magic = 0, version = 0;
  const int pos = chunk->Get(&magic, *pPos);
  if (pos >= 0 && magic == IPLUG_VERSION_MAGIC)
  {
    *pPos = chunk->Get(&version, pos);
    if (*pPos < 0) version = 0;
  }
  return version;
}

bool IPlugBase::SerializePresets(ByteChunk* chunk)
{
  if (!chunk) return false;
  WDL_MutexLock lock(&mMutex);
  bool ok = true;
  for (const IPreset& preset : mPresets)
  {
    const int32_t n = static_cast<int32_t>(strnlen(preset.mName, MAX_PRESET_NAME_LEN - 1));
    chunk->Put(&n);
    chunk->PutBytes(preset.mName, n);
    const uint8_t flag = preset.mInitialized ? 1 : 0;
    chunk->Put(&flag);
    if (preset.mInitialized) chunk->PutBytes(preset.mChunk.GetBytes(), preset.mChunk.Size());
    ok &= chunk->Size() > 0;
  }
  return ok;
}

int IPlugBase::UnserializePresets(ByteChunk* chunk, int startPos)
{
  WDL_MutexLock lock(&mMutex);
  int pos = chunk ? startPos : -1;
  const int64_t size = chunk ? chunk->Size() : 0;
  // A preset whose entry carries no name takes the last one read here.
  char lastName[MAX_PRESET_NAME_LEN] = "";
  for (int i = 0; i < NPresets() && pos >= 0; ++i)
  {
    IPreset& preset = mPresets[static_cast<size_t>(i)];
    int32_t n = 0;
    const int afterLen = chunk->Get(&n, pos);
    int64_t flagPos = -1;
    if (afterLen >= 0)
    {
      if (n > 0 && afterLen + static_cast<int64_t>(n) <= size)
      {
        // Up to the first zero byte, and never more than the name field holds.
        const char* src = reinterpret_cast<const char*>(chunk->GetBytes()) + afterLen;
        const size_t len = strnlen(src, std::min<size_t>(static_cast<size_t>(n), MAX_PRESET_NAME_LEN - 1));
        std::memcpy(lastName, src, len);
        lastName[len] = '\0';
      }
      // A negative length would move the reading backwards: stop instead.
      if (n >= 0) flagPos = afterLen + static_cast<int64_t>(n);
    }
    std::memcpy(preset.mName, lastName, sizeof(preset.mName));

    if (flagPos >= 0 && flagPos < size)
    {
      preset.mInitialized = chunk->GetBytes()[flagPos] != 0;
      pos = static_cast<int>(flagPos + 1);
    }
    else
    {
      pos = -1;
    }

    if (preset.mInitialized)
    {
      pos = UnserializeState(chunk, pos);
      if (pos >= 0)
      {
        preset.mChunk.Clear();
        SerializeState(&preset.mChunk);
      }
    }
  }
  RestorePreset(mCurrentPresetIdx);
  return pos;
}

// ---------------------------------------------------------------------------
// Presets

const char* IPlugBase::GetPresetName(int idx) const
{
  const IPreset* preset = GetPreset(idx);
  return preset ? preset->mName : "";
}

const IPreset* IPlugBase::GetPreset(int idx) const
{
  return (idx >= 0 && idx < NPresets()) ? &mPresets[static_cast<size_t>(idx)] : nullptr;
}

static void CopyPresetName(IPreset& preset, const char* name)
{
  std::strncpy(preset.mName, name, MAX_PRESET_NAME_LEN - 1);
  preset.mName[MAX_PRESET_NAME_LEN - 1] = '\0';
}

void IPlugBase::MakeDefaultPreset(const char* name, int nPresets)
{
  for (int i = 0; i < nPresets; ++i)
  {
    auto it = std::find_if(mPresets.begin(), mPresets.end(), [](const IPreset& p) { return !p.mInitialized; });
    if (it == mPresets.end()) return;
    it->mInitialized = true;
    CopyPresetName(*it, name ? name : "Empty");
    it->mChunk.Clear();
    SerializeState(&it->mChunk);
  }
}

void IPlugBase::EnsureDefaultPreset()
{
  MakeDefaultPreset("Empty", NPresets());
}

void IPlugBase::ModifyCurrentPreset(const char* name)
{
  WDL_MutexLock lock(&mMutex);
  if (mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets()) return;
  IPreset& preset = mPresets[static_cast<size_t>(mCurrentPresetIdx)];
  preset.mChunk.Clear();
  SerializeState(&preset.mChunk);
  preset.mInitialized = true;
  if (name) CopyPresetName(preset, name);
}

bool IPlugBase::RestorePreset(int idx)
{
  if (idx < 0 || idx >= NPresets()) return false;
  WDL_MutexLock lock(&mMutex);
  IPreset& preset = mPresets[static_cast<size_t>(idx)];
  if (!preset.mInitialized)
  {
    // A slot that a bank marked not initialised still holds its record,
    // and that is what comes back. Only a slot with no record at all takes
    // the current state, read back like any other so the plug-in reacts
    // the same way.
    preset.mInitialized = true;
    if (preset.mChunk.Size() == 0) SerializeState(&preset.mChunk);
  }
  const bool ok = UnserializeState(&preset.mChunk, 0) >= 0;
  if (ok)
  {
    mCurrentPresetIdx = idx;
    RedrawParamControls();
  }
  return ok;
}
