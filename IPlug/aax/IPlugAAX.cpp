/*
 * Describes the plug-in's processing component to an AAX host and then carries audio, parameter
 * values, saved state and the editor between that host and IPlugBase. The description names
 * render-record fields by index; at render time the static callback follows the instance field of
 * a record, filled earlier by ResetFieldData, to the object whose RenderAudio does the work.
 * Parameters travel under text identifiers that EffectInit has to register before an update can
 * find them. Rendering and parameter updates share mMutex. The editor object borrows the
 * instance's graphics and ties them to the host's view while that view exists.
 */
#include "aax/IPlugAAX.h"

#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The enumerators come from member offsets divided by the pointer size, so inserting or reordering
// a record member would shift them silently; this stops the build instead. Index 3 is absent
// because mClock is not requested.
static_assert(kAAX_IPlugField_AudioInputs == 0 && kAAX_IPlugField_AudioOutputs == 1 &&
                kAAX_IPlugField_BufferLength == 2 && kAAX_IPlugField_InputMIDI == 4 &&
                kAAX_IPlugField_GlobalMIDI == 5 && kAAX_IPlugField_Transport == 6 &&
                kAAX_IPlugField_PluginInstance == 7 && kAAX_IPlugField_Meters == 8,
              "hosts address the render record by these indices");

namespace
{
// The payload starts at the offset of fData, which is 44 (three 4-byte integers and a 32-byte
// name). sizeof the record would not do, since padding after the single fData byte rounds it up to
// 48.
const unsigned char* ChunkData(const AAX_SPlugInChunk* chunk)
{
  return reinterpret_cast<const unsigned char*>(chunk) + kAAX_ChunkHeaderSize;
}
unsigned char* ChunkData(AAX_SPlugInChunk* chunk)
{
  return reinterpret_cast<unsigned char*>(chunk) + kAAX_ChunkHeaderSize;
}

} // namespace

int32_t AAX_StemFormatForChannelCount(int nChannels)
{
  switch (nChannels)
  {
    case 1:
      return AAX_eStemFormat_Mono;
    case 2:
      return AAX_eStemFormat_Stereo;
    case 3:
      return AAX_eStemFormat_3Ch;
    case 4:
      return AAX_eStemFormat_4Ch;
    case 5:
      return AAX_eStemFormat_5Ch;
    case 6:
      return AAX_eStemFormat_6Ch;
    case 7:
      return AAX_eStemFormat_7Ch;
    case 8:
      return AAX_eStemFormat_8Ch;
    // The None format has zero in its low 16 bits, so code that extracts a channel count from it
    // gets 0.
    default:
      return AAX_eStemFormat_None;
  }
}

// ---------------------------------------------------------------------------
// AAX_CIPlugParameters

AAX_Result AAX_CIPlugParameters::StaticDescribe(AAX_IEffectDescriptor* descriptor, const AAX_SIPlugSetupInfo& setup)
{
  if (!descriptor) return AAX_ERROR_NULL_OBJECT;
  AAX_IComponentDescriptor* comp = descriptor->NewComponentDescriptor();
  if (!comp) return AAX_ERROR_NULL_OBJECT;

  // Results are combined by OR, so the sum is AAX_SUCCESS only if every combined call succeeded. A
  // mixture need not be the code of any one failure: -20004 | -20009 gives -20001. Test the result
  // against zero rather than against a particular error.
  AAX_Result err = AAX_SUCCESS;
  // A MIDI, transport or meter field that is not wanted is still declared, as a small private
  // block, so its index in the render record is registered whatever the setup asks for.
  if (setup.mNeedsGlobalMIDI)
    err |= comp->AddMIDINode(kAAX_IPlugField_GlobalMIDI, AAX_eMIDINodeType_Global, setup.mGlobalMIDINodeName,
                             setup.mGlobalMIDIEventMask);
  else
    err |= comp->AddPrivateData(kAAX_IPlugField_GlobalMIDI, 4, 0);

  if (setup.mNeedsInputMIDI)
    err |= comp->AddMIDINode(kAAX_IPlugField_InputMIDI, AAX_eMIDINodeType_LocalInput, setup.mInputMIDINodeName,
                             setup.mInputMIDIChannelMask);
  else
    err |= comp->AddPrivateData(kAAX_IPlugField_InputMIDI, 4, 0);

  if (setup.mNeedsTransport)
    err |=
      comp->AddMIDINode(kAAX_IPlugField_Transport, AAX_eMIDINodeType_Transport, setup.mTransportMIDINodeName, 0xFFFF);
  else
    err |= comp->AddPrivateData(kAAX_IPlugField_Transport, 4, 0);

  err |= comp->AddAudioIn(kAAX_IPlugField_AudioInputs);
  err |= comp->AddAudioOut(kAAX_IPlugField_AudioOutputs);
  err |= comp->AddAudioBufferLength(kAAX_IPlugField_BufferLength);

  if (setup.mNumMeters > 0)
    err |= comp->AddMeters(kAAX_IPlugField_Meters, setup.mMeterIDs, static_cast<uint32_t>(setup.mNumMeters));
  else
    err |= comp->AddPrivateData(kAAX_IPlugField_Meters, 4, 0);

  // The format and name arrays hold kAAXMaxAuxOutputStems entries, so a larger count is cut to 16.
  // A zero or negative count adds no stems.
  const int nAux = std::min(setup.mNumAuxOutputStems, kAAXMaxAuxOutputStems);
  for (int k = 0; k < nAux; ++k)
    err |= comp->AddAuxOutputStem(0, setup.mAuxOutputStemFormats[k], setup.mAuxOutputStemNames[k]);

  // The block holds exactly one pointer. ResetFieldData writes it and StaticRenderAudio reads it,
  // so the size here must stay in step with both.
  err |= comp->AddPrivateData(kAAX_IPlugField_PluginInstance, static_cast<int32_t>(sizeof(void*)), 0);

  AAX_IPropertyMap* props = comp->NewPropertyMap();
  // OR-ing in the error keeps the result nonzero even when every earlier call succeeded.
  if (!props) return err | AAX_ERROR_NULL_OBJECT;
  // Hosts that cannot draw a generic editor refuse this property; that is no failure.
  if (setup.mUseHostGeneratedGUI) props->AddProperty(AAX_eProperty_UsesClientGUI, 1);
  err |= props->AddProperty(AAX_eProperty_LatencyContribution, setup.mLatency);
  err |= props->AddProperty(AAX_eProperty_InputStemFormat, setup.mInputStemFormat);
  err |= props->AddProperty(AAX_eProperty_OutputStemFormat, setup.mOutputStemFormat);
  err |= props->AddProperty(AAX_eProperty_CanBypass, setup.mCanBypass ? 1 : 0);
  err |= props->AddProperty(AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue>(setup.mManufacturerID));
  err |= props->AddProperty(AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(setup.mProductID));
  err |= props->AddProperty(AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue>(setup.mPluginID));
  // The AudioSuite identifier is declared only when the setup supplies one; the "none" value means
  // it was left out.
  if (setup.mAudioSuiteID != AAX_TYPEID_NONE)
    err |= props->AddProperty(AAX_eProperty_PlugInID_AudioSuite, static_cast<AAX_CPropertyValue>(setup.mAudioSuiteID));

  // No instance initialiser or background procedure is registered; the callback finds its object
  // through the private block alone.
  err |= comp->AddProcessProc_Native(StaticRenderAudio, props, nullptr, nullptr, nullptr);
  err |= descriptor->AddComponent(comp);
  return err;
}

void AAX_CALLBACK AAX_CIPlugParameters::StaticRenderAudio(void* const inInstancesBegin[], const void* inInstancesEnd)
{
  if (!inInstancesBegin) return;
  // The end pointer is one past the last entry, so a batch of three runs from begin to begin + 3
  // and an empty batch does nothing.
  for (void* const* p = inInstancesBegin; static_cast<const void*>(p) < inInstancesEnd; ++p)
  {
    auto* record = static_cast<AAX_SIPlugRenderInfo*>(*p);
    // There are two levels to check: the record must point to an instance block, and the block
    // must hold a non-null address. A record failing either test is skipped and the rest of the
    // batch still renders.
    if (!record || !record->mPluginInstance) continue;
    if (AAX_CIPlugParameters* instance = *record->mPluginInstance) instance->RenderAudio(record);
  }
}

AAX_Result AAX_CIPlugParameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const
{
  // The base class clears the block first; its failure is passed on unchanged, and for fields
  // other than the instance block its result is final.
  const AAX_Result cleared = AAX_CEffectParameters::ResetFieldData(field, data, dataSize);
  if (cleared != AAX_SUCCESS || field != kAAX_IPlugField_PluginInstance) return cleared;
  if (dataSize < sizeof(void*)) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  // Rendering goes through this object, so the block holds a non-const pointer.
  AAX_CIPlugParameters* self = const_cast<AAX_CIPlugParameters*>(this);
  // The address is stored as an AAX_CIPlugParameters pointer because StaticRenderAudio reads it
  // back as that type. IPlugAAX has two bases, so storing an IPlugAAX pointer here could give a
  // different address.
  std::memcpy(data, &self, sizeof(self));
  return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------
// IPlugAAX

IPlugAAX::IPlugAAX(IPlugInstanceInfo /*instanceInfo*/, int nParams, const char* channelIOStr, int nPresets,
                   const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
                   int32_t uniqueID, int32_t mfrID, int latency, bool plugDoesMidi, bool plugDoesChunks,
                   bool plugIsInst, int /*plugScChans*/)
  : IPlugBase(nParams, channelIOStr, nPresets, effectName, productName, mfrName, vendorVersion, uniqueID, mfrID,
              latency, plugDoesMidi, plugDoesChunks, plugIsInst)
{
  // All channels start out connected; RenderAudio sets the connections again for each block from
  // the host's stem formats.
  SetInputChannelConnections(0, NInChannels(), true);
  SetOutputChannelConnections(0, NOutChannels(), true);
}

IPlugAAX::~IPlugAAX() = default;

AAX_IEffectParameters* AAX_CALLBACK IPlugAAX::Create()
{
  // The host calls this through a function pointer, so an exception must not leave it; a throwing
  // constructor is reported as null, just like MakePlug returning none.
  try
  {
    IPlugAAX* plug = MakePlug();
    return plug ? static_cast<AAX_IEffectParameters*>(plug) : nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
}

void IPlugAAX::ParamIDFromIndex(int idx, char (&id)[16])
{
  // Index 0 becomes "1". Sixteen characters hold any 32-bit integer with its sign and terminator.
  std::snprintf(id, sizeof(id), "%d", idx + 1);
}

int IPlugAAX::ParamIndexFromID(AAX_CParamID id) const
{
  // Exactly the decimal text of 1..NParams(): no sign, no leading zero, nothing after.
  if (!id || id[0] < '1' || id[0] > '9') return -1;
  long n = 0;
  for (const char* c = id; *c; ++c)
  {
    if (*c < '0' || *c > '9') return -1;
    n = n * 10 + (*c - '0');
    // Checking inside the loop keeps n small before the next multiplication, so a long digit
    // string cannot overflow it. With 20 parameters, "12" goes 1, 12 and returns index 11, while
    // "205" goes 2, 20, 205 and is rejected.
    if (n > NParams()) return -1;
  }
  return static_cast<int>(n) - 1;
}

AAX_Result IPlugAAX::EffectInit()
{
  try
  {
    // Looking up each identifier before adding it keeps a repeated call from registering
    // duplicates.
    if (!FindParameter(kBypassID)) AddParameter(AAX_CParameter::MakeBool(kBypassID, "Master Bypass", false));
    mBypass = FindParameter(kBypassID);
    for (int i = 0; i < NParams(); ++i)
    {
      char id[16];
      ParamIDFromIndex(i, id);
      if (FindParameter(id)) continue;
      const IParam* p = GetParam(i);
      AAX_CParameter* hostParam = AddParameter(AAX_CParameter::MakeNumber(
        id, p->GetNameForHost(), p->ToNormalized(p->GetDefault()), p->GetMin(), p->GetMax(), 2, p->GetLabelForHost()));
      // The host parameter is made with the default value, then moved to the plug-in's current
      // one, which may already differ.
      if (hostParam) hostParam->SetNormalized(p->GetNormalized());
    }
  }
  catch (...)
  {
    return AAX_ERROR_NULL_OBJECT;
  }

  float sampleRate = 0.0f;
  if (AAX_IController* controller = Controller())
    if (controller->GetSampleRate(&sampleRate) == AAX_SUCCESS && std::isfinite(sampleRate))
    {
      WDL_MutexLock lock(&mMutex);
      SetSampleRate(static_cast<double>(sampleRate));
    }
  // The reset happens even if no usable sample rate was obtained; the previous rate then stays in
  // force.
  Reset();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource /*source*/)
{
  AAX_CParameter* hostParam = FindParameter(id);
  if (!hostParam) return AAX_ERROR_INVALID_PARAMETER_ID;
  // As on every other path: a value that is not finite is ignored.
  if (!std::isfinite(value)) return AAX_SUCCESS;
  hostParam->SetNormalized(value);
  // The bypass identifier is not a number, so it yields -1: its value is kept in the host
  // parameter, where RenderAudio reads it, and no plug-in parameter is touched.
  const int idx = ParamIndexFromID(id);
  if (idx < 0) return AAX_SUCCESS;

  WDL_MutexLock lock(&mMutex);
  // The value is read back from the host parameter instead of reusing the argument, so the plug-in
  // and editor receive what the host side actually stored.
  const double normalized = hostParam->Normalized();
  GetParam(idx)->SetNormalized(normalized);
  if (mGraphics) mGraphics->SetParameterFromPlug(idx, normalized, true);
  OnParamChange(idx);
  return AAX_SUCCESS;
}

AAX_IAutomationDelegate* IPlugAAX::AutomationDelegate() const
{
  AAX_IController* controller = Controller();
  return controller ? controller->GetAutomationDelegate() : nullptr;
}

void IPlugAAX::BeginInformHostOfParamChange(int idx)
{
  char id[16];
  ParamIDFromIndex(idx, id);
  if (AAX_IAutomationDelegate* automation = AutomationDelegate()) automation->PostTouchRequest(id);
}

void IPlugAAX::InformHostOfParamChange(int idx, double normalizedValue)
{
  char id[16];
  ParamIDFromIndex(idx, id);
  // The parameter is set whether or not the host offers automation; only the automation request
  // depends on a delegate.
  SetParameterNormalizedValue(id, normalizedValue);
  if (AAX_IAutomationDelegate* automation = AutomationDelegate()) automation->PostSetValueRequest(id, normalizedValue);
}

void IPlugAAX::EndInformHostOfParamChange(int idx)
{
  char id[16];
  ParamIDFromIndex(idx, id);
  if (AAX_IAutomationDelegate* automation = AutomationDelegate()) automation->PostReleaseRequest(id);
}
void IPlugAAX::InformHostOfProgramChange() {}

void IPlugAAX::RenderAudio(AAX_SIPlugRenderInfo* info)
{
  // Held for the whole block, so a parameter update, which takes the same mutex, cannot land
  // halfway through it.
  WDL_MutexLock lock(&mMutex);
  AAX_IController* controller = Controller();
  // Never initialised: no stem formats to trust, nothing to render.
  if (!info || !controller) return;
  // mBypass is null until EffectInit has run, which counts as not bypassed.
  const bool bypass = mBypass && mBypass->IsOn();

  int32_t inFormat = AAX_eStemFormat_None, outFormat = AAX_eStemFormat_None;
  // A failed query becomes the None format, which leads to zero channels in that direction.
  if (controller->GetInputStemFormat(&inFormat) != AAX_SUCCESS) inFormat = AAX_eStemFormat_None;
  if (controller->GetOutputStemFormat(&outFormat) != AAX_SUCCESS) outFormat = AAX_eStemFormat_None;
  // The smaller of the host's and the plug-in's counts wins. A stereo stem (65538, low half 2) on
  // a plug-in with four inputs gives nIn = 2, so inputs 0 and 1 are connected and 2 and 3 are
  // marked unconnected below.
  const int nIn = info->mAudioInputs ? std::min(AAX_STEM_FORMAT_CHANNEL_COUNT(inFormat), NInChannels()) : 0;
  const int nOut = info->mAudioOutputs ? std::min(AAX_STEM_FORMAT_CHANNEL_COUNT(outFormat), NOutChannels()) : 0;
  SetInputChannelConnections(0, nIn, true);
  SetInputChannelConnections(nIn, NInChannels() - nIn, false);
  SetOutputChannelConnections(0, nOut, true);
  SetOutputChannelConnections(nOut, NOutChannels() - nOut, false);

  const int nFrames = info->mNumSamples ? *info->mNumSamples : 0;
  ProcessHostBlock(info->mAudioInputs, nIn, info->mAudioOutputs, nOut, nFrames,
                   bypass ? EHostBlock::kPassThrough : EHostBlock::kReplace);
}

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* outChunkID) const
{
  if (!outChunkID) return AAX_ERROR_NULL_ARGUMENT;
  // There is a single chunk, at index 0, identified by the plug-in's unique ID. The other chunk
  // methods compare against that same ID.
  if (index != 0)
  {
    *outChunkID = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  *outChunkID = static_cast<AAX_CTypeID>(GetUniqueID());
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID chunkID, uint32_t* outSize) const
{
  if (!outSize) return AAX_ERROR_NULL_ARGUMENT;
  *outSize = 0;
  if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID())) return AAX_ERROR_INVALID_CHUNK_ID;
  try
  {
    // The size is measured by serializing the full state into a temporary, so asking for it costs
    // about as much as saving.
    ByteChunk state;
    // The record is built under the plug-in mutex, which saving takes.
    const_cast<IPlugAAX*>(this)->SerializeState(&state);
    *outSize = static_cast<uint32_t>(state.Size());
    return AAX_SUCCESS;
  }
  catch (...)
  {
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) const
{
  if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID())) return AAX_ERROR_INVALID_CHUNK_ID;
  if (!outChunk) return AAX_ERROR_NULL_ARGUMENT;
  try
  {
    ByteChunk state;
    if (!const_cast<IPlugAAX*>(this)->SerializeState(&state)) return AAX_ERROR_INVALID_CHUNK_ID;
    // fSize is an output here. The caller must already have provided room for the data behind the
    // header, as sized by GetChunkSize; the version, identifier and name fields are left
    // untouched.
    outChunk->fSize = state.Size();
    if (state.Size() > 0) std::memcpy(ChunkData(outChunk), state.GetBytes(), static_cast<size_t>(state.Size()));
    return AAX_SUCCESS;
  }
  catch (...)
  {
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
  if (chunkID != static_cast<AAX_CTypeID>(GetUniqueID())) return AAX_ERROR_INVALID_CHUNK_ID;
  if (!chunk) return AAX_ERROR_NULL_ARGUMENT;
  try
  {
    ByteChunk state;
    // A negative size becomes 0 and a huge one is cut to kMaxChunkBytes before any bytes are
    // copied.
    const int32_t size = std::clamp<int32_t>(chunk->fSize, 0, kMaxChunkBytes);
    state.PutBytes(ChunkData(chunk), size);
    // A short record still sets what it holds; the result tells nothing more.
    UnserializeState(&state, 0);
  }
  catch (...)
  {
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  // Restoring changed only the plug-in's own values, so each is now pushed to the host parameter
  // of the same identifier; otherwise the host would keep showing the old settings.
  for (int i = 0; i < NParams(); ++i)
  {
    char id[16];
    ParamIDFromIndex(i, id);
    SetParameterNormalizedValue(id, GetParam(i)->GetNormalized());
  }
  RedrawParamControls();
  CountChange();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) const
{
  if (!chunk || !outIsEqual) return AAX_ERROR_NULL_ARGUMENT;
  // A chunk with another identifier is not this plug-in's state, so it is reported as equal and
  // signals no difference.
  if (chunk->fChunkID != static_cast<AAX_CTypeID>(GetUniqueID()))
  {
    *outIsEqual = 1;
    return AAX_SUCCESS;
  }
  // Sized: a record too short for every parameter is never read past its end.
  *outIsEqual = const_cast<IPlugAAX*>(this)->CompareStateSized(ChunkData(chunk), 0, chunk->fSize) ? 1 : 0;
  return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------
// AAX_CEffectGUI_IPLUG

AAX_IEffectGUI* AAX_CALLBACK AAX_CEffectGUI_IPLUG::Create()
{
  try
  {
    return new AAX_CEffectGUI_IPLUG;
  }
  catch (...)
  {
    return nullptr;
  }
}

AAX_CEffectGUI_IPLUG::~AAX_CEffectGUI_IPLUG()
{
  // Closes an editor that is still open. If the host has already taken the view down, mOpen is
  // false and this does nothing.
  DeleteViewContainer();
}

void AAX_CEffectGUI_IPLUG::CreateViewContents()
{
  // Only an instance of this framework has an editor to show.
  IPlugAAX* plug = dynamic_cast<IPlugAAX*>(GetEffectParameters());
  // The pointer is borrowed from the instance and not deleted here. It stays null when there is no
  // editor, and the other methods test for that.
  mGraphics = plug ? plug->GetGUI() : nullptr;
}

uint32_t AAX_ModifiersFromMouseMod(const IMouseMod& mod)
{
  // Flags add up: Shift with the right button gives 1 | 8 = 9.
  uint32_t m = AAX_eModifiers_None;
  if (mod.S) m |= AAX_eModifiers_Shift;
  if (mod.C) m |= AAX_eModifiers_Control;
  if (mod.A) m |= AAX_eModifiers_Alt;
  if (mod.R) m |= AAX_eModifiers_SecondaryButton;
  return m;
}

void AAX_CEffectGUI_IPLUG::CreateViewContainer()
{
  AAX_IViewContainer* container = GetViewContainer();
  // CreateViewContents must have run first, since it supplies mGraphics; without graphics or a
  // native view nothing is opened.
  if (!mGraphics || !container || !container->GetPtr()) return;
  // The host may take presses on parameter controls (modifier clicks) itself.
  mGraphics->SetHostPressHandler([container](int paramIdx, const IMouseMod& mod) {
    char id[16];
    IPlugAAX::ParamIDFromIndex(paramIdx, id);
    // True tells the editor that the host accepted the press. The lambda holds a bare container
    // pointer, so the handler must be removed before the container goes.
    return container->HandleParameterMouseDown(id, AAX_ModifiersFromMouseMod(mod)) == AAX_SUCCESS;
  });
  mOpen = mGraphics->OpenWindow(container->GetPtr()) != nullptr;
  // DeleteViewContainer clears the handler only for an open window, so a failed open has to clear
  // it here.
  if (!mOpen) mGraphics->SetHostPressHandler(nullptr);
}

void AAX_CEffectGUI_IPLUG::DeleteViewContainer()
{
  if (mOpen && mGraphics)
  {
    mGraphics->CloseWindow();
    // The container goes away after this call.
    mGraphics->SetHostPressHandler(nullptr);
  }
  mOpen = false;
}

AAX_Result AAX_CEffectGUI_IPLUG::TimerWakeup()
{
  if (mOpen && mGraphics) mGraphics->OnHostIdle();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_IPLUG::GetViewSize(AAX_Point* outSize) const
{
  if (!outSize) return AAX_ERROR_NULL_ARGUMENT;
  *outSize = AAX_Point{};
  if (mGraphics)
  {
    // AAX_Point declares vert before horz, so the members are assigned by name. Without graphics
    // the size remains 0 by 0 and the call still succeeds.
    outSize->horz = static_cast<float>(mGraphics->Width());
    outSize->vert = static_cast<float>(mGraphics->Height());
  }
  return AAX_SUCCESS;
}
