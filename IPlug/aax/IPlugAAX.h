#pragma once
// Host wrapper for the AAX interface: the setup and render records, the
// framework's AAX parameter glue, the wrapper class and its editor glue.

#include "aax/host_api/AAX.h"
#include "aax/host_api/AAX_CEffectGUI.h"
#include "aax/host_api/AAX_CEffectParameters.h"
#include "aax/host_api/AAX_ICollection.h"
#include "core/IPlugBase.h"
#include "graphics/IGraphicsStructs.h"

#include <vector>

// Nothing to pass in: an AAX instance learns about its host at Initialize.
struct IPlugInstanceInfo
{
};

constexpr int kAAXMaxAuxOutputStems = 16;

// What StaticDescribe makes one processing component from.
struct AAX_SIPlugSetupInfo
{
  AAX_SIPlugSetupInfo()
  {
    for (int32_t& f : mAuxOutputStemFormats) f = AAX_eStemFormat_Mono;
  }

  bool mNeedsGlobalMIDI = false;
  const char* mGlobalMIDINodeName = "GlobalMIDI";
  uint32_t mGlobalMIDIEventMask = 0xFFFF;
  bool mNeedsInputMIDI = false;
  const char* mInputMIDINodeName = "InputMIDI";
  uint32_t mInputMIDIChannelMask = 0xFFFF;
  bool mNeedsTransport = false;
  const char* mTransportMIDINodeName = "Transport";
  int32_t mNumMeters = 0;
  const AAX_CTypeID* mMeterIDs = nullptr;
  int32_t mNumAuxOutputStems = 0;
  const char* mAuxOutputStemNames[kAAXMaxAuxOutputStems] = {};
  int32_t mAuxOutputStemFormats[kAAXMaxAuxOutputStems];
  int32_t mInputStemFormat = AAX_eStemFormat_Mono;
  int32_t mOutputStemFormat = AAX_eStemFormat_Mono;
  bool mUseHostGeneratedGUI = false;
  bool mCanBypass = true;
  AAX_CTypeID mManufacturerID = AAX_TYPEID_NONE;
  AAX_CTypeID mProductID = AAX_TYPEID_NONE;
  AAX_CTypeID mPluginID = AAX_TYPEID_NONE;
  AAX_CTypeID mAudioSuiteID = AAX_TYPEID_NONE;
  int32_t mLatency = 0;
};

class AAX_CIPlugParameters;

// The record the host fills for each render call. Every field is one
// pointer wide; the host finds them by index (AAX_FIELD_INDEX).
struct AAX_SIPlugRenderInfo
{
  float* const* mAudioInputs;  // channel pointers
  float* const* mAudioOutputs; // channel pointers
  int32_t* mNumSamples;
  void* mClock; // not requested
  void* mInputNode;
  void* mGlobalNode;
  void* mTransportNode;
  AAX_CIPlugParameters** mPluginInstance; // block holding the instance's address
  float* const* mMeters;
};

enum EAAX_IPlugField : AAX_CFieldIndex
{
  kAAX_IPlugField_AudioInputs = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mAudioInputs),
  kAAX_IPlugField_AudioOutputs = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mAudioOutputs),
  kAAX_IPlugField_BufferLength = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mNumSamples),
  kAAX_IPlugField_InputMIDI = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mInputNode),
  kAAX_IPlugField_GlobalMIDI = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mGlobalNode),
  kAAX_IPlugField_Transport = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mTransportNode),
  kAAX_IPlugField_PluginInstance = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mPluginInstance),
  kAAX_IPlugField_Meters = AAX_FIELD_INDEX(AAX_SIPlugRenderInfo, mMeters)
};

// A channel count as a stem format: 1 to 8 channels have one, anything
// else is none.
int32_t AAX_StemFormatForChannelCount(int nChannels);

// The framework's AAX parameter glue: describes components, renders
// batches of records and fills their private blocks.
class AAX_CIPlugParameters : public AAX_CEffectParameters
{
public:
  static AAX_Result StaticDescribe(AAX_IEffectDescriptor* descriptor, const AAX_SIPlugSetupInfo& setup);
  static void AAX_CALLBACK StaticRenderAudio(void* const inInstancesBegin[], const void* inInstancesEnd);

  // The instance block takes this object's address; every other block is cleared.
  AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const override;

protected:
  virtual void RenderAudio(AAX_SIPlugRenderInfo* renderInfo) = 0;
};

class IPlugAAX : public IPlugBase, public AAX_CIPlugParameters
{
public:
  static constexpr const char* kBypassID = "MasterBypassID";

  IPlugAAX(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets, const char* effectName,
           const char* productName, const char* mfrName, int vendorVersion, int32_t uniqueID, int32_t mfrID,
           int latency = 0, bool plugDoesMidi = false, bool plugDoesChunks = false, bool plugIsInst = false,
           int plugScChans = 0);
  ~IPlugAAX() override;

  // The effect factory the description registers.
  static AAX_IEffectParameters* AAX_CALLBACK Create();

  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) override;

  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* outChunkID) const override;
  AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* outSize) const override;
  AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) const override;
  AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) const override;

  void BeginInformHostOfParamChange(int idx) override;
  void InformHostOfParamChange(int idx, double normalizedValue) override;
  void EndInformHostOfParamChange(int idx) override;
  void InformHostOfProgramChange() override;

  // The host identifier of a plug-in parameter: its one-based index as text.
  static void ParamIDFromIndex(int idx, char (&id)[16]);
  // The plug-in parameter of a host identifier, or -1 ("MasterBypassID", junk).
  int ParamIndexFromID(AAX_CParamID id) const;

protected:
  AAX_Result EffectInit() override;
  void RenderAudio(AAX_SIPlugRenderInfo* renderInfo) override;

private:
  // The host's automation, when it has one; null before Initialize.
  AAX_IAutomationDelegate* AutomationDelegate() const;

  AAX_CParameter* mBypass = nullptr;
};

// Made by the plug-in: one new instance, or null.
IPlugAAX* MakePlug();

class IGraphics;

// The editor factory's object: shows the editor of the instance it is
// paired with in the host's view.
class AAX_CEffectGUI_IPLUG : public AAX_CEffectGUI
{
public:
  static AAX_IEffectGUI* AAX_CALLBACK Create();
  ~AAX_CEffectGUI_IPLUG() override;

  AAX_Result GetViewSize(AAX_Point* outSize) const override;
  // The host's user-interface thread: the editor's events and redraw where
  // the platform leaves them to the host (Linux); the Windows editor has a
  // window timer of its own.
  AAX_Result TimerWakeup() override;

protected:
  void CreateViewContents() override;
  void CreateViewContainer() override;
  void DeleteViewContainer() override;

private:
  IGraphics* mGraphics = nullptr;
  bool mOpen = false;
};

// The keys and buttons of a press as the host's modifier bits.
uint32_t AAX_ModifiersFromMouseMod(const IMouseMod& mod);
