// What an AAX host learns of the plug-in before it makes an instance.
#include "KalvexAAXDescription.h"

#include "KalvexIdentity.h"

#include <cstdio>
#include <cstring>
#include <string>

// Builds the description an AAX host reads: names, category, one plug-in type per channel pair and
// the two create functions go into a new descriptor, which then joins the collection under the
// effect ID. GetEffectDescriptions feeds the plug-in's own identity strings to
// DescribeKalvexEffect, which does the work for any strings given. The two ID tables run in
// parallel, so an accepted channel pair takes the same index in both.
const AAX_CTypeID PLUG_TYPE_IDS[kNumPlugTypeIDs] = {PLUG_AAX_TYPE_IDS};
const AAX_CTypeID PLUG_TYPE_IDS_AS[kNumPlugTypeIDs] = {PLUG_AAX_TYPE_IDS_AS};

namespace
{
// Calls fn for each line of text up to the first empty one.
template <class Fn> void ForEachLine(const char* text, std::string& line, Fn fn)
{
  for (const char* p = text; p && *p;)
  {
    const char* nl = std::strchr(p, '\n');
    const size_t len = nl ? static_cast<size_t>(nl - p) : std::strlen(p);
    if (len == 0) break;
    // The caller's buffer is reused for each line, so the pointer fn receives holds only until the
    // next assign.
    line.assign(p, len);
    fn(line.c_str());
    if (!nl) break;
    p = nl + 1;
  }
}
} // namespace

KalvexAAXDescriptionInputs KalvexAAXIdentity()
{
  return {PLUG_AAX_NAMES, PLUG_AAX_MFR_NAMES, PLUG_AAX_EFFECT_ID, PLUG_CHANNEL_IO};
}

AAX_Result DescribeKalvexEffect(AAX_ICollection* collection, const KalvexAAXDescriptionInputs& in)
{
  if (!collection) return AAX_ERROR_NULL_OBJECT;
  AAX_IEffectDescriptor* desc = collection->NewDescriptor();
  if (!desc) return AAX_ERROR_NULL_OBJECT;

  // Results are OR-ed together: a failed step does not stop the later ones, but err stays nonzero
  // and may match no single error code.
  AAX_Result err = AAX_SUCCESS;
  std::string line;
  ForEachLine(in.names, line, [&](const char* name) {
    err |= desc->AddName(name);
    collection->AddPackageName(name);
  });

  err |= desc->AddCategory(PLUG_AAX_CATEGORY);

  int typeIdx = 0;
  for (const char* p = in.channelIO; p;)
  {
    // For "2-2" this reads 2 and 2 and takes entry 0 of both tables; text that does not parse uses
    // up no entry.
    int nIn = 0, nOut = 0;
    // Pairs beyond the type tables have no plug-in type and are left out.
    if (std::sscanf(p, "%d-%d", &nIn, &nOut) == 2 && typeIdx < kNumPlugTypeIDs)
    {
      AAX_SIPlugSetupInfo setup;
      setup.mNeedsInputMIDI = PLUG_DOES_MIDI;
      setup.mInputMIDINodeName = PLUG_AAX_MIDI_NODE_NAME;
      setup.mInputMIDIChannelMask = PLUG_AAX_MIDI_CHANNEL_MASK;
      setup.mNeedsTransport = true;
      setup.mInputStemFormat = AAX_StemFormatForChannelCount(nIn);
      setup.mOutputStemFormat = AAX_StemFormatForChannelCount(nOut);
      setup.mCanBypass = true;
      setup.mManufacturerID = static_cast<AAX_CTypeID>(PLUG_MFR_ID);
      setup.mProductID = static_cast<AAX_CTypeID>(PLUG_UNIQUE_ID);
      setup.mPluginID = PLUG_TYPE_IDS[typeIdx];
      setup.mAudioSuiteID = PLUG_TYPE_IDS_AS[typeIdx];
      setup.mLatency = PLUG_LATENCY;
      err |= AAX_CIPlugParameters::StaticDescribe(desc, setup);
      ++typeIdx;
    }
    p = std::strchr(p, ' ');
    if (p) ++p;
  }

  err |= desc->AddProcPtr(reinterpret_cast<void*>(&IPlugAAX::Create), kAAX_ProcPtrID_Create_EffectParameters);
  err |= desc->AddProcPtr(reinterpret_cast<void*>(&AAX_CEffectGUI_IPLUG::Create), kAAX_ProcPtrID_Create_EffectGUI);

  // Only a descriptor built without error is added; the manufacturer names and package version are
  // set either way.
  if (err == AAX_SUCCESS) err = collection->AddEffect(in.effectID, desc);

  ForEachLine(in.manufacturerNames, line, [&](const char* name) { collection->SetManufacturerName(name); });
  collection->SetPackageVersion(PLUG_AAX_PACKAGE_VERSION);
  return err;
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
  return DescribeKalvexEffect(collection, KalvexAAXIdentity());
}
