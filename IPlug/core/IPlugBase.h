#pragma once
// The framework's plug-in base: identity, parameters, presets, the plug-in
// mutex, sample rate and block size, channel buffers and the editor object.
// The host wrappers (IPlugVST, IPlugAAX) derive from it.

#include "core/ByteChunk.h"
#include "core/IParam.h"
#include "core/WDL_Mutex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IGraphics;

// Four characters as one 32-bit value, the first in the most significant byte.
constexpr int32_t MakeFourCC(char a, char b, char c, char d)
{
  return static_cast<int32_t>(
    (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
    (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr int IPLUG_VERSION = 0x010000;
constexpr int32_t IPLUG_VERSION_MAGIC = MakeFourCC('p', 'f', 'f', 't');
constexpr double DEFAULT_SAMPLE_RATE = 44100.0;
constexpr int DEFAULT_BLOCK_SIZE = 1024;
constexpr int MAX_PRESET_NAME_LEN = 256;
constexpr int MAX_EFFECT_NAME_LEN = 128;
// A chunk from a host beyond this is not a state of ours; refuse rather than allocate.
constexpr int32_t kMaxChunkBytes = 1 << 26;

struct IPreset
{
  bool mInitialized = false;
  char mName[MAX_PRESET_NAME_LEN] = "";
  ByteChunk mChunk;
};

class IPlugBase
{
public:
  // A plug-in class overrides the first four of these, in this order.
  virtual ~IPlugBase();
  virtual void Reset();
  virtual void OnParamChange(int paramIdx);
  virtual void ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames);

  virtual void OnActivate(bool /*active*/) {}

  // State: the defaults write, read and compare the parameter record.
  virtual bool SerializeState(ByteChunk* chunk) { return SerializeParams(chunk); }
  virtual int UnserializeState(ByteChunk* chunk, int startPos) { return UnserializeParams(chunk, startPos); }
  virtual bool CompareState(const unsigned char* incomingState, int startPos);
  // CompareState for a record of dataSize bytes from incomingState: one too
  // short to hold every parameter's double answers "not equal", and nothing
  // past dataSize is read. For hosts that say how much they handed over.
  virtual bool CompareStateSized(const unsigned char* incomingState, int startPos, int dataSize);

  // Editor.
  virtual void AttachGraphics(IGraphics* graphics);
  virtual void SetParameterFromGUI(int idx, double normalizedValue);

  // Host notifications; each wrapper speaks its host's interface.
  virtual void BeginInformHostOfParamChange(int idx) = 0;
  virtual void InformHostOfParamChange(int idx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChange(int idx) = 0;
  virtual void InformHostOfProgramChange() = 0;

  // Identity.
  const char* GetEffectName() const { return mEffectName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  // Packed 0xMMMMmmtt, or major * 10000 + minor * 100 + third when decimal.
  int GetEffectVersion(bool decimal) const;
  int32_t GetUniqueID() const { return mUniqueID; }
  int32_t GetMfrID() const { return mMfrID; }
  bool DoesMIDI() const { return mDoesMIDI; }
  bool IsInst() const { return mIsInst; }

  // Parameters.
  int NParams() const { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int idx)
  {
    return (idx >= 0 && idx < NParams()) ? mParams[static_cast<size_t>(idx)].get() : nullptr;
  }
  const IParam* GetParam(int idx) const
  {
    return (idx >= 0 && idx < NParams()) ? mParams[static_cast<size_t>(idx)].get() : nullptr;
  }

  // Channels.
  int NInChannels() const { return static_cast<int>(mInChannels.size()); }
  int NOutChannels() const { return static_cast<int>(mOutChannels.size()); }
  int NChannelIO() const { return static_cast<int>(mChannelIO.size()); }

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }

  // Presets.
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  const char* GetPresetName(int idx) const;
  const IPreset* GetPreset(int idx) const;
  // Stores the current state into the current preset; a name renames it.
  void ModifyCurrentPreset(const char* name = nullptr);
  // Makes idx the current preset and reads its record back. True when read.
  bool RestorePreset(int idx);

  IGraphics* GetGUI() { return mGraphics; }
  WDL_Mutex* GetMutex() { return &mMutex; }

  // Parameter-bound controls follow their parameters' values.
  void RedrawParamControls();

  // Saved state.
  bool SerializeParams(ByteChunk* chunk);
  int UnserializeParams(ByteChunk* chunk, int startPos);
  bool SerializePresets(ByteChunk* chunk);
  int UnserializePresets(ByteChunk* chunk, int startPos);
  static void InitChunkWithIPlugVer(ByteChunk* chunk);
  // Reads the header at *pPos: the version, or 0, with *pPos moved past it.
  static int GetIPlugVerFromChunk(ByteChunk* chunk, int* pPos);

protected:
  IPlugBase(int nParams, const char* channelIOStr, int nPresets, const char* effectName, const char* productName,
            const char* mfrName, int vendorVersion, int32_t uniqueID, int32_t mfrID, int latency, bool plugDoesMidi,
            bool plugDoesChunks, bool plugIsInst);

  // Called by wrappers, under the mutex where the host interface requires it.
  void SetSampleRate(double sampleRate);
  void SetBlockSize(int blockSize);
  void SetInputChannelConnections(int idx, int n, bool connected);
  void SetOutputChannelConnections(int idx, int n, bool connected);
  void AttachInputBuffers(int idx, int n, double** ppData, int nFrames);
  void AttachInputBuffers(int idx, int n, float** ppData, int nFrames);
  void AttachOutputBuffers(int idx, int n, double** ppData);
  void AttachOutputBuffers(int idx, int n, float** ppData);
  void ProcessBuffers(double sampleType, int nFrames);
  void ProcessBuffers(float sampleType, int nFrames);
  void ProcessBuffersAccumulating(float sampleType, int nFrames);
  void PassThroughBuffers(float sampleType, int nFrames);

  // Largest block the scratch buffers hold.
  int ScratchFrames() const { return mScratchFrames; }

  // One host block of single-precision channels: nIn inputs and nOut
  // outputs (the connected ones) are converted, processed (or passed
  // through) and written back, in pieces of at most ScratchFrames(), which
  // gives the same result as one piece. A block of 0 or fewer samples still
  // reaches the processing (not the pass-through), which marks the meters.
  enum class EHostBlock
  {
    kReplace,
    kAccumulate,
    kPassThrough
  };
  void ProcessHostBlock(float* const* inputs, int nIn, float* const* outputs, int nOut, int nFrames, EHostBlock mode);

  void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  void EnsureDefaultPreset();

  WDL_Mutex mMutex;
  IGraphics* mGraphics = nullptr;

private:
  struct InChannel
  {
    bool mConnected = false;
    std::vector<double> mScratch;
  };
  struct OutChannel
  {
    bool mConnected = false;
    std::vector<double> mScratch;
    float* mFloatDest = nullptr;
  };

  void ResizeScratch(int nFrames);
  void ConvertOutputs(int nFrames, bool accumulate);

  std::string mEffectName, mProductName, mMfrName;
  int mVersion;
  int32_t mUniqueID, mMfrID;
  bool mDoesMIDI, mIsInst;

  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<IPreset> mPresets;
  int mCurrentPresetIdx = 0;

  std::vector<std::pair<int, int>> mChannelIO;
  std::vector<InChannel> mInChannels;
  std::vector<OutChannel> mOutChannels;
  std::vector<double*> mInData;
  std::vector<double*> mOutData;
  std::vector<float*> mInPieces, mOutPieces; // host pointers of one piece
  int mScratchFrames = 0;

  double mSampleRate = DEFAULT_SAMPLE_RATE;
  int mBlockSize = DEFAULT_BLOCK_SIZE;
};
