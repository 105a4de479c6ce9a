#pragma once
// The library boundary. A host loads the plug-in library, resolves the ACF
// entry points below by name and describes the plug-in through a table of
// plain C functions of its own (AAX_HostCollection). Nothing but C types and
// opaque handles crosses here; the instance interfaces a host reaches later
// through the registered factories are in AAX_IEffectParameters.h.

#include "aax/host_api/AAX.h"

#if defined(_WIN32)
#define ACF_EXPORT extern "C" __declspec(dllexport)
#else
#define ACF_EXPORT extern "C" __attribute__((visibility("default")))
#endif

extern "C" {

typedef int32_t ACFRESULT;

// COM-style results of the entry points that are not AAX results.
#define ACF_OK ((ACFRESULT)0)
#define ACF_FALSE ((ACFRESULT)1)
#define ACF_E_NOTIMPL ((ACFRESULT)0x80004001)
#define ACF_E_POINTER ((ACFRESULT)0x80004003)
#define ACF_E_UNEXPECTED ((ACFRESULT)0x8000FFFF)
#define ACF_E_CLASSNOTREG ((ACFRESULT)0x80040154)

// Version of this boundary, reported by ACFGetSDKVersion. A host puts it in
// AAX_HostCollectionCalls::fVersion; registration refuses any other value.
#define AAX_HOST_INTERFACE_VERSION ((uint64_t)0x0001000000000000ULL)

// The host's objects, seen from the plug-in only as handles.
typedef struct AAX_HostEffect AAX_HostEffect;
typedef struct AAX_HostComponent AAX_HostComponent;
typedef struct AAX_HostPropertyMap AAX_HostPropertyMap;

// What the host offers while the plug-in describes itself. Every function
// receives the host's own context pointer first. A function the host leaves
// null counts as failing with AAX_ERROR_NULL_OBJECT.
typedef struct AAX_HostCollectionCalls
{
  uint64_t fVersion;

  // Collection
  AAX_HostEffect*(AAX_CALLBACK* NewDescriptor)(void* host);
  AAX_Result(AAX_CALLBACK* AddEffect)(void* host, const char* effectID, AAX_HostEffect* effect);
  AAX_Result(AAX_CALLBACK* AddPackageName)(void* host, const char* name);
  AAX_Result(AAX_CALLBACK* SetManufacturerName)(void* host, const char* name);
  AAX_Result(AAX_CALLBACK* SetPackageVersion)(void* host, uint32_t version);
  // The host's definition of the plug-in, complete once description is over;
  // the registration hands it back through ACFRegisterPlugin's out argument.
  void*(AAX_CALLBACK* GetPluginDefinition)(void* host);

  // Effect descriptor
  AAX_Result(AAX_CALLBACK* AddName)(void* host, AAX_HostEffect* effect, const char* name);
  AAX_Result(AAX_CALLBACK* AddCategory)(void* host, AAX_HostEffect* effect, uint32_t category);
  AAX_HostComponent*(AAX_CALLBACK* NewComponentDescriptor)(void* host, AAX_HostEffect* effect);
  AAX_Result(AAX_CALLBACK* AddComponent)(void* host, AAX_HostEffect* effect, AAX_HostComponent* component);
  AAX_Result(AAX_CALLBACK* AddProcPtr)(void* host, AAX_HostEffect* effect, void* procPtr, AAX_CProcPtrID procID);

  // Component descriptor
  AAX_Result(AAX_CALLBACK* AddMIDINode)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field,
                                        int32_t nodeType, const char* nodeName, uint32_t channelMask);
  AAX_Result(AAX_CALLBACK* AddPrivateData)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field,
                                           int32_t dataSize, uint32_t options);
  AAX_Result(AAX_CALLBACK* AddAudioIn)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field);
  AAX_Result(AAX_CALLBACK* AddAudioOut)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field);
  AAX_Result(AAX_CALLBACK* AddAudioBufferLength)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field);
  AAX_Result(AAX_CALLBACK* AddMeters)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field,
                                      const AAX_CTypeID* meterIDs, uint32_t meterCount);
  AAX_Result(AAX_CALLBACK* AddAuxOutputStem)(void* host, AAX_HostComponent* component, AAX_CFieldIndex field,
                                             int32_t stemFormat, const char* name);
  AAX_HostPropertyMap*(AAX_CALLBACK* NewPropertyMap)(void* host, AAX_HostComponent* component);
  AAX_Result(AAX_CALLBACK* AddProcessProc_Native)(void* host, AAX_HostComponent* component, AAX_CProcessProc proc,
                                                  AAX_HostPropertyMap* properties, AAX_CInstanceInitProc initProc,
                                                  AAX_CBackgroundProc backgroundProc, AAX_CSelector* outProcID);

  // Property map
  AAX_Result(AAX_CALLBACK* AddProperty)(void* host, AAX_HostPropertyMap* map, int32_t property,
                                        AAX_CPropertyValue value);
} AAX_HostCollectionCalls;

typedef struct AAX_HostCollection
{
  const AAX_HostCollectionCalls* fCalls;
  void* fHost;
} AAX_HostCollection;

// The entry points, by the names a host resolves. All return 0 on success.
// ACFRegisterPlugin: describes the plug-in to the host's collection and, on
//   success only, stores the host's definition in *outDefinition.
// ACFRegisterComponent: this library registers no further components.
// ACFGetClassFactory: nor does it offer class factories; instances are made
//   through the factories registered with the effect.
// ACFCanUnloadNow: ACF_OK when no instance or editor of the library is alive,
//   ACF_FALSE otherwise.
typedef ACFRESULT(AAX_CALLBACK* ACFRegisterPluginProc)(const AAX_HostCollection* hostCollection, void** outDefinition);
typedef ACFRESULT(AAX_CALLBACK* ACFRegisterComponentProc)(const AAX_HostCollection* hostCollection, uint32_t index,
                                                          void** outComponent);
typedef ACFRESULT(AAX_CALLBACK* ACFGetClassFactoryProc)(void* host, AAX_CTypeID classID, void** outFactory);
typedef ACFRESULT(AAX_CALLBACK* ACFCanUnloadNowProc)(void* host);
typedef ACFRESULT(AAX_CALLBACK* ACFStartupProc)(void* host);
typedef ACFRESULT(AAX_CALLBACK* ACFShutdownProc)(void* host);
typedef ACFRESULT(AAX_CALLBACK* ACFGetSDKVersionProc)(uint64_t* outVersion);

} // extern "C"
