#pragma once
// Basic types of the AAX host interface as this framework speaks it:
// result codes, four-character identifiers, stem formats, property
// identifiers, the chunk record and the field-index helper.

#include <cstddef>
#include <cstdint>

// Callbacks and exports use the C calling convention everywhere; on 32-bit
// Windows that has to be said, or names and stack cleanup would differ.
#if defined(_WIN32) && !defined(_WIN64)
#define AAX_CALLBACK __cdecl
#else
#define AAX_CALLBACK
#endif

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CProcPtrID = int32_t;
using AAX_CSelector = uint32_t;
using AAX_CBoolean = uint8_t;
using AAX_CParamID = const char*;

enum : AAX_Result
{
  AAX_SUCCESS = 0,
  AAX_ERROR_INVALID_PARAMETER_ID = -20001,
  AAX_ERROR_NULL_OBJECT = -20004,
  AAX_ERROR_OLDER_VERSION = -20005,
  AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
  AAX_ERROR_INVALID_CHUNK_ID = -20007,
  AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
  AAX_ERROR_NULL_ARGUMENT = -20009,
  AAX_ERROR_UNIMPLEMENTED = -20010
};

// Four characters as one 32-bit value, the first in the most significant byte.
constexpr AAX_CTypeID AAX_FourCC(const char (&s)[5])
{
  return (static_cast<AAX_CTypeID>(static_cast<uint8_t>(s[0])) << 24) |
         (static_cast<AAX_CTypeID>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<AAX_CTypeID>(static_cast<uint8_t>(s[2])) << 8) |
         static_cast<AAX_CTypeID>(static_cast<uint8_t>(s[3]));
}

// An identifier that is not given.
constexpr AAX_CTypeID AAX_TYPEID_NONE = AAX_FourCC("none");

// A stem format: layout index in the upper 16 bits, channel count in the lower.
constexpr int32_t AAX_STEM_FORMAT(int32_t layoutIndex, int32_t channelCount)
{
  return static_cast<int32_t>(static_cast<uint32_t>(layoutIndex) << 16 | static_cast<uint32_t>(channelCount & 0xFFFF));
}
constexpr int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(int32_t stemFormat)
{
  return stemFormat & 0xFFFF;
}

enum AAX_EStemFormat : int32_t
{
  AAX_eStemFormat_Mono = AAX_STEM_FORMAT(0, 1),
  AAX_eStemFormat_Stereo = AAX_STEM_FORMAT(1, 2),
  AAX_eStemFormat_3Ch = AAX_STEM_FORMAT(2, 3),
  AAX_eStemFormat_4Ch = AAX_STEM_FORMAT(4, 4),
  AAX_eStemFormat_5Ch = AAX_STEM_FORMAT(5, 5),
  AAX_eStemFormat_6Ch = AAX_STEM_FORMAT(6, 6),
  AAX_eStemFormat_7Ch = AAX_STEM_FORMAT(8, 7),
  AAX_eStemFormat_8Ch = AAX_STEM_FORMAT(12, 8),
  AAX_eStemFormat_None = AAX_STEM_FORMAT(-100, 0)
};
static_assert(AAX_eStemFormat_None == -6553600);

enum AAX_EProperty : int32_t
{
  AAX_eProperty_ManufacturerID = 11,
  AAX_eProperty_ProductID = 12,
  AAX_eProperty_PlugInID_Native = 13,
  AAX_eProperty_PlugInID_AudioSuite = 14,
  AAX_eProperty_InputStemFormat = 51,
  AAX_eProperty_OutputStemFormat = 52,
  AAX_eProperty_LatencyContribution = 56,
  AAX_eProperty_CanBypass = 60,
  AAX_eProperty_UsesClientGUI = 151
};

enum AAX_EMIDINodeType : int32_t
{
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_LocalOutput = 1,
  AAX_eMIDINodeType_Global = 2,
  AAX_eMIDINodeType_Transport = 3
};

// Procedure identifiers of AddProcPtr.
enum : AAX_CProcPtrID
{
  kAAX_ProcPtrID_Create_EffectParameters = 0,
  kAAX_ProcPtrID_Create_EffectGUI = 1
};

// Position of a member in a record of pointer-sized fields, which is how
// render-record fields are named to the host.
#define AAX_FIELD_INDEX(recordType, member) static_cast<AAX_CFieldIndex>(offsetof(recordType, member) / sizeof(void*))

// The host's chunk record. The host allocates room for fSize data bytes
// behind the header; fData is the first of them.
struct AAX_SPlugInChunk
{
  int32_t fSize;
  int32_t fVersion;
  AAX_CTypeID fChunkID;
  char fName[32];
  char fData[1];
};
constexpr size_t kAAX_ChunkHeaderSize = offsetof(AAX_SPlugInChunk, fData);

struct AAX_Point
{
  float vert = 0.0f;
  float horz = 0.0f;
};

// Keys and buttons held with a mouse press, as a host sees them.
enum AAX_EModifiers : uint32_t
{
  AAX_eModifiers_None = 0,
  AAX_eModifiers_Shift = 1u << 0,
  AAX_eModifiers_Control = 1u << 1,
  AAX_eModifiers_Alt = 1u << 2,
  AAX_eModifiers_SecondaryButton = 1u << 3 // the right mouse button
};

// Where a parameter change comes from.
enum AAX_EUpdateSource : int32_t
{
  AAX_eUpdateSource_Unspecified = 0,
  AAX_eUpdateSource_Parameter = 1,
  AAX_eUpdateSource_Chunk = 2,
  AAX_eUpdateSource_Delay = 3
};

// The native render callback: a batch of render records, one per instance.
using AAX_CProcessProc = void(AAX_CALLBACK*)(void* const inInstancesBegin[], const void* inInstancesEnd);
using AAX_CInstanceInitProc = int32_t(AAX_CALLBACK*)(const void* inInstanceContextPtr, int32_t inAction);
using AAX_CBackgroundProc = int32_t(AAX_CALLBACK*)();
