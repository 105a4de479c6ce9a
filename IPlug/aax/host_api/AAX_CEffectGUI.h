#pragma once
// The library's implementation of the editor interface: keeps the
// controller and the host's view container and calls the hooks a plug-in's
// GUI class fills in.

#include "aax/host_api/AAX_IEffectParameters.h"

class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
  AAX_CEffectGUI();
  ~AAX_CEffectGUI() override;
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

  AAX_Result Initialize(AAX_IController* controller) override;
  AAX_Result Uninitialize() override;
  AAX_Result SetViewContainer(AAX_IViewContainer* container) override;
  AAX_Result GetViewSize(AAX_Point* outSize) const override;
  // Nothing to run by default.
  AAX_Result TimerWakeup() override { return AAX_SUCCESS; }

protected:
  // After Initialize: find what the editor will show.
  virtual void CreateViewContents() {}
  // A container arrived: open in it.
  virtual void CreateViewContainer() {}
  // The container is going: close.
  virtual void DeleteViewContainer() {}

  AAX_IController* Controller() const { return mController; }
  AAX_IEffectParameters* GetEffectParameters() const
  {
    return mController ? mController->GetEffectParameters() : nullptr;
  }
  AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }

private:
  AAX_IController* mController = nullptr;
  AAX_IViewContainer* mViewContainer = nullptr;
};
