#pragma once
// A stand-in AAX host: loads a plug-in library, records what it describes
// and drives instances through the registered factories and render
// procedure, the way a host written only against the interface headers would.

#include "SharedLibrary.h"
#include "aax/host_api/AAX_ACF.h"
#include "aax/host_api/AAX_IEffectParameters.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aaxhost
{
// "'OMBR'" for four printable characters, otherwise the decimal value.
std::string FormatValue(int32_t value);

// The host's collection: records every description call in order, as text,
// and keeps what was described.
class Recorder
{
public:
  struct PrivateData
  {
    AAX_CFieldIndex field;
    int32_t size;
  };
  struct Component
  {
    std::string handle;
    std::vector<PrivateData> privateData;
    std::map<AAX_CFieldIndex, std::string> fields; // field -> "audio-in", "midi:3:Transport", ...
    std::map<int32_t, AAX_CPropertyValue> properties;
    AAX_CProcessProc process = nullptr;
  };
  struct PropertyMap
  {
    std::string handle;
    std::map<int32_t, AAX_CPropertyValue> values;
  };
  struct Effect
  {
    std::string handle;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<Component*> components; // added ones
    std::map<AAX_CProcPtrID, void*> procs;
  };

  Recorder();
  AAX_HostCollection Collection() { return AAX_HostCollection{&mCalls, this}; }

  std::vector<std::string> log;
  // An operation named here ("AddAudioIn", "AddEffect", ...) answers the value.
  std::map<std::string, AAX_Result> fail;
  bool giveNoDescriptor = false;
  bool giveNoDefinition = false;

  std::vector<std::string> packageNames;
  std::vector<std::string> manufacturerNames;
  std::vector<uint32_t> packageVersions;
  std::map<std::string, Effect*> addedEffects;
  int definitionRequests = 0;

  const Effect* FindEffect(const std::string& id) const;

private:
  friend struct RecorderCalls;
  AAX_Result Answer(const std::string& op) const;

  AAX_HostCollectionCalls mCalls{};
  std::vector<std::unique_ptr<Effect>> mEffects;
  std::vector<std::unique_ptr<Component>> mComponents;
  std::vector<std::unique_ptr<PropertyMap>> mMaps;
  int mDefinition = 0;
};

// The library and its seven entry points.
class Module
{
public:
  Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool Load(const std::string& path);
  const std::string& Error() const { return mError; }
  // Symbol lookup by name, null when absent.
  void* Symbol(const char* name) const;

  ACFRegisterPluginProc registerPlugin = nullptr;
  ACFRegisterComponentProc registerComponent = nullptr;
  ACFGetClassFactoryProc getClassFactory = nullptr;
  ACFCanUnloadNowProc canUnloadNow = nullptr;
  ACFStartupProc startup = nullptr;
  ACFShutdownProc shutdown = nullptr;
  ACFGetSDKVersionProc getSDKVersion = nullptr;

private:
  hostkit::SharedLibrary mLibrary;
  std::string mError;
};

// The host's automation: each request as a line, in order ("touch 2",
// "set 2", "release 2"), and the values of the set requests.
class Automation final : public AAX_IAutomationDelegate
{
public:
  AAX_Result PostTouchRequest(AAX_CParamID id) override;
  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) override;
  AAX_Result PostReleaseRequest(AAX_CParamID id) override;

  std::vector<std::string> log;
  std::vector<double> values;
};

class Controller final : public AAX_IController
{
public:
  AAX_Result GetSampleRate(float* out) const override;
  AAX_Result GetInputStemFormat(int32_t* out) const override;
  AAX_Result GetOutputStemFormat(int32_t* out) const override;
  AAX_IEffectParameters* GetEffectParameters() const override { return params; }
  AAX_IAutomationDelegate* GetAutomationDelegate() const override { return automation; }

  float sampleRate = 44100.0f;
  int32_t inputStem = 0;
  int32_t outputStem = 0;
  AAX_IEffectParameters* params = nullptr;
  Automation* automation = nullptr;
};

// The host's view: a native window for the editor, and the host's own
// handling of presses that carry any of the modifiers in `takes`. Every
// offer is logged as "<id> <modifiers>".
class ViewContainer final : public AAX_IViewContainer
{
public:
  explicit ViewContainer(void* native = nullptr) : nativeView(native) {}
  void* GetPtr() override { return nativeView; }
  AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) override;

  void* nativeView;
  uint32_t takes = AAX_eModifiers_None;
  std::vector<std::string> offers;
};

// One instance of a described effect, with one render record laid out from
// the fields its component registered.
class Instance
{
public:
  explicit Instance(const Recorder::Effect& effect, size_t component = 0);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Factory, Initialize, render record with its private blocks reset.
  bool Open(float sampleRate = 44100.0f);
  AAX_IEffectParameters* Params() { return mParams; }
  Controller& Host() { return mController; }

  // Channel buffers of the next render; inputs and outputs as the host holds them.
  void SetBuffers(std::vector<const float*> inputs, std::vector<float*> outputs, int32_t nSamples);
  // The record as the render procedure receives it.
  void* Record() { return mFields.data(); }
  // The private block of a field, as ResetFieldData left it.
  const std::vector<unsigned char>* Block(AAX_CFieldIndex field) const;

  void Render(const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int32_t nSamples);
  // One call of the render procedure for all records, null entries kept.
  static void RenderBatch(AAX_CProcessProc proc, std::vector<void*> records);
  AAX_CProcessProc Process() const { return mComponent ? mComponent->process : nullptr; }

  AAX_Result Set(const char* id, double normalized);
  double Get(const char* id) const;

private:
  const Recorder::Effect& mEffect;
  const Recorder::Component* mComponent = nullptr;
  Controller mController;
  AAX_IEffectParameters* mParams = nullptr;
  std::vector<void*> mFields;
  std::map<AAX_CFieldIndex, std::vector<unsigned char>> mBlocks;
  std::vector<float*> mIn, mOut;
  int32_t mNumSamples = 0;
  int mNodes[3] = {};
};

// A chunk record with room for n data bytes and nothing more.
struct ChunkBuffer
{
  explicit ChunkBuffer(size_t dataBytes);
  // A record of the given chunk holding exactly these bytes.
  ChunkBuffer(AAX_CTypeID chunkID, const std::vector<unsigned char>& data);
  AAX_SPlugInChunk* get() { return reinterpret_cast<AAX_SPlugInChunk*>(bytes.get()); }
  unsigned char* data() { return bytes.get() + kAAX_ChunkHeaderSize; }
  std::unique_ptr<unsigned char[]> bytes;
  size_t dataBytes;
};
} // namespace aaxhost
