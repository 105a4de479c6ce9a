#pragma once
// Host wrapper for the VST 2.4 interface.

#include "core/IPlugBase.h"
#include "vst2/VstAbi.h"

#include <algorithm>

#if defined(_WIN32)
#define VST_EXPORT extern "C" __declspec(dllexport)
#else
#define VST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

struct IPlugInstanceInfo
{
  vst2::HostCallback mVSTHostCallback = nullptr;
};

class IPlugVST : public IPlugBase
{
public:
  IPlugVST(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets, const char* effectName,
           const char* productName, const char* mfrName, int vendorVersion, int32_t uniqueID, int32_t mfrID,
           int latency = 0, bool plugDoesMidi = false, bool plugDoesChunks = false, bool plugIsInst = false);

  vst2::AEffect* GetAEffect() { return &mAEffect; }
  static IPlugVST* FromAEffect(vst2::AEffect* effect)
  {
    return effect ? static_cast<IPlugVST*>(effect->object) : nullptr;
  }

  void AttachGraphics(IGraphics* graphics) override;

  void BeginInformHostOfParamChange(int idx) override;
  void InformHostOfParamChange(int idx, double normalizedValue) override;
  void EndInformHostOfParamChange(int idx) override;
  void InformHostOfProgramChange() override;

  // Announced programs; raised, never lowered.
  void EnsureNumPrograms(int n)
  {
    if (mAEffect.numPrograms < n) mAEffect.numPrograms = n;
  }

  // Used by the entry point.
  using IPlugBase::EnsureDefaultPreset;

protected:
  vst2::VstIntPtr CallHost(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

  // Editor hooks of the dispatcher; the platform editor serves them.
  virtual vst2::VstIntPtr EditorOpcode(vst2::VstInt32 opcode, vst2::VstIntPtr value, void* ptr);

private:
  static vst2::VstIntPtr VST_CALL VSTDispatcher(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                                vst2::VstIntPtr value, void* ptr, float opt);
  static void VST_CALL VSTProcess(vst2::AEffect* effect, float** inputs, float** outputs, vst2::VstInt32 nFrames);
  static void VST_CALL VSTProcessReplacing(vst2::AEffect* effect, float** inputs, float** outputs,
                                           vst2::VstInt32 nFrames);
  static void VST_CALL VSTProcessDoubleReplacing(vst2::AEffect* effect, double** inputs, double** outputs,
                                                 vst2::VstInt32 nFrames);
  static float VST_CALL VSTGetParameter(vst2::AEffect* effect, vst2::VstInt32 idx);
  static void VST_CALL VSTSetParameter(vst2::AEffect* effect, vst2::VstInt32 idx, float value);

  vst2::VstIntPtr Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr, float opt);
  // effGetChunk / effSetChunk (index 0 asks for the bank of every preset, any
  // other index for the current program); ptr receives, or holds, the bytes.
  vst2::VstIntPtr GetChunk(void* ptr, bool isBank);
  vst2::VstIntPtr SetChunk(const void* ptr, vst2::VstIntPtr value, bool isBank);
  // Every announced channel, or an empty block when the host gave no arrays.
  void ProcessHostFloat(float** inputs, float** outputs, int nFrames, EHostBlock mode)
  {
    if (!inputs || !outputs) nFrames = std::min(nFrames, 0);
    ProcessHostBlock(inputs, NInChannels(), outputs, NOutChannels(), nFrames, mode);
  }

  vst2::AEffect mAEffect{};
  vst2::HostCallback mHostCallback;
  vst2::ERect mEditRect{};
  ByteChunk mState;     // program chunk handed to the host
  ByteChunk mBankState; // bank chunk handed to the host
};
