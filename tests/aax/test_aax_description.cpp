// The effect description with other inputs than the plug-in's own, and the
// framework's component description on its own.
#include "AaxHost.h"
#include "KalvexAAXDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using aaxhost::FormatValue;
using aaxhost::Recorder;

namespace
{
// One description run and what came of it. The result starts at -1, which is not AAX_SUCCESS, so a
// run that never took place cannot pass as a good one.
struct Described
{
  Recorder rec;
  AAX_Result result = -1;
  // Matches the text anywhere in a line and keeps call order, so an operation's name finds its
  // calls whatever handle stands before it.
  std::vector<std::string> Lines(const std::string& part) const
  {
    std::vector<std::string> out;
    for (const auto& l : rec.log)
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
};

// The host record points into d.rec, so the recorder has to stay in place during the call. The
// wrapper from AAX_MakeCollection is a temporary that lives until the full expression ends, which
// covers the whole description.
void Describe(Described& d, KalvexAAXDescriptionInputs in)
{
  const AAX_HostCollection host = d.rec.Collection();
  d.result = DescribeKalvexEffect(AAX_MakeCollection(host).get(), in);
}

// Starts from the plug-in's own inputs and replaces just the strings given. Null keeps the
// original, while an empty string does replace it, and the cases with "" depend on that
// difference.
KalvexAAXDescriptionInputs With(const char* names, const char* channelIO)
{
  KalvexAAXDescriptionInputs in = KalvexAAXIdentity();
  if (names) in.names = names;
  if (channelIO) in.channelIO = channelIO;
  return in;
}

// The tail of a logged AddProperty call; the caller puts the map's handle in front, as in "P1" +
// Property(56, 32). Values go through FormatValue, so four-character IDs read as text.
std::string Property(int id, int32_t value)
{
  return ".AddProperty(" + std::to_string(id) + ", " + FormatValue(value) + ")";
}
} // namespace

// Names are split at newlines and the list ends at the first empty one: "A\n\nB" gives A alone,
// and "\nX" gives nothing although X follows. An effect without names is still added, and the
// package gets the same names as the effect.
TEST(AaxDescription, NameLists)
{
  struct Case
  {
    const char* names;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
    {"Quorventa\nDOVO", {"Quorventa", "DOVO"}}, {"\nX", {}}, {"", {}}, {"A\n\nB", {"A"}}, {"A\n", {"A"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.names);
    Described d;
    Describe(d, With(c.names, nullptr));
    EXPECT_EQ(d.result, AAX_SUCCESS);
    ASSERT_EQ(d.rec.addedEffects.size(), 1u);
    EXPECT_EQ(d.rec.addedEffects.begin()->second->names, c.expected);
    EXPECT_EQ(d.rec.packageNames, c.expected);
  }
}

// Channel pairs become components in the order written. An unreadable pair such as "x-y" is
// skipped without using up an ID, so the "2-2" after it still gets EFN1 and EFA1. Of the three
// pairs in "1-2 2-2 2-1" the last gets no component; the ID tables hold two entries each.
TEST(AaxDescription, OneComponentPerReadablePair)
{
  struct Comp
  {
    int32_t in, out;
    const char (&native)[5];
    const char (&audioSuite)[5];
  };
  struct Case
  {
    const char* channelIO;
    std::vector<Comp> expected;
  };
  // The value of none is what AAX_StemFormatForChannelCount answers for counts outside 1 to 8.
  // "0-9" therefore yields it on both sides, and "-1-8" reads as -1 in and 8 out, so just its
  // input has no format.
  const int32_t stereo = AAX_eStemFormat_Stereo, mono = AAX_eStemFormat_Mono, none = -6553600;
  const Case cases[] = {
    {"2-2", {{stereo, stereo, "EFN1", "EFA1"}}},
    {"x-y 2-2", {{stereo, stereo, "EFN1", "EFA1"}}},
    {"0-9", {{none, none, "EFN1", "EFA1"}}},
    {"2-2 1-1", {{stereo, stereo, "EFN1", "EFA1"}, {mono, mono, "EFN2", "EFA2"}}},
    {"1-2 2-2 2-1", {{mono, stereo, "EFN1", "EFA1"}, {stereo, stereo, "EFN2", "EFA2"}}},
    {"-1-8", {{none, AAX_eStemFormat_8Ch, "EFN1", "EFA1"}}},
    {"", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.channelIO);
    Described d;
    Describe(d, With(nullptr, c.channelIO));
    EXPECT_EQ(d.result, AAX_SUCCESS);
    ASSERT_EQ(d.rec.addedEffects.size(), 1u);
    const auto& comps = d.rec.addedEffects.begin()->second->components;
    ASSERT_EQ(comps.size(), c.expected.size());
    for (size_t k = 0; k < comps.size(); ++k)
    {
      // Lookups use at, which throws for a property that was not described, so a missing one fails
      // the test instead of comparing as zero.
      const auto& p = comps[k]->properties;
      EXPECT_EQ(p.at(AAX_eProperty_InputStemFormat), c.expected[k].in);
      EXPECT_EQ(p.at(AAX_eProperty_OutputStemFormat), c.expected[k].out);
      // Both sides are formatted so that a mismatch prints the four characters rather than two
      // large decimals.
      EXPECT_EQ(FormatValue(p.at(AAX_eProperty_PlugInID_Native)),
                FormatValue(static_cast<int32_t>(AAX_FourCC(c.expected[k].native))));
      EXPECT_EQ(FormatValue(p.at(AAX_eProperty_PlugInID_AudioSuite)),
                FormatValue(static_cast<int32_t>(AAX_FourCC(c.expected[k].audioSuite))));
    }
  }
}

// Makes one operation fail per round. The code must come back unchanged and no effect may be
// added, yet the maker's names and the package version are still reported, with the version as the
// last call.
TEST(AaxDescription, AFailureLeavesTheEffectUnaddedButNamesTheMaker)
{
  for (const char* op : {"AddName", "AddCategory", "AddPrivateData", "AddMIDINode", "AddAudioOut", "AddProperty",
                         "AddProcessProc_Native", "AddComponent", "AddProcPtr", "AddEffect"})
  {
    SCOPED_TRACE(op);
    Described d;
    d.rec.fail[op] = -20013;
    Describe(d, KalvexAAXIdentity());
    EXPECT_EQ(d.result, -20013);
    EXPECT_TRUE(d.rec.addedEffects.empty());
    // The recorder logs a call even when it answers with a failure, so AddEffect shows up once
    // when it is the failing step. A count of zero in the other rounds shows that it was not
    // reached after an earlier failure.
    EXPECT_EQ(d.Lines("AddEffect").size(), std::string(op) == "AddEffect" ? 1u : 0u);
    EXPECT_EQ(d.rec.manufacturerNames, (std::vector<std::string>{"Ombrel", "Ombrel", "Rovu"}));
    EXPECT_EQ(d.rec.packageVersions, std::vector<uint32_t>{0x10000});
    EXPECT_EQ(d.rec.log.back(), "SetPackageVersion(0x10000)");
  }
  // Results that do not count.
  for (const char* op : {"AddPackageName", "SetManufacturerName", "SetPackageVersion"})
  {
    SCOPED_TRACE(op);
    Described d;
    d.rec.fail[op] = -20013;
    Describe(d, KalvexAAXIdentity());
    EXPECT_EQ(d.result, AAX_SUCCESS);
    EXPECT_EQ(d.rec.addedEffects.size(), 1u);
  }
}

// Without a descriptor the routine stops at once: the single log line shows that not even the
// package names or version are sent. A null collection gives the same error.
TEST(AaxDescription, NoDescriptorDescribesNothing)
{
  Described d;
  d.rec.giveNoDescriptor = true;
  Describe(d, KalvexAAXIdentity());
  EXPECT_EQ(d.result, AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(d.rec.log, std::vector<std::string>{"NewDescriptor -> null"});
  EXPECT_EQ(DescribeKalvexEffect(nullptr, KalvexAAXIdentity()), AAX_ERROR_NULL_OBJECT);
}

// Compares the complete log, so a missing, extra or reordered call fails. Members left alone count
// too: the three IDs are logged as AAX_TYPEID_NONE, and the first auxiliary stem keeps the mono
// default, 1, while the second shows stereo as 65538, which is 0x10002.
TEST(AaxDescribe, EveryBranchOfTheSetupRecord)
{
  static const AAX_CTypeID meters[] = {AAX_FourCC("MtrA"), AAX_FourCC("MtrB")};
  AAX_SIPlugSetupInfo setup;
  // mNeedsTransport stays false on purpose for the expected log: field 6, the transport field, is
  // then registered as 4 bytes of private data instead of a MIDI node.
  setup.mNeedsGlobalMIDI = true;
  setup.mNeedsInputMIDI = true;
  setup.mInputMIDINodeName = "In";
  setup.mInputMIDIChannelMask = 0x3;
  setup.mNumMeters = 2;
  setup.mMeterIDs = meters;
  setup.mNumAuxOutputStems = 2;
  setup.mAuxOutputStemNames[0] = "Aux A";
  setup.mAuxOutputStemNames[1] = "Aux B";
  setup.mAuxOutputStemFormats[1] = AAX_eStemFormat_Stereo;
  setup.mUseHostGeneratedGUI = true;
  setup.mLatency = 32;
  setup.mCanBypass = false;

  Described d;
  // The key carries a property ID, unlike the plain "AddProperty" used above, whose failure does
  // reach the result.
  d.rec.fail["AddProperty151"] = -20013; // ignored
  const AAX_HostCollection host = d.rec.Collection();
  auto collection = AAX_MakeCollection(host);
  AAX_IEffectDescriptor* desc = collection->NewDescriptor();
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(AAX_CIPlugParameters::StaticDescribe(desc, setup), AAX_SUCCESS);

  // Field 7 holds the plug-in instance pointer, so its logged size depends on the build: 8 on
  // 64-bit, 4 on 32-bit.
  const std::string ptr = std::to_string(sizeof(void*));
  const std::vector<std::string> expected = {
    "NewDescriptor -> E1",
    "E1.NewComponentDescriptor -> C1",
    "C1.AddMIDINode(5, 2, \"GlobalMIDI\", 0xFFFF)",
    "C1.AddMIDINode(4, 0, \"In\", 0x3)",
    "C1.AddPrivateData(6, 4, 0)",
    "C1.AddAudioIn(0)",
    "C1.AddAudioOut(1)",
    "C1.AddAudioBufferLength(2)",
    "C1.AddMeters(8, ['MtrA' 'MtrB'], 2)",
    "C1.AddAuxOutputStem(0, 1, \"Aux A\")",
    "C1.AddAuxOutputStem(0, 65538, \"Aux B\")",
    "C1.AddPrivateData(7, " + ptr + ", 0)",
    "C1.NewPropertyMap -> P1",
    "P1" + Property(151, 1),
    "P1" + Property(56, 32),
    "P1" + Property(51, 1),
    "P1" + Property(52, 1),
    "P1" + Property(60, 0),
    "P1" + Property(11, static_cast<int32_t>(AAX_TYPEID_NONE)),
    "P1" + Property(12, static_cast<int32_t>(AAX_TYPEID_NONE)),
    "P1" + Property(13, static_cast<int32_t>(AAX_TYPEID_NONE)),
    "C1.AddProcessProc_Native(proc, P1, null, null, null)",
    "E1.AddComponent(C1)",
  };
  EXPECT_EQ(d.rec.log, expected);

  // The result ORs what counts.
  Described e;
  // Two codes with separate bits show both failures in one result, 0x10 | 0x01 = 0x11. They also
  // show that the description carries on after AddAudioIn fails, since AddComponent comes much
  // later.
  e.rec.fail["AddAudioIn"] = 0x10;
  e.rec.fail["AddComponent"] = 0x01;
  auto c2 = AAX_MakeCollection(e.rec.Collection());
  EXPECT_EQ(AAX_CIPlugParameters::StaticDescribe(c2->NewDescriptor(), AAX_SIPlugSetupInfo{}), 0x11);
}

TEST(AaxDescribe, SetupRecordStartsAsTheFrameworkSays)
{
  const AAX_SIPlugSetupInfo s;
  EXPECT_FALSE(s.mNeedsGlobalMIDI);
  EXPECT_STREQ(s.mGlobalMIDINodeName, "GlobalMIDI");
  EXPECT_EQ(s.mGlobalMIDIEventMask, 0xFFFFu);
  EXPECT_FALSE(s.mNeedsInputMIDI);
  EXPECT_STREQ(s.mInputMIDINodeName, "InputMIDI");
  EXPECT_EQ(s.mInputMIDIChannelMask, 0xFFFFu);
  EXPECT_FALSE(s.mNeedsTransport);
  EXPECT_STREQ(s.mTransportMIDINodeName, "Transport");
  EXPECT_EQ(s.mNumMeters, 0);
  EXPECT_EQ(s.mMeterIDs, nullptr);
  EXPECT_EQ(s.mNumAuxOutputStems, 0);
  for (int k = 0; k < kAAXMaxAuxOutputStems; ++k)
  {
    EXPECT_EQ(s.mAuxOutputStemNames[k], nullptr);
    EXPECT_EQ(s.mAuxOutputStemFormats[k], AAX_eStemFormat_Mono);
  }
  EXPECT_EQ(s.mInputStemFormat, 1);
  EXPECT_EQ(s.mOutputStemFormat, 1);
  EXPECT_FALSE(s.mUseHostGeneratedGUI);
  EXPECT_TRUE(s.mCanBypass);
  for (AAX_CTypeID id : {s.mManufacturerID, s.mProductID, s.mPluginID, s.mAudioSuiteID})
    EXPECT_EQ(FormatValue(static_cast<int32_t>(id)), "'none'");
  EXPECT_EQ(s.mLatency, 0);
}

// The low 16 bits of a format hold its channel count, as in 0xC0008 for 8. The answer for
// unsupported counts, -6553600, is -100 * 65536, so its low half is zero.
TEST(AaxDescribe, StemFormatOfAChannelCount)
{
  const std::pair<int, int32_t> table[] = {
    {1, 1},       {2, 0x10002}, {3, 0x20003},  {4, 0x40004},  {5, 0x50005},   {6, 0x60006},
    {7, 0x80007}, {8, 0xC0008}, {0, -6553600}, {9, -6553600}, {-1, -6553600}, {1000, -6553600},
  };
  for (const auto& [n, format] : table) EXPECT_EQ(AAX_StemFormatForChannelCount(n), format) << n;
}

// The IDs are stored as 32-bit values with the lowest byte first, so 'EFN1' lies in memory as
// "1NFE". Comparing bytes pins both the values and their order in the table.
TEST(AaxDescribe, TypeTablesAsStored)
{
  static_assert(sizeof(PLUG_TYPE_IDS) == 8 && sizeof(PLUG_TYPE_IDS_AS) == 8);
  EXPECT_EQ(std::memcmp(PLUG_TYPE_IDS, "1NFE2NFE", 8), 0);
  EXPECT_EQ(std::memcmp(PLUG_TYPE_IDS_AS, "1AFE2AFE", 8), 0);
}

// A field index is the position of a pointer in the render record, which the host fills as a plain
// array of pointers. Moving a member would shift the indexes and hand the render procedure the
// wrong data. The highest index is 8, hence nine pointers.
TEST(AaxDescribe, RenderRecordFieldIndexes)
{
  const std::pair<AAX_CFieldIndex, AAX_CFieldIndex> table[] = {
    {kAAX_IPlugField_AudioInputs, 0},    {kAAX_IPlugField_AudioOutputs, 1}, {kAAX_IPlugField_BufferLength, 2},
    {kAAX_IPlugField_InputMIDI, 4},      {kAAX_IPlugField_GlobalMIDI, 5},   {kAAX_IPlugField_Transport, 6},
    {kAAX_IPlugField_PluginInstance, 7}, {kAAX_IPlugField_Meters, 8},
  };
  for (const auto& [field, index] : table) EXPECT_EQ(field, index);
  EXPECT_EQ(sizeof(AAX_SIPlugRenderInfo), 9 * sizeof(void*));
}

TEST(AaxRegister, DefinitionOnlyOnSuccess)
{
  // The registration routine as linked here runs the plug-in's own description.
  Recorder ok;
  const AAX_HostCollection okHost = ok.Collection();
  void* def = nullptr;
  EXPECT_EQ(AAXRegisterPlugin(&okHost, &def), AAX_SUCCESS);
  EXPECT_NE(def, nullptr);

  Recorder bad;
  bad.fail["AddCategory"] = -20013;
  const AAX_HostCollection badHost = bad.Collection();
  // Any non-null value will do here: it proves that a failed registration clears the output rather
  // than leaving it untouched.
  def = &bad;
  EXPECT_EQ(AAXRegisterPlugin(&badHost, &def), -20013);
  EXPECT_EQ(def, nullptr);
  EXPECT_EQ(bad.definitionRequests, 0);

  EXPECT_EQ(AAXRegisterPlugin(nullptr, &def), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(AAXRegisterPlugin(&okHost, nullptr), AAX_ERROR_NULL_OBJECT);

  // A host that leaves entries out: they count as failing, nothing crashes.
  AAX_HostCollectionCalls sparse{};
  sparse.fVersion = AAX_HOST_INTERFACE_VERSION;
  // The function is borrowed from the other recorder's table but acts on r, because the host
  // record passes the recorder separately. A descriptor is thus handed out, and the description
  // goes on until it meets the entries left null.
  sparse.NewDescriptor = ok.Collection().fCalls->NewDescriptor;
  Recorder r;
  const AAX_HostCollection sparseHost{&sparse, &r};
  EXPECT_NE(AAXRegisterPlugin(&sparseHost, &def), AAX_SUCCESS);
  EXPECT_EQ(def, nullptr);
}
