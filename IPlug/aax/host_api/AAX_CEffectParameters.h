#pragma once
// The library's implementation of the instance interface: the host-side
// parameters (by string identifier, normalised values), the change counter
// and the defaults a plug-in class overrides.

#include "aax/host_api/AAX_IEffectParameters.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// One host-side parameter. The value is written by host and editor threads
// and read by the render thread, hence atomic.
class AAX_CParameter
{
public:
  // A switch: off below one half, on from there.
  static std::unique_ptr<AAX_CParameter> MakeBool(const char* id, const char* name, bool defaultOn);
  // A number from minimum to maximum, linear in the normalised value, shown
  // with the given decimals and unit.
  static std::unique_ptr<AAX_CParameter> MakeNumber(const char* id, const char* name, double defaultNormalized,
                                                    double minimum, double maximum, int decimals, const char* unit);

  const char* ID() const { return mID.c_str(); }
  const char* Name() const { return mName.c_str(); }
  const char* Unit() const { return mUnit.c_str(); }
  bool IsBool() const { return mIsBool; }
  int Decimals() const { return mDecimals; }
  double DefaultNormalized() const { return mDefault; }

  double Normalized() const { return mValue.load(std::memory_order_acquire); }
  bool IsOn() const { return Normalized() >= 0.5; }
  // Clamped to 0..1; a value that is not finite is ignored.
  void SetNormalized(double value);

  // Value text as a host shows it, e.g. "-12.00 dB" or "On".
  void GetValueString(char* outText, int32_t maxLen) const;

private:
  AAX_CParameter() = default;

  std::string mID, mName, mUnit;
  bool mIsBool = false;
  double mDefault = 0.0, mMin = 0.0, mMax = 1.0;
  int mDecimals = 0;
  std::atomic<double> mValue{0.0};
};

class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
  AAX_CEffectParameters();
  ~AAX_CEffectParameters() override;
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

  AAX_Result Initialize(AAX_IController* controller) override;
  AAX_Result Uninitialize() override;

  AAX_Result GetNumberOfParameters(int32_t* outCount) const override;
  AAX_Result GetParameterIDFromIndex(int32_t index, char* outID, int32_t maxLen) const override;
  AAX_Result GetParameterName(AAX_CParamID id, char* outName, int32_t maxLen) const override;
  AAX_Result GetParameterValueString(AAX_CParamID id, char* outText, int32_t maxLen) const override;
  AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* outValue) const override;
  AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* outValue) const override;
  AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value) override;
  // The default only takes the value into the host-side parameter.
  AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, AAX_EUpdateSource source) override;

  AAX_Result GetNumberOfChanges(int32_t* outChanges) const override;

  // One chunk is announced; a plug-in class supplies the other operations,
  // which by default know no chunk.
  AAX_Result GetNumberOfChunks(int32_t* outCount) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* outChunkID) const override;
  AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* outSize) const override;
  AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* outChunk) const override;
  AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* outIsEqual) const override;

  // The default clears the block.
  AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t dataSize) const override;

protected:
  // Called by Initialize once the controller is known.
  virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

  AAX_IController* Controller() const { return mController; }

  // Registration happens before rendering starts; the list is fixed after.
  AAX_CParameter* AddParameter(std::unique_ptr<AAX_CParameter> parameter);
  AAX_CParameter* FindParameter(AAX_CParamID id) const;
  int32_t NumParameters() const { return static_cast<int32_t>(mParameters.size()); }

  void CountChange() { mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed); }

private:
  AAX_IController* mController = nullptr;
  std::vector<std::unique_ptr<AAX_CParameter>> mParameters;
  std::atomic<int32_t> mNumPlugInChanges{0};
};

// Copies text into a host buffer of maxLen bytes, always terminated.
void AAX_CopyString(char* dst, const char* src, int32_t maxLen);
