#pragma once
// The AAX effect description of the plug-in, and the inputs it is made
// from, so that other inputs can be described as well.

#include "aax/IPlugAAX.h"

constexpr int kNumPlugTypeIDs = 2;
extern const AAX_CTypeID PLUG_TYPE_IDS[kNumPlugTypeIDs];
extern const AAX_CTypeID PLUG_TYPE_IDS_AS[kNumPlugTypeIDs];

struct KalvexAAXDescriptionInputs
{
  const char* names; // one name a line
  const char* manufacturerNames;
  const char* effectID;
  const char* channelIO; // "in-out" pairs at single spaces
};

// The plug-in's own inputs.
KalvexAAXDescriptionInputs KalvexAAXIdentity();

// GetEffectDescriptions with the given inputs.
AAX_Result DescribeKalvexEffect(AAX_ICollection* collection, const KalvexAAXDescriptionInputs& inputs);
