// The library's exported entry points. Linked into the plug-in module only;
// nothing thrown inside may reach the host.
#include "aax/host_api/AAX_ACF.h"
#include "aax/host_api/AAX_ICollection.h"
#include "aax/host_api/AAX_LiveObjects.h"

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFRegisterPlugin(const AAX_HostCollection* hostCollection, void** outDefinition)
{
  // The plug-in's own description code runs inside this call; whatever it throws becomes an error
  // code here, with no definition handed out.
  try
  {
    return AAXRegisterPlugin(hostCollection, outDefinition);
  }
  catch (...)
  {
    if (outDefinition) *outDefinition = nullptr;
    return ACF_E_UNEXPECTED;
  }
}

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFRegisterComponent(const AAX_HostCollection* /*hostCollection*/, uint32_t /*index*/,
                                                       void** outComponent)
{
  // No component is offered, so every index gets the same answer and a null output.
  if (outComponent) *outComponent = nullptr;
  return ACF_E_NOTIMPL;
}

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFGetClassFactory(void* /*host*/, AAX_CTypeID /*classID*/, void** outFactory)
{
  if (!outFactory) return ACF_E_POINTER;
  *outFactory = nullptr;
  return ACF_E_CLASSNOTREG;
}

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFCanUnloadNow(void* /*host*/)
{
  // Instances and editors count themselves in their constructors and destructors, so one that is
  // still undeleted keeps the answer at ACF_FALSE, even after Uninitialize.
  return AAX_LiveObjects::Count() == 0 ? ACF_OK : ACF_FALSE;
}

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFStartup(void* /*host*/)
{
  return ACF_OK;
}

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFShutdown(void* /*host*/)
{
  return ACF_OK;
}

ACF_EXPORT ACFRESULT AAX_CALLBACK ACFGetSDKVersion(uint64_t* outVersion)
{
  // Reports the same constant that AAXRegisterPlugin compares with the version in the host's
  // table.
  if (!outVersion) return ACF_E_POINTER;
  *outVersion = AAX_HOST_INTERFACE_VERSION;
  return ACF_OK;
}
