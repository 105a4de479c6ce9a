#pragma once
// The instance interfaces. A host gets an AAX_IEffectParameters from the
// factory registered under kAAX_ProcPtrID_Create_EffectParameters and an
// AAX_IEffectGUI from the one under kAAX_ProcPtrID_Create_EffectGUI, and
// drives them through these abstract classes; it implements AAX_IController
// and AAX_IViewContainer itself.
//
// Life cycle of an instance, as the host runs it:
//   1. create; 2. Initialize(controller); 3. for every private-data field of
//   each new render record, ResetFieldData(field, block, size); 4. render
//   batches through the registered native process procedure and deliver
//   parameter changes with UpdateParameterNormalizedValue; 5. Uninitialize;
//   6. delete through this interface.
// SetParameterNormalizedValue sets the value the host keeps for a parameter
// (what its controls and automation show) and does not call back into the
// processing; hosts deliver changes with UpdateParameterNormalizedValue.

#include "aax/host_api/AAX.h"

class AAX_IEffectParameters;

// The host's automation: an edit gesture of a parameter is a touch, the
// values it sets, and a release. The editor posts these as the user drags;
// the host records them and may answer with UpdateParameterNormalizedValue.
class AAX_IAutomationDelegate
{
public:
  virtual ~AAX_IAutomationDelegate() = default;
  virtual AAX_Result PostTouchRequest(AAX_CParamID id) = 0;
  virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) = 0;
  virtual AAX_Result PostReleaseRequest(AAX_CParamID id) = 0;
};

class AAX_IController
{
public:
  virtual ~AAX_IController() = default;
  virtual AAX_Result GetSampleRate(float* outSampleRate) const = 0;
  virtual AAX_Result GetInputStemFormat(int32_t* outStemFormat) const = 0;
  virtual AAX_Result GetOutputStemFormat(int32_t* outStemFormat) const = 0;
  // The instance an editor belongs to.
  virtual AAX_IEffectParameters* GetEffectParameters() const = 0;
  // Where the instance posts its edit gestures; null for a host without automation.
  virtual AAX_IAutomationDelegate* GetAutomationDelegate() const = 0;
};

class AAX_IEffectParameters
{
public:
  virtual ~AAX_IEffectParameters() = default;

  virtual AAX_Result Initialize(AAX_IController* controller) = 0;
  virtual AAX_Result Uninitialize() = 0;

  // Parameters, by string identifier; values normalised to 0..1.
  virtual AAX_Result GetNumberOfParameters(int32_t* outCount) const = 0;
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, char* outID, int32_t maxLen) const = 0;
  virtual AAX_Result GetParameterName(AAX_CParamID id, char* outName, int32_t maxLen) const = 0;
  virtual AAX_Result GetParameterValueString(AAX_CParamID id, char* outText, int32_t maxLen) const = 0;
  virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* outValue) const = 0;
  virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* outValue) const = 0;
  virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) = 0;
  virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) = 0;

  // Settings changes the host cannot see through the parameters.
  virtual AAX_Result GetNumberOfChanges(int32_t* outChanges) const = 0;

  // State chunks.
  virtual AAX_Result GetNumberOfChunks(int32_t* outCount) const = 0;
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* outChunkID) const = 0;
  virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* outSize) const = 0;
  virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) const = 0;
  virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) const = 0;

  // Fills a private-data block of a new render record.
  virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const = 0;
};

class AAX_IViewContainer
{
public:
  virtual ~AAX_IViewContainer() = default;
  // The native view the editor opens in (an X11 window id, an HWND, an NSView*).
  virtual void* GetPtr() = 0;
  // A press on a control bound to the parameter, offered to the host before
  // the editor acts on it (modifiers: AAX_EModifiers). AAX_SUCCESS: the host
  // took the press and the editor ignores it; any other result leaves it to
  // the editor.
  virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
};

class AAX_IEffectGUI
{
public:
  virtual ~AAX_IEffectGUI() = default;
  virtual AAX_Result Initialize(AAX_IController* controller) = 0;
  virtual AAX_Result Uninitialize() = 0;
  // A container opens the editor in it; null closes it (the host deletes the
  // container afterwards).
  virtual AAX_Result SetViewContainer(AAX_IViewContainer* container) = 0;
  virtual AAX_Result GetViewSize(AAX_Point* outSize) const = 0;
  // Called often by the host on its user-interface thread while the view
  // is open: the editor's events and redraw timer run here where the
  // platform gives the editor no timer of its own.
  virtual AAX_Result TimerWakeup() = 0;
};

using AAX_CreateEffectParametersProc = AAX_IEffectParameters*(AAX_CALLBACK*)();
using AAX_CreateEffectGUIProc = AAX_IEffectGUI*(AAX_CALLBACK*)();
