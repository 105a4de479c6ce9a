/*
 * Translates the C calls of a VST 2 host into calls on the plug-in object. The constructor fills
 * the effect record with static functions and a pointer back to the object; each of those
 * functions recovers the object from the record, and apart from the editor's idle call they take
 * the plug-in mutex before working on it, so processing, parameter access and dispatcher calls do
 * not overlap. In the other direction, edits and program changes are reported through the host
 * callback, and state travels as byte chunks kept in the object.
 */
#include "vst2/IPlugVST.h"

#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace vst2;

namespace
{
// The size includes the terminator: with 24 at most 23 characters are copied. strnlen reads no
// further than that, so the source needs no terminator of its own when it is long enough. A null
// source gives an empty string; a null target or a size of 0 or less does nothing.
void CopyString(void* dst, const char* src, int size)
{
  if (!dst || size <= 0) return;
  char* d = static_cast<char*>(dst);
  if (!src) src = "";
  const size_t n = strnlen(src, static_cast<size_t>(size - 1));
  std::memcpy(d, src, n);
  d[n] = '\0';
}
} // namespace

IPlugVST::IPlugVST(IPlugInstanceInfo instanceInfo, int nParams, const char* channelIOStr, int nPresets,
                   const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
                   int32_t uniqueID, int32_t mfrID, int latency, bool plugDoesMidi, bool plugDoesChunks,
                   bool plugIsInst)
  : IPlugBase(nParams, channelIOStr, nPresets, effectName, productName, mfrName, vendorVersion, uniqueID, mfrID,
              latency, plugDoesMidi, plugDoesChunks, plugIsInst),
    mHostCallback(instanceInfo.mVSTHostCallback)
{
  mAEffect.magic = kEffectMagic;
  mAEffect.dispatcher = VSTDispatcher;
  mAEffect.process = VSTProcess;
  mAEffect.setParameter = VSTSetParameter;
  mAEffect.getParameter = VSTGetParameter;
  mAEffect.processReplacing = VSTProcessReplacing;
  mAEffect.processDoubleReplacing = VSTProcessDoubleReplacing;
  mAEffect.numPrograms = nPresets;
  mAEffect.numParams = nParams;
  mAEffect.numInputs = NInChannels();
  mAEffect.numOutputs = NOutChannels();
  mAEffect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  if (plugDoesChunks) mAEffect.flags |= effFlagsProgramChunks;
  if (plugIsInst) mAEffect.flags |= effFlagsIsSynth;
  mAEffect.initialDelay = latency;
  mAEffect.ioRatio = 1.0f;
  // FromAEffect reads this pointer back on every call from the host, so it has to stay set for the
  // life of the record.
  mAEffect.object = this;
  mAEffect.uniqueID = uniqueID;
  mAEffect.version = GetEffectVersion(true);

  SetInputChannelConnections(0, NInChannels(), true);
  SetOutputChannelConnections(0, NOutChannels(), true);
}

void IPlugVST::AttachGraphics(IGraphics* graphics)
{
  if (!graphics) return;
  IPlugBase::AttachGraphics(graphics);
  // The flag announces the editor to the host, so it is set only once there is one. The rectangle
  // is filled at the same time because effEditGetRect hands out its address.
  mAEffect.flags |= effFlagsHasEditor;
  mEditRect.top = 0;
  mEditRect.left = 0;
  mEditRect.bottom = static_cast<int16_t>(graphics->Height());
  mEditRect.right = static_cast<int16_t>(graphics->Width());
}

// Without a host callback the request is dropped and answered with 0, so the notifications below
// need no check of their own.
VstIntPtr IPlugVST::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  return mHostCallback ? mHostCallback(&mAEffect, opcode, index, value, ptr, opt) : 0;
}

// Begin and end bracket one gesture on a control, with the automate calls between them, so that a
// host can record it as a single edit.
void IPlugVST::BeginInformHostOfParamChange(int idx)
{
  CallHost(audioMasterBeginEdit, idx);
}
void IPlugVST::InformHostOfParamChange(int idx, double normalizedValue)
{
  CallHost(audioMasterAutomate, idx, 0, nullptr, static_cast<float>(normalizedValue));
}
void IPlugVST::EndInformHostOfParamChange(int idx)
{
  CallHost(audioMasterEndEdit, idx);
}
void IPlugVST::InformHostOfProgramChange()
{
  CallHost(audioMasterUpdateDisplay);
}

VstIntPtr IPlugVST::EditorOpcode(VstInt32 opcode, VstIntPtr /*value*/, void* ptr)
{
  if (!mGraphics) return 0;
  switch (opcode)
  {
    // The host passes the address of an ERect pointer and reads the rectangle after the call, so
    // it must point at a member and not at a local.
    case effEditGetRect:
      if (!ptr) return 0;
      *static_cast<ERect**>(ptr) = &mEditRect;
      return 1;
    case effEditOpen:
      // ptr is the host's parent window (an X11 window id on Linux).
      return mGraphics->OpenWindow(ptr) ? 1 : 0;
    case effEditClose:
      mGraphics->CloseWindow();
      return 1;
    case effEditIdle:
      mGraphics->OnHostIdle();
      return 1;
    default:
      return 0;
  }
}

VstIntPtr VST_CALL IPlugVST::VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt)
{
  // The effect record is a member of the object, so after effClose the host's effect pointer is
  // gone too. Close is handled ahead of the scoped lock below, whose destructor would otherwise
  // unlock a mutex already deleted.
  IPlugVST* plug = FromAEffect(effect);
  if (!plug) return 0;
  if (opcode == effClose)
  {
    // The instance and its mutex go away together: take it once more so no
    // other call is inside, then release before deleting.
    plug->mMutex.Enter();
    plug->mMutex.Leave();
    delete plug;
    return 1;
  }
  // Nothing may unwind into the host's C frames: a failure answers 0.
  try
  {
    // The editor's timer and redraw run in the idle call without the plug-in
    // mutex; a control takes it only to read the plug-in's state (a meter
    // its peak register, a pattern button the pattern), so the processing
    // waits at most for such a read, never for drawing.
    if (opcode == effEditIdle) return plug->EditorOpcode(opcode, value, ptr);
    WDL_MutexLock lock(&plug->mMutex);
    return plug->Dispatch(opcode, index, value, ptr, opt);
  }
  catch (...)
  {
    return 0;
  }
}

VstIntPtr IPlugVST::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  switch (opcode)
  {
    case effOpen:
      return 0;

    case effSetProgram:
      if (value >= 0 && value < NPresets())
      {
        // The order matters: ModifyCurrentPreset works on the current preset, and after
        // RestorePreset that would be the newly chosen one.
        ModifyCurrentPreset();
        RestorePreset(static_cast<int>(value));
      }
      return 0;
    case effGetProgram:
      return GetCurrentPresetIdx();
    case effSetProgramName:
      if (ptr)
      {
        // The host's name may fill all 24 bytes without a terminator.
        char name[kVstMaxProgNameLen + 1];
        // A size of 25 lets up to 24 characters through and puts the terminator at name[24] at the
        // latest; nothing beyond the host's 24 bytes is read.
        CopyString(name, static_cast<const char*>(ptr), kVstMaxProgNameLen + 1);
        ModifyCurrentPreset(name);
      }
      return 0;
    case effGetProgramName:
      CopyString(ptr, GetPresetName(GetCurrentPresetIdx()), kVstMaxProgNameLen);
      return 0;
    case effGetProgramNameIndexed:
      if (index < 0 || index >= NPresets()) return 0;
      CopyString(ptr, GetPresetName(index), kVstMaxProgNameLen);
      return 1;

    case effGetParamLabel:
      if (const IParam* p = GetParam(index)) CopyString(ptr, p->GetLabelForHost(), kVstExtMaxParamStrLen);
      return 0;
    case effGetParamDisplay:
      if (const IParam* p = GetParam(index))
      {
        // The text is formatted into a local buffer first and then cut to the 32 bytes assumed for
        // the host's.
        char buf[64];
        p->GetDisplayForHost(buf, sizeof(buf));
        CopyString(ptr, buf, kVstExtMaxParamStrLen);
      }
      return 0;
    case effGetParamName:
      if (const IParam* p = GetParam(index)) CopyString(ptr, p->GetNameForHost(), kVstExtMaxParamStrLen);
      return 0;
    case effCanBeAutomated:
      return GetParam(index) ? 1 : 0;

    case effSetSampleRate:
      SetSampleRate(static_cast<double>(opt));
      Reset();
      return 0;
    case effSetBlockSize:
      // Sizes outside 1 to 1048576 leave the block size as it was, and the limit also makes the
      // cast to int lossless. Reset runs in either case.
      if (value > 0 && value <= (1 << 20)) SetBlockSize(static_cast<int>(value));
      Reset();
      return 0;
    case effMainsChanged:
      if (value == 0)
      {
        OnActivate(false);
        Reset();
      }
      else
      {
        OnActivate(true);
      }
      return 0;

    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
      return EditorOpcode(opcode, value, ptr);

    case effGetChunk:
      return GetChunk(ptr, index == 0);
    case effSetChunk:
      return SetChunk(ptr, value, index == 0);

    case effGetPlugCategory:
      return IsInst() ? kPlugCategSynth : kPlugCategEffect;
    case effGetEffectName:
      CopyString(ptr, GetEffectName(), kVstMaxEffectNameLen);
      return 1;
    case effGetVendorString:
      CopyString(ptr, GetMfrName(), kVstMaxVendorStrLen);
      return 1;
    case effGetProductString:
      CopyString(ptr, GetProductName(), kVstMaxProductStrLen);
      return 1;
    case effGetVendorVersion:
      return GetEffectVersion(true);
    case effGetVstVersion:
      return kVstVersion;
    case effCanDo:
    {
      // The answers are 1 for yes, -1 for no and 0 for don't know, so a question not in the list
      // gets 0.
      if (!ptr) return 0;
      const char* what = static_cast<const char*>(ptr);
      static const char* const kMidi[] = {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                                          "sendVstMidiEvent"};
      for (const char* m : kMidi)
        if (std::strcmp(what, m) == 0) return DoesMIDI() ? 1 : -1;
      return 0;
    }
    case effGetTailSize:
      return 0;
    case effSetProcessPrecision:
      // Either precision is accepted, because the record offers both a float and a double
      // processing function.
      return 1;
    case effGetNumMidiInputChannels:
    case effGetNumMidiOutputChannels:
      return 0;
    case effStartProcess:
    case effStopProcess:
      return 0;
    default:
      return 0;
  }
}

// The host gets a pointer into a member buffer, not a copy, so the bytes must outlive the call.
// They hold until the next get or set of the same kind; bank and program have separate buffers, so
// fetching one leaves the other intact. On failure the result is 0 and ptr is not written.
VstIntPtr IPlugVST::GetChunk(void* ptr, bool isBank)
{
  if (!ptr) return 0;
  ByteChunk* chunk = isBank ? &mBankState : &mState;
  chunk->Clear();
  InitChunkWithIPlugVer(chunk);
  bool ok;
  if (isBank)
  {
    // The bank is written from the stored presets, so the current one is brought up to date first;
    // a program chunk is serialized without that step.
    ModifyCurrentPreset();
    ok = SerializePresets(chunk);
  }
  else
  {
    ok = SerializeState(chunk);
  }
  if (ok && chunk->Size() > 0)
  {
    *static_cast<void**>(ptr) = chunk->GetBytes();
    return chunk->Size();
  }
  return 0;
}

VstIntPtr IPlugVST::SetChunk(const void* ptr, VstIntPtr value, bool isBank)
{
  // The upper limit is checked before the cast to int below.
  if (!ptr || value < 0 || value > kMaxChunkBytes) return 0;
  ByteChunk* chunk = isBank ? &mBankState : &mState;
  if (!chunk->Resize(static_cast<int>(value))) return 0;
  // A host may hand back the very buffer getChunk gave it.
  if (value > 0) std::memmove(chunk->GetBytes(), ptr, static_cast<size_t>(value));
  int pos = 0;
  const int version = GetIPlugVerFromChunk(chunk, &pos);
  // Reading the version moves pos to the data behind it. A bank chunk with a version below
  // IPLUG_VERSION is read like a program chunk: one state, which then goes into the current
  // preset.
  if (isBank && version >= IPLUG_VERSION)
  {
    pos = UnserializePresets(chunk, pos);
  }
  else
  {
    pos = UnserializeState(chunk, pos);
    ModifyCurrentPreset();
  }
  // A negative position marks a failed read; the host gets 0 and the controls are not redrawn.
  if (pos < 0) return 0;
  RedrawParamControls();
  return 1;
}

void VST_CALL IPlugVST::VSTProcess(AEffect* effect, float** inputs, float** outputs, VstInt32 nFrames)
{
  IPlugVST* plug = FromAEffect(effect);
  if (!plug) return;
  WDL_MutexLock lock(&plug->mMutex);
  plug->ProcessHostFloat(inputs, outputs, nFrames, EHostBlock::kAccumulate);
}

void VST_CALL IPlugVST::VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 nFrames)
{
  IPlugVST* plug = FromAEffect(effect);
  if (!plug) return;
  WDL_MutexLock lock(&plug->mMutex);
  plug->ProcessHostFloat(inputs, outputs, nFrames, EHostBlock::kReplace);
}

void VST_CALL IPlugVST::VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, VstInt32 nFrames)
{
  IPlugVST* plug = FromAEffect(effect);
  if (!plug) return;
  WDL_MutexLock lock(&plug->mMutex);
  if (nFrames <= 0 || !inputs || !outputs)
  {
    // Missing arrays turn the block into an empty one: 512 frames become 0, while a count that is
    // already negative is passed on as it is.
    plug->ProcessBuffers(0.0, std::min(nFrames, 0));
    return;
  }
  plug->AttachInputBuffers(0, plug->NInChannels(), inputs, nFrames);
  plug->AttachOutputBuffers(0, plug->NOutChannels(), outputs);
  plug->ProcessBuffers(0.0, nFrames);
}

float VST_CALL IPlugVST::VSTGetParameter(AEffect* effect, VstInt32 idx)
{
  IPlugVST* plug = FromAEffect(effect);
  if (!plug) return 0.0f;
  WDL_MutexLock lock(&plug->mMutex);
  const IParam* param = plug->GetParam(idx);
  return param ? static_cast<float>(param->GetNormalized()) : 0.0f;
}

void VST_CALL IPlugVST::VSTSetParameter(AEffect* effect, VstInt32 idx, float value)
{
  IPlugVST* plug = FromAEffect(effect);
  if (!plug) return;
  WDL_MutexLock lock(&plug->mMutex);
  IParam* param = plug->GetParam(idx);
  // A value that is not finite cannot be shown or mapped; ignore it.
  if (!param || !std::isfinite(value)) return;
  // Below 0 the pattern mapping would raise the back gain without limit.
  const double normalized = IParam::LimitNormalized(value);
  if (plug->mGraphics) plug->mGraphics->SetParameterFromPlug(idx, normalized, true);
  // The parameter is set before OnParamChange, so that a handler reading it sees the new value.
  param->SetNormalized(normalized);
  plug->OnParamChange(idx);
}
