/*
 * Stores the host's controller and view container and times the plug-in's hooks so that the
 * pointer each one depends on is set while it runs.
 */
#include "aax/host_api/AAX_CEffectGUI.h"

#include "aax/host_api/AAX_LiveObjects.h"

AAX_CEffectGUI::AAX_CEffectGUI()
{
  AAX_LiveObjects::Add();
}
AAX_CEffectGUI::~AAX_CEffectGUI()
{
  AAX_LiveObjects::Remove();
}

AAX_Result AAX_CEffectGUI::Initialize(AAX_IController* controller)
{
  if (!controller) return AAX_ERROR_NULL_OBJECT;
  mController = controller;
  CreateViewContents();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
  // A host that forgets to take its container back still gets the editor closed.
  if (mViewContainer) SetViewContainer(nullptr);
  // Cleared after the close above, so DeleteViewContainer can still reach the parameters.
  mController = nullptr;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
  if (container == mViewContainer) return AAX_SUCCESS;
  if (mViewContainer)
  {
    // Runs while the old pointer is still set; a swap between two containers closes the old one
    // before opening in the new one.
    DeleteViewContainer();
    mViewContainer = nullptr;
  }
  if (container)
  {
    mViewContainer = container;
    CreateViewContainer();
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* outSize) const
{
  if (!outSize) return AAX_ERROR_NULL_ARGUMENT;
  *outSize = AAX_Point{};
  return AAX_SUCCESS;
}
