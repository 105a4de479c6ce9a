/*
 * Declares the contract between a VST 2 host and the plug-in. The host reads the effect record and
 * calls the functions it points to, with an opcode selecting the request and index, value, ptr and
 * opt carrying its arguments; the plug-in calls back through HostCallback in the same form. Both
 * sides are compiled separately, so a changed number or field breaks the exchange without a
 * compile error.
 */
#pragma once
// The VST 2.4 binary interface as hosts speak it: the effect record, the
// dispatcher and host-callback opcodes and the flags this framework uses.
// Written from the published binary layout; field order and sizes bind.

#include <cstdint>

#if defined(_WIN32)
// On 32-bit Windows both sides must agree on who cleans up the stack; a different convention would
// corrupt it.
#define VST_CALL __cdecl
#else
#define VST_CALL
#endif

namespace vst2
{
using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

// Declared ahead because the function types take an AEffect pointer and the record in turn holds
// those function types.
struct AEffect;

using HostCallback = VstIntPtr(VST_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
using DispatcherProc = VstIntPtr(VST_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using ProcessProc = void(VST_CALL*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using ProcessDoubleProc = void(VST_CALL*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using SetParameterProc = void(VST_CALL*)(AEffect* effect, VstInt32 index, float parameter);
using GetParameterProc = float(VST_CALL*)(AEffect* effect, VstInt32 index);

// The four ASCII codes make 0x56737450, with 'V' in the highest byte.
constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

// Pointers and VstIntPtr follow the platform's width, and natural alignment adds padding: with
// 8-byte pointers, 4 bytes follow magic and the whole record takes 192 bytes. Packing it
// differently would shift the fields for the host.
struct AEffect
{
  VstInt32 magic;
  DispatcherProc dispatcher;
  ProcessProc process; // accumulating
  SetParameterProc setParameter;
  GetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;
  void* user;
  VstInt32 uniqueID;
  VstInt32 version;
  ProcessProc processReplacing;
  ProcessDoubleProc processDoubleReplacing;
  char future[56];
};

// The order differs from the Windows RECT, which starts with left.
struct ERect
{
  int16_t top, left, bottom, right;
};

// Single bits, combined by OR: both replacing flags give 16 + 4096 = 4112, and program chunks
// raise that to 4144.
enum EffFlags : VstInt32
{
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

enum EffOpcodes : VstInt32
{
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Requests from the plug-in to the host. The numbers are separate from EffOpcodes: 23 is
// effGetChunk there and a process level query here.
enum AudioMasterOpcodes : VstInt32
{
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterGetTime = 7,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum PlugCategory : VstInt32
{
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// String sizes hosts allocate, terminating zero included.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstExtMaxParamStrLen = 32; // what hosts really allocate
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;

// Version 2.4 written as 2400, the answer to effGetVstVersion.
constexpr VstInt32 kVstVersion = 2400;

// effSetProcessPrecision values
constexpr VstIntPtr kVstProcessPrecision32 = 0;
constexpr VstIntPtr kVstProcessPrecision64 = 1;
} // namespace vst2
