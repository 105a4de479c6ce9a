/*
 * Keeps a plug-in's host-side parameters in registration order and answers the host's questions
 * about them, by index or by string identifier. Initialize runs EffectInit, where a subclass can
 * register parameters; lookups by identifier then search the list from the front. Values are
 * atomics holding 0..1, clamped on the way in and scaled to real units only when text is made. The
 * size, get and set calls for chunks refuse until a subclass overrides them.
 */
#include "aax/host_api/AAX_CEffectParameters.h"

#include "aax/host_api/AAX_ICollection.h"
#include "aax/host_api/AAX_LiveObjects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void AAX_CopyString(char* dst, const char* src, int32_t maxLen)
{
  // With no room even for the terminator, dst is left untouched. Otherwise long text is cut: a
  // maxLen of 4 turns "Gain" into "Gai".
  if (!dst || maxLen <= 0) return;
  std::strncpy(dst, src ? src : "", static_cast<size_t>(maxLen - 1));
  // strncpy adds no terminator when src has maxLen - 1 characters or more, so it is written here.
  dst[maxLen - 1] = '\0';
}

std::unique_ptr<AAX_CParameter> AAX_CParameter::MakeBool(const char* id, const char* name, bool defaultOn)
{
  std::unique_ptr<AAX_CParameter> p(new AAX_CParameter);
  p->mID = id ? id : "";
  p->mName = name ? name : "";
  p->mIsBool = true;
  // Stored at the ends of the range, well clear of the 0.5 threshold in IsOn.
  p->mDefault = defaultOn ? 1.0 : 0.0;
  p->mValue.store(p->mDefault);
  return p;
}

std::unique_ptr<AAX_CParameter> AAX_CParameter::MakeNumber(const char* id, const char* name, double defaultNormalized,
                                                           double minimum, double maximum, int decimals,
                                                           const char* unit)
{
  std::unique_ptr<AAX_CParameter> p(new AAX_CParameter);
  p->mID = id ? id : "";
  p->mName = name ? name : "";
  p->mUnit = unit ? unit : "";
  p->mMin = minimum;
  p->mMax = maximum;
  p->mDecimals = decimals;
  // The default is a position in the range, not a value in units: 0.75 with a range of -60 to 0
  // means -15.
  p->mDefault = std::isnan(defaultNormalized) ? 0.0 : std::fmin(std::fmax(defaultNormalized, 0.0), 1.0);
  p->mValue.store(p->mDefault);
  return p;
}

void AAX_CParameter::SetNormalized(double value)
{
  // Without this check the clamp below would turn NaN into 0 and infinity into 1, and the
  // parameter would jump.
  if (!std::isfinite(value)) return;
  // The release store pairs with the acquire load in Normalized.
  mValue.store(std::fmin(std::fmax(value, 0.0), 1.0), std::memory_order_release);
}

void AAX_CParameter::GetValueString(char* outText, int32_t maxLen) const
{
  if (!outText || maxLen <= 0) return;
  if (mIsBool)
  {
    AAX_CopyString(outText, IsOn() ? "On" : "Off", maxLen);
    return;
  }
  // For a range of -60 to 0, two decimals and the unit dB, a normalised 0.8 gives -60 + 60 * 0.8,
  // shown as "-12.00 dB".
  const double value = mMin + (mMax - mMin) * Normalized();
  if (mUnit.empty())
    std::snprintf(outText, static_cast<size_t>(maxLen), "%.*f", mDecimals, value);
  else
    std::snprintf(outText, static_cast<size_t>(maxLen), "%.*f %s", mDecimals, value, mUnit.c_str());
}

AAX_CEffectParameters::AAX_CEffectParameters()
{
  AAX_LiveObjects::Add();
}
AAX_CEffectParameters::~AAX_CEffectParameters()
{
  AAX_LiveObjects::Remove();
}

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller)
{
  // Set before EffectInit so that the subclass can already use Controller there; what EffectInit
  // returns becomes the result of Initialize.
  mController = controller;
  return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
  mController = nullptr;
  return AAX_SUCCESS;
}

AAX_CParameter* AAX_CEffectParameters::AddParameter(std::unique_ptr<AAX_CParameter> parameter)
{
  // Identifiers must be unique, since FindParameter stops at the first match. A rejected parameter
  // is destroyed with the argument, so the caller must check for null.
  if (!parameter || FindParameter(parameter->ID())) return nullptr;
  mParameters.push_back(std::move(parameter));
  // Each parameter has its own heap block, so this pointer stays valid when the vector grows.
  return mParameters.back().get();
}

AAX_CParameter* AAX_CEffectParameters::FindParameter(AAX_CParamID id) const
{
  if (!id) return nullptr;
  // The match is exact and case-sensitive, and its cost grows with the number of parameters.
  for (const auto& p : mParameters)
    if (std::strcmp(p->ID(), id) == 0) return p.get();
  return nullptr;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* outCount) const
{
  if (!outCount) return AAX_ERROR_NULL_ARGUMENT;
  *outCount = NumParameters();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, char* outID, int32_t maxLen) const
{
  if (!outID) return AAX_ERROR_NULL_ARGUMENT;
  if (index < 0 || index >= NumParameters())
  {
    // Empties the buffer so that a caller ignoring the error does not read old text.
    AAX_CopyString(outID, "", maxLen);
    return AAX_ERROR_INVALID_PARAMETER_ID;
  }
  AAX_CopyString(outID, mParameters[static_cast<size_t>(index)]->ID(), maxLen);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, char* outName, int32_t maxLen) const
{
  if (!outName) return AAX_ERROR_NULL_ARGUMENT;
  const AAX_CParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  AAX_CopyString(outName, p->Name(), maxLen);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID id, char* outText, int32_t maxLen) const
{
  if (!outText) return AAX_ERROR_NULL_ARGUMENT;
  const AAX_CParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  p->GetValueString(outText, maxLen);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* outValue) const
{
  if (!outValue) return AAX_ERROR_NULL_ARGUMENT;
  const AAX_CParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  *outValue = p->Normalized();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* outValue) const
{
  if (!outValue) return AAX_ERROR_NULL_ARGUMENT;
  const AAX_CParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  *outValue = p->DefaultNormalized();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
  AAX_CParameter* p = FindParameter(id);
  if (!p) return AAX_ERROR_INVALID_PARAMETER_ID;
  // Success only means the identifier was found: a value that is not finite is dropped and still
  // reports success.
  p->SetNormalized(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value,
                                                                 AAX_EUpdateSource /*source*/)
{
  // The call is virtual, so a subclass that overrides SetParameterNormalizedValue also receives
  // these updates unless it overrides this method too.
  return SetParameterNormalizedValue(id, value);
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(int32_t* outChanges) const
{
  if (!outChanges) return AAX_ERROR_NULL_ARGUMENT;
  *outChanges = mNumPlugInChanges.load(std::memory_order_relaxed);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* outCount) const
{
  if (!outCount) return AAX_ERROR_NULL_ARGUMENT;
  *outCount = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t /*index*/, AAX_CTypeID* outChunkID) const
{
  // The output is zeroed even though the call fails, so the caller holds no leftover identifier.
  if (outChunkID) *outChunkID = 0;
  return AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID /*chunkID*/, uint32_t* outSize) const
{
  if (outSize) *outSize = 0;
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID /*chunkID*/, AAX_SPlugInChunk* /*outChunk*/) const
{
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID /*chunkID*/, const AAX_SPlugInChunk* /*chunk*/)
{
  return AAX_ERROR_INVALID_CHUNK_ID;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* /*chunk*/, AAX_CBoolean* outIsEqual) const
{
  // Reports equal without looking at the chunk; a subclass with state of its own must override
  // this for a difference to show.
  if (outIsEqual) *outIsEqual = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex /*field*/, void* data, uint32_t dataSize) const
{
  if (!data) return AAX_ERROR_NULL_ARGUMENT;
  // Clears exactly dataSize bytes, so data must have room for them. A field whose starting state
  // is not all zero bytes needs an override.
  std::memset(data, 0, dataSize);
  return AAX_SUCCESS;
}
