/*
 * Plays the host's side of AAX for tests. Module loads a plug-in library and resolves its ACF
 * entry points; Recorder supplies a table of callbacks that log each registration and keep what
 * was described. An Instance then takes one recorded effect and component, creates the plug-in's
 * parameters object, builds the record of field pointers and runs the process callback on it.
 * Registration must be finished before an Instance is made, and Open must succeed before
 * parameters are set or audio is rendered. Tests inject failures through Recorder's fail map and
 * its flags.
 */
#include "AaxHost.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace aaxhost
{
// Shows a value as a quoted four-character code if all four bytes are letters or digits, otherwise
// as a decimal number. 0x61626364 gives 'abcd'; 2 has three zero bytes and gives 2. A code
// containing a space or punctuation is therefore printed as a number.
std::string FormatValue(int32_t value)
{
  const uint32_t v = static_cast<uint32_t>(value);
  const char c[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  // isalnum is undefined for negative arguments, hence the cast to unsigned char.
  if (std::all_of(c, c + 4, [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }))
    return "'" + std::string(c, 4) + "'";
  return std::to_string(value);
}

namespace
{
// The quotes keep a string that reads null apart from a null pointer in the log.
std::string Str(const char* s)
{
  return s ? std::string("\"") + s + "\"" : "null";
}
std::string Hex(uint32_t v)
{
  char buf[16];
  std::snprintf(buf, sizeof(buf), "0x%X", v);
  return buf;
}
} // namespace

// The table's functions: each logs itself and answers what the test asked for.
struct RecorderCalls
{
  // The host argument must be the Recorder itself, since the cast back from void* is unchecked.
  static Recorder* R(void* host) { return static_cast<Recorder*>(host); }
  using E = Recorder::Effect;
  using C = Recorder::Component;
  using P = Recorder::PropertyMap;
  // The AAX_Host types serve only as opaque handles. What they point to are Recorder's own
  // structs, so each function that hands one out must cast from the type these helpers cast back
  // to.
  static E* Eff(AAX_HostEffect* e) { return reinterpret_cast<E*>(e); }
  static C* Comp(AAX_HostComponent* c) { return reinterpret_cast<C*>(c); }
  static P* Map(AAX_HostPropertyMap* m) { return reinterpret_cast<P*>(m); }

  static AAX_HostEffect* AAX_CALLBACK NewDescriptor(void* host)
  {
    Recorder* r = R(host);
    if (r->giveNoDescriptor)
    {
      r->log.push_back("NewDescriptor -> null");
      return nullptr;
    }
    // Held by unique_ptr, so the handle given to the plug-in stays valid when the vector grows.
    // Names count from 1 in order of creation (E1, E2), which makes logs repeatable.
    r->mEffects.push_back(std::make_unique<E>());
    E* e = r->mEffects.back().get();
    e->handle = "E" + std::to_string(r->mEffects.size());
    r->log.push_back("NewDescriptor -> " + e->handle);
    return reinterpret_cast<AAX_HostEffect*>(e);
  }
  static AAX_Result AAX_CALLBACK AddEffect(void* host, const char* id, AAX_HostEffect* effect)
  {
    Recorder* r = R(host);
    r->log.push_back("AddEffect(" + Str(id) + ", " + (effect ? Eff(effect)->handle : "null") + ")");
    const AAX_Result res = r->Answer("AddEffect");
    // Only an effect that was answered with success can be found later; a second one under the
    // same id replaces the first.
    if (res == AAX_SUCCESS && id && effect) r->addedEffects[id] = Eff(effect);
    return res;
  }
  static AAX_Result AAX_CALLBACK AddPackageName(void* host, const char* name)
  {
    R(host)->log.push_back("AddPackageName(" + Str(name) + ")");
    // The name is kept even if the answer below is a failure, so a test can see what was tried. A
    // null name appears only in the log.
    if (name) R(host)->packageNames.push_back(name);
    return R(host)->Answer("AddPackageName");
  }
  static AAX_Result AAX_CALLBACK SetManufacturerName(void* host, const char* name)
  {
    R(host)->log.push_back("SetManufacturerName(" + Str(name) + ")");
    if (name) R(host)->manufacturerNames.push_back(name);
    return R(host)->Answer("SetManufacturerName");
  }
  static AAX_Result AAX_CALLBACK SetPackageVersion(void* host, uint32_t version)
  {
    R(host)->log.push_back("SetPackageVersion(" + Hex(version) + ")");
    R(host)->packageVersions.push_back(version);
    return R(host)->Answer("SetPackageVersion");
  }
  static void* AAX_CALLBACK GetPluginDefinition(void* host)
  {
    Recorder* r = R(host);
    r->log.push_back("GetPluginDefinition");
    ++r->definitionRequests;
    // The definition belongs to the Recorder; the plug-in gets a borrowed pointer, or null if the
    // test asked for that.
    return r->giveNoDefinition ? nullptr : &r->mDefinition;
  }

  static AAX_Result AAX_CALLBACK AddName(void* host, AAX_HostEffect* e, const char* name)
  {
    R(host)->log.push_back(Eff(e)->handle + ".AddName(" + Str(name) + ")");
    if (name) Eff(e)->names.push_back(name);
    return R(host)->Answer("AddName");
  }
  static AAX_Result AAX_CALLBACK AddCategory(void* host, AAX_HostEffect* e, uint32_t category)
  {
    R(host)->log.push_back(Eff(e)->handle + ".AddCategory(" + std::to_string(category) + ")");
    Eff(e)->categories.push_back(category);
    return R(host)->Answer("AddCategory");
  }
  static AAX_HostComponent* AAX_CALLBACK NewComponentDescriptor(void* host, AAX_HostEffect* e)
  {
    Recorder* r = R(host);
    r->mComponents.push_back(std::make_unique<C>());
    C* c = r->mComponents.back().get();
    c->handle = "C" + std::to_string(r->mComponents.size());
    r->log.push_back(Eff(e)->handle + ".NewComponentDescriptor -> " + c->handle);
    return reinterpret_cast<AAX_HostComponent*>(c);
  }
  static AAX_Result AAX_CALLBACK AddComponent(void* host, AAX_HostEffect* e, AAX_HostComponent* c)
  {
    R(host)->log.push_back(Eff(e)->handle + ".AddComponent(" + (c ? Comp(c)->handle : "null") + ")");
    const AAX_Result res = R(host)->Answer("AddComponent");
    // As with AddEffect, a refused component is logged but not attached, so Instance can't select
    // it.
    if (res == AAX_SUCCESS && c) Eff(e)->components.push_back(Comp(c));
    return res;
  }
  static AAX_Result AAX_CALLBACK AddProcPtr(void* host, AAX_HostEffect* e, void* proc, AAX_CProcPtrID id)
  {
    R(host)->log.push_back(Eff(e)->handle + ".AddProcPtr(" + (proc ? "proc" : "null") + ", " + std::to_string(id) +
                           ")");
    // Instance::Open looks up the function that creates the parameters object here. A repeated id
    // overwrites the earlier pointer.
    Eff(e)->procs[id] = proc;
    return R(host)->Answer("AddProcPtr");
  }

  static AAX_Result AAX_CALLBACK AddMIDINode(void* host, AAX_HostComponent* c, AAX_CFieldIndex field, int32_t type,
                                             const char* name, uint32_t mask)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddMIDINode(" + std::to_string(field) + ", " + std::to_string(type) +
                           ", " + Str(name) + ", " + Hex(mask) + ")");
    // Open recognises MIDI fields by the "midi:" prefix, so the two must change together.
    Comp(c)->fields[field] = "midi:" + std::to_string(type);
    return R(host)->Answer("AddMIDINode");
  }
  static AAX_Result AAX_CALLBACK AddPrivateData(void* host, AAX_HostComponent* c, AAX_CFieldIndex field, int32_t size,
                                                uint32_t options)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddPrivateData(" + std::to_string(field) + ", " + std::to_string(size) +
                           ", " + std::to_string(options) + ")");
    // Stored twice on purpose: the list carries the size Open needs for allocation, while the
    // fields entry makes the record long enough to hold the slot.
    Comp(c)->privateData.push_back({field, size});
    Comp(c)->fields[field] = "private";
    return R(host)->Answer("AddPrivateData");
  }
  static AAX_Result AAX_CALLBACK AddAudioIn(void* host, AAX_HostComponent* c, AAX_CFieldIndex field)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddAudioIn(" + std::to_string(field) + ")");
    // SetBuffers compares these kind strings literally when it fills the record.
    Comp(c)->fields[field] = "audio-in";
    return R(host)->Answer("AddAudioIn");
  }
  static AAX_Result AAX_CALLBACK AddAudioOut(void* host, AAX_HostComponent* c, AAX_CFieldIndex field)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddAudioOut(" + std::to_string(field) + ")");
    Comp(c)->fields[field] = "audio-out";
    return R(host)->Answer("AddAudioOut");
  }
  static AAX_Result AAX_CALLBACK AddAudioBufferLength(void* host, AAX_HostComponent* c, AAX_CFieldIndex field)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddAudioBufferLength(" + std::to_string(field) + ")");
    Comp(c)->fields[field] = "buffer-length";
    return R(host)->Answer("AddAudioBufferLength");
  }
  static AAX_Result AAX_CALLBACK AddMeters(void* host, AAX_HostComponent* c, AAX_CFieldIndex field,
                                           const AAX_CTypeID* ids, uint32_t count)
  {
    std::string s = Comp(c)->handle + ".AddMeters(" + std::to_string(field) + ", [";
    // A null list prints as empty brackets, with the claimed count still logged after it.
    for (uint32_t i = 0; ids && i < count; ++i)
    {
      if (i) s += ' ';
      s += FormatValue(static_cast<int32_t>(ids[i]));
    }
    R(host)->log.push_back(s + "], " + std::to_string(count) + ")");
    Comp(c)->fields[field] = "meters";
    return R(host)->Answer("AddMeters");
  }
  static AAX_Result AAX_CALLBACK AddAuxOutputStem(void* host, AAX_HostComponent* c, AAX_CFieldIndex field,
                                                  int32_t format, const char* name)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddAuxOutputStem(" + std::to_string(field) + ", " +
                           std::to_string(format) + ", " + Str(name) + ")");
    // Only logged: no field kind is stored, so this call alone doesn't lengthen an Instance's
    // record.
    return R(host)->Answer("AddAuxOutputStem");
  }
  static AAX_HostPropertyMap* AAX_CALLBACK NewPropertyMap(void* host, AAX_HostComponent* c)
  {
    Recorder* r = R(host);
    r->mMaps.push_back(std::make_unique<P>());
    P* m = r->mMaps.back().get();
    m->handle = "P" + std::to_string(r->mMaps.size());
    r->log.push_back(Comp(c)->handle + ".NewPropertyMap -> " + m->handle);
    return reinterpret_cast<AAX_HostPropertyMap*>(m);
  }
  static AAX_Result AAX_CALLBACK AddProcessProc_Native(void* host, AAX_HostComponent* c, AAX_CProcessProc proc,
                                                       AAX_HostPropertyMap* map, AAX_CInstanceInitProc init,
                                                       AAX_CBackgroundProc background, AAX_CSelector* outID)
  {
    R(host)->log.push_back(Comp(c)->handle + ".AddProcessProc_Native(" + (proc ? "proc" : "null") + ", " +
                           (map ? Map(map)->handle : "null") + ", " + (init ? "init" : "null") + ", " +
                           (background ? "background" : "null") + ", " + (outID ? "id" : "null") + ")");
    Comp(c)->process = proc;
    // Copies the properties as they stand now; any added to the map afterwards don't reach the
    // component. A null map leaves the earlier properties in place.
    if (map) Comp(c)->properties = Map(map)->values;
    return R(host)->Answer("AddProcessProc_Native");
  }
  static AAX_Result AAX_CALLBACK AddProperty(void* host, AAX_HostPropertyMap* m, int32_t property,
                                             AAX_CPropertyValue value)
  {
    R(host)->log.push_back(Map(m)->handle + ".AddProperty(" + std::to_string(property) + ", " + FormatValue(value) +
                           ")");
    Map(m)->values[property] = value;
    // AAX_eProperty_UsesClientGUI is looked up in fail as "AddProperty151", so a test can refuse
    // that property alone; the others share the key "AddProperty". The value is stored either way.
    return R(host)->Answer("AddProperty" + std::string(property == AAX_eProperty_UsesClientGUI ? "151" : ""));
  }
};

// Fills the table with static functions. It holds no pointer to this Recorder, which is why each
// call needs the host argument.
Recorder::Recorder()
{
  mCalls.fVersion = AAX_HOST_INTERFACE_VERSION;
  mCalls.NewDescriptor = RecorderCalls::NewDescriptor;
  mCalls.AddEffect = RecorderCalls::AddEffect;
  mCalls.AddPackageName = RecorderCalls::AddPackageName;
  mCalls.SetManufacturerName = RecorderCalls::SetManufacturerName;
  mCalls.SetPackageVersion = RecorderCalls::SetPackageVersion;
  mCalls.GetPluginDefinition = RecorderCalls::GetPluginDefinition;
  mCalls.AddName = RecorderCalls::AddName;
  mCalls.AddCategory = RecorderCalls::AddCategory;
  mCalls.NewComponentDescriptor = RecorderCalls::NewComponentDescriptor;
  mCalls.AddComponent = RecorderCalls::AddComponent;
  mCalls.AddProcPtr = RecorderCalls::AddProcPtr;
  mCalls.AddMIDINode = RecorderCalls::AddMIDINode;
  mCalls.AddPrivateData = RecorderCalls::AddPrivateData;
  mCalls.AddAudioIn = RecorderCalls::AddAudioIn;
  mCalls.AddAudioOut = RecorderCalls::AddAudioOut;
  mCalls.AddAudioBufferLength = RecorderCalls::AddAudioBufferLength;
  mCalls.AddMeters = RecorderCalls::AddMeters;
  mCalls.AddAuxOutputStem = RecorderCalls::AddAuxOutputStem;
  mCalls.NewPropertyMap = RecorderCalls::NewPropertyMap;
  mCalls.AddProcessProc_Native = RecorderCalls::AddProcessProc_Native;
  mCalls.AddProperty = RecorderCalls::AddProperty;
}

// Tests fill fail with a function's name and the result it should give; a name not listed
// succeeds.
AAX_Result Recorder::Answer(const std::string& op) const
{
  auto it = fail.find(op);
  return it == fail.end() ? AAX_SUCCESS : it->second;
}

// Gives null for an id that was not added or was refused. The effect remains owned by the
// Recorder.
const Recorder::Effect* Recorder::FindEffect(const std::string& id) const
{
  auto it = addedEffects.find(id);
  return it == addedEffects.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------

void* Module::Symbol(const char* name) const
{
  return mLibrary.Symbol(name);
}

// Succeeds only if the library loads and all seven entry points are found; otherwise mError holds
// the reason. Pointers found before a failure stay set, so the return value has to be checked
// before any is called.
bool Module::Load(const std::string& path)
{
  if (!mLibrary.Load(path))
  {
    mError = mLibrary.Error();
    return false;
  }
  registerPlugin = reinterpret_cast<ACFRegisterPluginProc>(Symbol("ACFRegisterPlugin"));
  registerComponent = reinterpret_cast<ACFRegisterComponentProc>(Symbol("ACFRegisterComponent"));
  getClassFactory = reinterpret_cast<ACFGetClassFactoryProc>(Symbol("ACFGetClassFactory"));
  canUnloadNow = reinterpret_cast<ACFCanUnloadNowProc>(Symbol("ACFCanUnloadNow"));
  startup = reinterpret_cast<ACFStartupProc>(Symbol("ACFStartup"));
  shutdown = reinterpret_cast<ACFShutdownProc>(Symbol("ACFShutdown"));
  getSDKVersion = reinterpret_cast<ACFGetSDKVersionProc>(Symbol("ACFGetSDKVersion"));
  if (!registerPlugin || !registerComponent || !getClassFactory || !canUnloadNow || !startup || !shutdown ||
      !getSDKVersion)
  {
    mError = path + " lacks an ACF entry point";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

AAX_Result Controller::GetSampleRate(float* out) const
{
  // The stem formats and the sample rate are set by Instance::Open, before the plug-in is
  // initialised and can ask for them.
  if (!out) return AAX_ERROR_NULL_ARGUMENT;
  *out = sampleRate;
  return AAX_SUCCESS;
}
AAX_Result Controller::GetInputStemFormat(int32_t* out) const
{
  if (!out) return AAX_ERROR_NULL_ARGUMENT;
  *out = inputStem;
  return AAX_SUCCESS;
}
AAX_Result Controller::GetOutputStemFormat(int32_t* out) const
{
  if (!out) return AAX_ERROR_NULL_ARGUMENT;
  *out = outputStem;
  return AAX_SUCCESS;
}

// The three requests share one log, so a test can check that touch, set and release arrive in that
// order.
AAX_Result Automation::PostTouchRequest(AAX_CParamID id)
{
  log.push_back("touch " + std::string(id ? id : "null"));
  return AAX_SUCCESS;
}
AAX_Result Automation::PostSetValueRequest(AAX_CParamID id, double normalized)
{
  log.push_back("set " + std::string(id ? id : "null"));
  // The value goes to its own list rather than the log line, so the nth "set" entry pairs with the
  // nth value.
  values.push_back(normalized);
  return AAX_SUCCESS;
}
AAX_Result Automation::PostReleaseRequest(AAX_CParamID id)
{
  log.push_back("release " + std::string(id ? id : "null"));
  return AAX_SUCCESS;
}

AAX_Result ViewContainer::HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers)
{
  offers.push_back(std::string(id ? id : "null") + " " + std::to_string(modifiers));
  // One shared bit is enough to take the click. With takes = 4, modifiers 5 succeeds and 1 does
  // not; modifiers 0 is declined whatever takes holds.
  return (modifiers & takes) ? AAX_SUCCESS : AAX_ERROR_UNIMPLEMENTED;
}

Instance::Instance(const Recorder::Effect& effect, size_t component) : mEffect(effect)
{
  // An index past the end selects no component; Open tests for that before using it.
  if (component < effect.components.size()) mComponent = effect.components[component];
}

// Uninitialize comes before the delete. It also runs when Open failed after creating the object,
// including when Initialize itself reported an error.
Instance::~Instance()
{
  if (!mParams) return;
  mParams->Uninitialize();
  delete mParams;
}

// Creates and initialises the parameters object, then builds the record. A false return can leave
// the object created but the record incomplete, so the Instance should then only be destroyed.
bool Instance::Open(float sampleRate)
{
  auto proc = mEffect.procs.find(kAAX_ProcPtrID_Create_EffectParameters);
  if (!mComponent || proc == mEffect.procs.end() || !proc->second) return false;
  mParams = reinterpret_cast<AAX_CreateEffectParametersProc>(proc->second)();
  if (!mParams) return false;

  auto prop = [&](int32_t id) {
    auto it = mComponent->properties.find(id);
    // A property the component did not register reads as 0.
    return it == mComponent->properties.end() ? 0 : it->second;
  };
  mController.sampleRate = sampleRate;
  mController.inputStem = prop(AAX_eProperty_InputStemFormat);
  mController.outputStem = prop(AAX_eProperty_OutputStemFormat);
  // Set before Initialize, so the controller is complete when the plug-in first calls back into
  // it.
  mController.params = mParams;
  if (mParams->Initialize(&mController) != AAX_SUCCESS) return false;

  // The record: one pointer per field up to the highest registered one.
  AAX_CFieldIndex top = 0;
  // Fields 0, 1 and 4 give top = 4 and five slots, of which 2 and 3 stay null. With no fields at
  // all there is still one null slot.
  for (const auto& [field, kind] : mComponent->fields) top = std::max(top, field);
  mFields.assign(static_cast<size_t>(top) + 1, nullptr);
  int node = 0;
  // The first three MIDI fields each get a node of their own; the slots of further ones stay null.
  for (const auto& [field, kind] : mComponent->fields)
    if (kind.rfind("midi:", 0) == 0 && node < 3) mFields[static_cast<size_t>(field)] = &mNodes[node++];
  for (const auto& pd : mComponent->privateData)
  {
    std::vector<unsigned char>& block = mBlocks[pd.field];
    // Filled with a non-zero byte, so a plug-in that relies on cleared memory instead of setting
    // its data in ResetFieldData shows up. A negative size is treated as 0.
    block.assign(static_cast<size_t>(std::max(pd.size, 0)), 0xA5);
    if (mParams->ResetFieldData(pd.field, block.data(), static_cast<uint32_t>(block.size())) != AAX_SUCCESS)
      return false;
    // The slot points into the vector kept in mBlocks, so that block must not be resized while the
    // record is in use. Audio slots remain null until SetBuffers.
    mFields[static_cast<size_t>(pd.field)] = block.data();
  }
  return true;
}

const std::vector<unsigned char>* Instance::Block(AAX_CFieldIndex field) const
{
  auto it = mBlocks.find(field);
  return it == mBlocks.end() ? nullptr : &it->second;
}

// Points the record's audio slots at this object's own arrays. The sample buffers themselves
// belong to the caller and must outlive the rendering. Call it only after Open, which sizes
// mFields.
void Instance::SetBuffers(std::vector<const float*> inputs, std::vector<float*> outputs, int32_t nSamples)
{
  mIn.clear();
  // The const is cast away only to fit the element type of mIn.
  for (const float* p : inputs) mIn.push_back(const_cast<float*>(p));
  mOut = std::move(outputs);
  mNumSamples = nSamples;
  for (const auto& [field, kind] : mComponent->fields)
  {
    void*& slot = mFields[static_cast<size_t>(field)];
    if (kind == "audio-in")
      slot = mIn.data();
    else if (kind == "audio-out")
      slot = mOut.data();
    else if (kind == "buffer-length")
      slot = &mNumSamples;
  }
}

void Instance::Render(const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int32_t nSamples)
{
  SetBuffers(inputs, outputs, nSamples);
  // A batch of one: the same path as for several instances, with a single record.
  RenderBatch(Process(), {Record()});
}

void Instance::RenderBatch(AAX_CProcessProc proc, std::vector<void*> records)
{
  // The callback receives the begin and end of an array of record pointers, so one call can serve
  // several instances. A null proc does nothing.
  if (proc) proc(records.data(), records.data() + records.size());
}

AAX_Result Instance::Set(const char* id, double normalized)
{
  return mParams->UpdateParameterNormalizedValue(id, normalized, AAX_eUpdateSource_Parameter);
}

double Instance::Get(const char* id) const
{
  // Lies outside the normalised range of 0 to 1, so a result of -1 means the plug-in wrote no
  // value.
  double v = -1.0;
  mParams->GetParameterNormalizedValue(id, &v);
  return v;
}

ChunkBuffer::ChunkBuffer(size_t n)
  : bytes(new unsigned char[std::max(kAAX_ChunkHeaderSize + n, sizeof(AAX_SPlugInChunk))]()), dataBytes(n)
{
}

// Delegates the allocation, then fills in the header; fSize counts the data bytes alone, without
// the header.
ChunkBuffer::ChunkBuffer(AAX_CTypeID chunkID, const std::vector<unsigned char>& data) : ChunkBuffer(data.size())
{
  get()->fChunkID = chunkID;
  get()->fSize = static_cast<int32_t>(data.size());
  // An empty vector may return a null data pointer, which memcpy must not be given even for 0
  // bytes.
  if (!data.empty()) std::memcpy(this->data(), data.data(), data.size());
}
} // namespace aaxhost
