// The plug-in side of registration: the description interfaces over the
// host's table of C functions, and AAXRegisterPlugin.
#include "aax/host_api/AAX_ACF.h"
#include "aax/host_api/AAX_ICollection.h"

#include <memory>
#include <vector>

namespace
{
// Calls one entry of the host's table; an entry the host left out fails.
template <class Fn, class... Args> AAX_Result CallHost(Fn fn, Args... args)
{
  // The host's own result is passed back unchanged, so a caller cannot tell a missing entry from a
  // host that returned AAX_ERROR_NULL_OBJECT itself.
  return fn ? fn(args...) : AAX_ERROR_NULL_OBJECT;
}

// The function table and the opaque host pointer that goes first in each call. Every wrapper holds
// its own copy but owns neither, so both must outlive the wrappers.
struct HostRef
{
  const AAX_HostCollectionCalls* calls;
  void* host;
};

// Pairs a host map handle with the plug-in's interface. Properties go straight to the host and
// nothing is kept here; destroying the wrapper does not release the handle.
class AAX_VPropertyMap final : public AAX_IPropertyMap
{
public:
  AAX_VPropertyMap(HostRef ref, AAX_HostPropertyMap* map) : mRef(ref), mMap(map) {}
  AAX_Result AddProperty(int32_t property, AAX_CPropertyValue value) override
  {
    return CallHost(mRef.calls->AddProperty, mRef.host, mMap, property, value);
  }
  // Lets the owning component trade the wrapper for the handle the host's functions expect.
  AAX_HostPropertyMap* Handle() const { return mMap; }

private:
  HostRef mRef;
  AAX_HostPropertyMap* mMap;
};

// Forwards the description of one processing component, field by field, and owns the property map
// wrappers made for it.
class AAX_VComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
  AAX_VComponentDescriptor(HostRef ref, AAX_HostComponent* component) : mRef(ref), mComponent(component) {}

  AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* nodeName, uint32_t channelMask) override
  {
    return CallHost(mRef.calls->AddMIDINode, mRef.host, mComponent, field, nodeType, nodeName, channelMask);
  }
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t dataSize, uint32_t options) override
  {
    return CallHost(mRef.calls->AddPrivateData, mRef.host, mComponent, field, dataSize, options);
  }
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override
  {
    return CallHost(mRef.calls->AddAudioIn, mRef.host, mComponent, field);
  }
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override
  {
    return CallHost(mRef.calls->AddAudioOut, mRef.host, mComponent, field);
  }
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override
  {
    return CallHost(mRef.calls->AddAudioBufferLength, mRef.host, mComponent, field);
  }
  AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) override
  {
    return CallHost(mRef.calls->AddMeters, mRef.host, mComponent, field, meterIDs, meterCount);
  }
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, int32_t stemFormat, const char* name) override
  {
    return CallHost(mRef.calls->AddAuxOutputStem, mRef.host, mComponent, field, stemFormat, name);
  }
  AAX_IPropertyMap* NewPropertyMap() override
  {
    // This entry returns a pointer, not an AAX_Result, so CallHost does not fit and the missing
    // entry is tested here.
    AAX_HostPropertyMap* map = mRef.calls->NewPropertyMap ? mRef.calls->NewPropertyMap(mRef.host, mComponent) : nullptr;
    if (!map) return nullptr;
    // The vector owns the wrapper through a pointer, so the address returned below survives later
    // growth and can be matched again in AddProcessProc_Native.
    mMaps.push_back(std::make_unique<AAX_VPropertyMap>(mRef, map));
    return mMaps.back().get();
  }
  AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, AAX_CInstanceInitProc initProc,
                                   AAX_CBackgroundProc backgroundProc, AAX_CSelector* outProcID) override
  {
    // Only maps made here can be passed on; anything else reaches the host as none.
    AAX_HostPropertyMap* map = nullptr;
    // Finds the wrapper by address, which avoids a cast from the interface. A null properties
    // argument matches nothing, and the procedure is then registered with a null map.
    for (const auto& m : mMaps)
      if (m.get() == properties) map = m->Handle();
    return CallHost(mRef.calls->AddProcessProc_Native, mRef.host, mComponent, proc, map, initProc, backgroundProc,
                    outProcID);
  }

  AAX_HostComponent* Handle() const { return mComponent; }

private:
  HostRef mRef;
  AAX_HostComponent* mComponent;
  std::vector<std::unique_ptr<AAX_VPropertyMap>> mMaps;
};

// Stands for one effect in the host's table and owns the wrappers of its components. Creating a
// component does not add it: the plug-in fills it in, then passes it to AddComponent.
class AAX_VEffectDescriptor final : public AAX_IEffectDescriptor
{
public:
  AAX_VEffectDescriptor(HostRef ref, AAX_HostEffect* effect) : mRef(ref), mEffect(effect) {}

  AAX_Result AddName(const char* name) override { return CallHost(mRef.calls->AddName, mRef.host, mEffect, name); }
  AAX_Result AddCategory(uint32_t category) override
  {
    return CallHost(mRef.calls->AddCategory, mRef.host, mEffect, category);
  }
  AAX_IComponentDescriptor* NewComponentDescriptor() override
  {
    AAX_HostComponent* c =
      mRef.calls->NewComponentDescriptor ? mRef.calls->NewComponentDescriptor(mRef.host, mEffect) : nullptr;
    if (!c) return nullptr;
    // As with the maps, heap ownership keeps the returned address stable while more components are
    // created.
    mComponents.push_back(std::make_unique<AAX_VComponentDescriptor>(mRef, c));
    return mComponents.back().get();
  }
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override
  {
    // A component made by another descriptor, or null, is refused before the host is called,
    // unlike an unknown property map, which is passed on as null.
    for (const auto& c : mComponents)
      if (c.get() == component) return CallHost(mRef.calls->AddComponent, mRef.host, mEffect, c->Handle());
    return AAX_ERROR_NULL_OBJECT;
  }
  AAX_Result AddProcPtr(void* procPtr, AAX_CProcPtrID procID) override
  {
    return CallHost(mRef.calls->AddProcPtr, mRef.host, mEffect, procPtr, procID);
  }

  AAX_HostEffect* Handle() const { return mEffect; }

private:
  HostRef mRef;
  AAX_HostEffect* mEffect;
  std::vector<std::unique_ptr<AAX_VComponentDescriptor>> mComponents;
};

// Root of the wrapper tree: the collection owns the effects, they own their components, and those
// own their property maps. Destroying it frees them all, so the plug-in must keep none of these
// pointers after GetEffectDescriptions returns.
class AAX_VCollection final : public AAX_ICollection
{
public:
  explicit AAX_VCollection(HostRef ref) : mRef(ref) {}

  AAX_IEffectDescriptor* NewDescriptor() override
  {
    AAX_HostEffect* e = mRef.calls->NewDescriptor ? mRef.calls->NewDescriptor(mRef.host) : nullptr;
    if (!e) return nullptr;
    mEffects.push_back(std::make_unique<AAX_VEffectDescriptor>(mRef, e));
    return mEffects.back().get();
  }
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override
  {
    // The same match by address: only a descriptor from this collection's NewDescriptor can be
    // registered under effectID.
    for (const auto& e : mEffects)
      if (e.get() == descriptor) return CallHost(mRef.calls->AddEffect, mRef.host, effectID, e->Handle());
    return AAX_ERROR_NULL_OBJECT;
  }
  AAX_Result AddPackageName(const char* name) override { return CallHost(mRef.calls->AddPackageName, mRef.host, name); }
  AAX_Result SetManufacturerName(const char* name) override
  {
    return CallHost(mRef.calls->SetManufacturerName, mRef.host, name);
  }
  AAX_Result SetPackageVersion(uint32_t version) override
  {
    return CallHost(mRef.calls->SetPackageVersion, mRef.host, version);
  }

private:
  HostRef mRef;
  std::vector<std::unique_ptr<AAX_VEffectDescriptor>> mEffects;
};
} // namespace

std::unique_ptr<AAX_ICollection> AAX_MakeCollection(const AAX_HostCollection& hostCollection)
{
  // Copies just the two pointers, so the AAX_HostCollection itself may go away, but the table and
  // host behind it must stay.
  return std::make_unique<AAX_VCollection>(HostRef{hostCollection.fCalls, hostCollection.fHost});
}

AAX_Result AAXRegisterPlugin(const AAX_HostCollection* hostCollection, void** outDefinition)
{
  // Cleared before any check, so each early return below leaves the caller with null.
  if (outDefinition) *outDefinition = nullptr;
  // fCalls has to be checked here because the next test reads the version through it.
  if (!hostCollection || !hostCollection->fCalls || !outDefinition) return AAX_ERROR_NULL_OBJECT;
  // A table laid out by another version of the boundary cannot be called.
  if (hostCollection->fCalls->fVersion != AAX_HOST_INTERFACE_VERSION) return AAX_ERROR_OLDER_VERSION;

  AAX_Result result;
  {
    // The wrappers live only while the plug-in describes itself.
    std::unique_ptr<AAX_ICollection> collection = AAX_MakeCollection(*hostCollection);
    // If the plug-in throws, the unique_ptr still frees the wrappers on the way out to the catch
    // in ACFRegisterPlugin.
    result = GetEffectDescriptions(collection.get());
  }
  // The plug-in's error goes back as it is and the definition is never requested; calls already
  // made into the host's table are not undone.
  if (result != AAX_SUCCESS) return result;

  const AAX_HostCollectionCalls* calls = hostCollection->fCalls;
  // Asked for last, once the description is complete. A missing entry and a null definition both
  // count as failure, so success always comes with a usable pointer.
  void* definition = calls->GetPluginDefinition ? calls->GetPluginDefinition(hostCollection->fHost) : nullptr;
  if (!definition) return AAX_ERROR_NULL_OBJECT;
  *outDefinition = definition;
  return AAX_SUCCESS;
}
