#pragma once
// The description interfaces as the plug-in sees them while it registers.
// AAXRegisterPlugin implements them over the host's table.

#include "aax/host_api/AAX.h"

#include <memory>

struct AAX_HostCollection;

class AAX_IPropertyMap
{
public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) = 0;
};

class AAX_IComponentDescriptor
{
public:
  virtual ~AAX_IComponentDescriptor() = default;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* nodeName,
                                 uint32_t channelMask) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options = 0) = 0;
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;
  // The map belongs to the component; null when the host gives none.
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties,
                                           AAX_CInstanceInitProc initProc, AAX_CBackgroundProc backgroundProc,
                                           AAX_CSelector* outProcID) = 0;
};

class AAX_IEffectDescriptor
{
public:
  virtual ~AAX_IEffectDescriptor() = default;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  // The component belongs to the descriptor; null when the host gives none.
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddProcPtr(void* procPtr, AAX_CProcPtrID procID) = 0;
};

class AAX_ICollection
{
public:
  virtual ~AAX_ICollection() = default;
  // The descriptor belongs to the collection; null when the host gives none.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};

// Provided by the plug-in: describes its effects. 0 on success.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// The registration routine behind ACFRegisterPlugin: wraps the host's table,
// runs GetEffectDescriptions and hands the host's definition back only when
// that returned 0.
AAX_Result AAXRegisterPlugin(const AAX_HostCollection* hostCollection, void** outDefinition);

// The description interfaces over a host's table; what registration uses.
std::unique_ptr<AAX_ICollection> AAX_MakeCollection(const AAX_HostCollection& hostCollection);
