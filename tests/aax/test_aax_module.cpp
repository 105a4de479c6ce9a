// The plug-in library as an AAX host meets it: entry points, description,
// instances, rendering, bypass and the state chunk.
#include "AaxHost.h"
#include "StateBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using aaxhost::ChunkBuffer;
using aaxhost::Instance;
using aaxhost::Module;
using aaxhost::Recorder;
using statebytes::Record;

namespace
{
// Loads the library on the first call and keeps it for the rest of the run. The result is checked
// again on later calls, so every test that needs the module reports a failed load with its reason.
const Module& Mod()
{
  static Module module;
  static bool loaded = module.Load(QV_AAX_MODULE);
  EXPECT_TRUE(loaded) << module.Error();
  return module;
}

constexpr AAX_CTypeID kQRVT = AAX_FourCC("QRVT");

struct Registration
{
  Recorder rec;
  // Starts as a non-null dummy, so a null found after a failed registration must have been written
  // by the entry point.
  void* definition = reinterpret_cast<void*>(1);
  ACFRESULT result = -1;

  void Run()
  {
    const AAX_HostCollection c = rec.Collection();
    result = Mod().registerPlugin(&c, &definition);
  }
  // Falls back to an empty effect when nothing was registered, which lets a test fail on its own
  // checks instead of on a null pointer.
  const Recorder::Effect& Effect() const
  {
    static Recorder::Effect none;
    const Recorder::Effect* e = rec.FindEffect("com.Ombrel.aax.Quorventa");
    return e ? *e : none;
  }
};

// One good registration shared by the tests that only need the effect. Run is called once, since a
// second run would add its calls to the log that is compared as a whole below. Tests that make the
// recorder fail use a Registration of their own.
Registration& Registered()
{
  static Registration r;
  static bool done = false;
  if (!done)
  {
    r.Run();
    done = true;
  }
  return r;
}

// A sawtooth that starts again every 97 samples. The period divides none of the block sizes used
// here, so a block read from the wrong offset gives different samples. A step of 0 with a start of
// 0 gives silence.
std::vector<float> Ramp(int n, float start, float step)
{
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = start + step * static_cast<float>(i % 97);
  return v;
}

// Renders n samples of (in1, in2) in blocks and collects both outputs.
struct Outputs
{
  std::vector<float> out1, out2;
};
// The last block takes what is left: 512 samples in blocks of 100 give five full blocks and one of
// 12. The block size must be above 0 or the loop never advances, and in2 must be at least as long
// as in1. The fill of -99 exposes samples that were not written.
Outputs RenderBlocks(Instance& inst, const std::vector<float>& in1, const std::vector<float>& in2, int block)
{
  Outputs r;
  r.out1.assign(in1.size(), -99.0f);
  r.out2.assign(in1.size(), -99.0f);
  for (size_t at = 0; at < in1.size(); at += static_cast<size_t>(block))
  {
    const int n = static_cast<int>(std::min(in1.size() - at, static_cast<size_t>(block)));
    inst.Render({in1.data() + at, in2.data() + at}, {r.out1.data() + at, r.out2.data() + at}, n);
  }
  return r;
}

// The record followed by bytes of no meaning.
std::vector<unsigned char> Padded(const std::vector<unsigned char>& record, size_t size)
{
  // The size must not be smaller than the record, since the copy below does not check.
  std::vector<unsigned char> b(size, 0xEE);
  std::copy(record.begin(), record.end(), b.begin());
  return b;
}
} // namespace

TEST(AaxModule, EntryPoints)
{
  const Module& m = Mod();
  ASSERT_NE(m.registerPlugin, nullptr);
  uint64_t version = 0;
  EXPECT_EQ(m.getSDKVersion(&version), ACF_OK);
  EXPECT_EQ(version, AAX_HOST_INTERFACE_VERSION);
  EXPECT_EQ(m.getSDKVersion(nullptr), ACF_E_POINTER);
  EXPECT_EQ(m.startup(nullptr), ACF_OK);

  // Points at something valid, so the null checked after each refused call shows that the entry
  // clears the output even when it fails.
  void* out = &version;
  const AAX_HostCollection c = Registration{}.rec.Collection();
  EXPECT_EQ(m.registerComponent(&c, 0, &out), ACF_E_NOTIMPL);
  EXPECT_EQ(out, nullptr);
  out = &version;
  EXPECT_EQ(m.getClassFactory(nullptr, kQRVT, &out), ACF_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);

  // Needs all earlier instances to be gone: a live one makes the library answer ACF_FALSE, as the
  // scope below shows.
  EXPECT_EQ(m.canUnloadNow(nullptr), ACF_OK);
  {
    Instance inst(Registered().Effect());
    ASSERT_TRUE(inst.Open());
    EXPECT_EQ(m.canUnloadNow(nullptr), ACF_FALSE);
  }
  EXPECT_EQ(m.canUnloadNow(nullptr), ACF_OK);
  EXPECT_EQ(m.shutdown(nullptr), ACF_OK);
}

TEST(AaxModule, DescriptionAsTheHostSeesIt)
{
  const Registration& r = Registered();
  ASSERT_EQ(r.result, AAX_SUCCESS);
  EXPECT_NE(r.definition, nullptr);

  // The instance field is one pointer wide, so its line in the log depends on the build.
  const std::string ptrSize = std::to_string(sizeof(void*));
  const std::vector<std::string> expected = {
    "NewDescriptor -> E1",
    "E1.AddName(\"Quorventa\")",
    "AddPackageName(\"Quorventa\")",
    "E1.AddName(\"DOVO\")",
    "AddPackageName(\"DOVO\")",
    "E1.AddCategory(0)",
    "E1.NewComponentDescriptor -> C1",
    "C1.AddPrivateData(5, 4, 0)",
    "C1.AddPrivateData(4, 4, 0)",
    "C1.AddMIDINode(6, 3, \"Transport\", 0xFFFF)",
    "C1.AddAudioIn(0)",
    "C1.AddAudioOut(1)",
    "C1.AddAudioBufferLength(2)",
    "C1.AddPrivateData(8, 4, 0)",
    "C1.AddPrivateData(7, " + ptrSize + ", 0)",
    "C1.NewPropertyMap -> P1",
    "P1.AddProperty(56, 0)",
    "P1.AddProperty(51, 65538)",
    "P1.AddProperty(52, 65538)",
    "P1.AddProperty(60, 1)",
    "P1.AddProperty(11, 'OMBR')",
    "P1.AddProperty(12, 'QRVT')",
    "P1.AddProperty(13, 'EFN1')",
    "P1.AddProperty(14, 'EFA1')",
    "C1.AddProcessProc_Native(proc, P1, null, null, null)",
    "E1.AddComponent(C1)",
    "E1.AddProcPtr(proc, 0)",
    "E1.AddProcPtr(proc, 1)",
    "AddEffect(\"com.Ombrel.aax.Quorventa\", E1)",
    "SetManufacturerName(\"Ombrel\")",
    "SetManufacturerName(\"Ombrel\")",
    "SetManufacturerName(\"Rovu\")",
    "SetPackageVersion(0x10000)",
    "GetPluginDefinition",
  };
  // Comparing the whole log fixes the order and the number of the calls as well as their
  // arguments. An added, dropped or moved call in the description has to be matched here.
  EXPECT_EQ(r.rec.log, expected);

  const Recorder::Effect& e = r.Effect();
  EXPECT_EQ(e.names, (std::vector<std::string>{"Quorventa", "DOVO"}));
  EXPECT_EQ(e.categories, std::vector<uint32_t>{0});
  ASSERT_EQ(e.components.size(), 1u);
  // The log writes every function as "proc", so whether the addresses are real has to be checked
  // separately.
  EXPECT_NE(e.components[0]->process, nullptr);
  EXPECT_NE(e.procs.at(kAAX_ProcPtrID_Create_EffectParameters), nullptr);
  EXPECT_NE(e.procs.at(kAAX_ProcPtrID_Create_EffectGUI), nullptr);
  EXPECT_EQ(r.rec.packageNames, (std::vector<std::string>{"Quorventa", "DOVO"}));
  EXPECT_EQ(r.rec.manufacturerNames, (std::vector<std::string>{"Ombrel", "Ombrel", "Rovu"}));
  EXPECT_EQ(r.rec.packageVersions, std::vector<uint32_t>{0x10000});
}

TEST(AaxModule, InstanceBlockIsOnePointerWide)
{
  const Recorder::Component& c = *Registered().Effect().components.at(0);
  // Stays at -1 if field 7 was never described, which fails the comparison instead of passing by
  // accident.
  int32_t size = -1;
  for (const auto& pd : c.privateData)
    if (pd.field == 7) size = pd.size;
  EXPECT_EQ(size, static_cast<int32_t>(sizeof(void*)));
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
  EXPECT_EQ(size, 8);
#endif
}

// Without a descriptor the registration stops at once: not even the manufacturer and package names
// are set, unlike in the later failures tested below.
TEST(AaxModule, NoDescriptorRegistersNothing)
{
  Registration r;
  r.rec.giveNoDescriptor = true;
  r.Run();
  EXPECT_EQ(r.result, AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(r.definition, nullptr);
  EXPECT_EQ(r.rec.log, std::vector<std::string>{"NewDescriptor -> null"});
}

// Each case breaks one step. An error from the host comes back unchanged, and the definition is
// requested only if everything before it went well. The collection's names and version are set
// even when the effect could not be added.
TEST(AaxModule, FailedRegistrationHandsOverNoDefinition)
{
  struct Case
  {
    const char* what;
    std::string failOp;
    bool noDefinition;
    AAX_Result expected;
    // True only in the last case, where the failure comes after AddEffect has already succeeded.
    bool effectAdded;
  };
  const Case cases[] = {
    {"AddEffect refused", "AddEffect", false, -20090, false}, {"component refused", "AddAudioIn", false, -20090, false},
    {"name refused", "AddName", false, -20090, false},        {"factory refused", "AddProcPtr", false, -20090, false},
    {"no definition", "", true, AAX_ERROR_NULL_OBJECT, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Registration r;
    // Makes the recorder answer the named call with a code that must reach the result as it is,
    // not replaced by a general error.
    if (!c.failOp.empty()) r.rec.fail[c.failOp] = -20090;
    r.rec.giveNoDefinition = c.noDefinition;
    r.Run();
    EXPECT_EQ(r.result, c.expected);
    EXPECT_EQ(r.definition, nullptr);
    EXPECT_EQ(r.rec.FindEffect("com.Ombrel.aax.Quorventa") != nullptr, c.effectAdded);
    EXPECT_EQ(r.rec.definitionRequests, c.noDefinition ? 1 : 0);
    EXPECT_EQ(r.rec.manufacturerNames, (std::vector<std::string>{"Ombrel", "Ombrel", "Rovu"}));
    EXPECT_EQ(r.rec.packageVersions, std::vector<uint32_t>{0x10000});
  }
}

TEST(AaxModule, TableOfAnotherVersionIsRefused)
{
  Registration r;
  // A copy, so that the version can be changed without touching the recorder's own table.
  AAX_HostCollectionCalls calls = *r.rec.Collection().fCalls;
  calls.fVersion = AAX_HOST_INTERFACE_VERSION + 1;
  const AAX_HostCollection c{&calls, &r.rec};
  EXPECT_EQ(Mod().registerPlugin(&c, &r.definition), AAX_ERROR_OLDER_VERSION);
  EXPECT_EQ(r.definition, nullptr);
  // The version has to be checked before any call goes through the table, because the layout of a
  // different version cannot be relied on.
  EXPECT_TRUE(r.rec.log.empty());
}

TEST(AaxInstance, HostParametersAfterInitialize)
{
  Instance inst(Registered().Effect());
  ASSERT_TRUE(inst.Open());
  AAX_IEffectParameters* p = inst.Params();
  int32_t n = 0;
  ASSERT_EQ(p->GetNumberOfParameters(&n), AAX_SUCCESS);
  ASSERT_EQ(n, 3);
  const char* ids[] = {"MasterBypassID", "1", "2"};
  const char* names[] = {"Master Bypass", "Polar Pattern", "Output Gain"};
  const char* texts[] = {"Off", "0.00 abs", "0.00 dB"};
  // The gain runs from -60 to 0 dB, so its default of 0 dB is the top of the range, 1.0. The
  // pattern starts at the bottom.
  const double values[] = {0.0, 0.0, 1.0};
  for (int i = 0; i < 3; ++i)
  {
    char buf[64];
    ASSERT_EQ(p->GetParameterIDFromIndex(i, buf, sizeof(buf)), AAX_SUCCESS);
    EXPECT_STREQ(buf, ids[i]);
    ASSERT_EQ(p->GetParameterName(ids[i], buf, sizeof(buf)), AAX_SUCCESS);
    EXPECT_STREQ(buf, names[i]);
    ASSERT_EQ(p->GetParameterValueString(ids[i], buf, sizeof(buf)), AAX_SUCCESS);
    EXPECT_STREQ(buf, texts[i]);
    EXPECT_EQ(inst.Get(ids[i]), values[i]);
  }
  char buf[8];
  EXPECT_EQ(p->GetParameterIDFromIndex(3, buf, sizeof(buf)), AAX_ERROR_INVALID_PARAMETER_ID);

  // -60 + 0.8 * 60 = -12 dB.
  ASSERT_EQ(inst.Set("2", 0.8), AAX_SUCCESS);
  char text[64];
  p->GetParameterValueString("2", text, sizeof(text));
  EXPECT_STREQ(text, "-12.00 dB");
  // IDs are compared as exact text. "01" and "1 " would pass if they were read as numbers, "0" is
  // not another name for the bypass, and upper and lower case count.
  for (const char* bad : {"0", "3", "01", "1 ", "", "masterbypassid"})
    EXPECT_EQ(inst.Set(bad, 0.5), AAX_ERROR_INVALID_PARAMETER_ID) << '"' << bad << '"';
}

TEST(AaxInstance, PrivateBlocksAfterReset)
{
  Instance inst(Registered().Effect());
  ASSERT_TRUE(inst.Open());
  // The numeric private fields start as four zero bytes each, the size given for them in the
  // description.
  for (AAX_CFieldIndex f : {4, 5, 8})
  {
    const auto* block = inst.Block(f);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*block, std::vector<unsigned char>(4, 0)) << "field " << f;
  }
  const auto* instance = inst.Block(7);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->size(), sizeof(void*));
  void* address = nullptr;
  // Copied out byte by byte, since a vector of bytes is not an array of pointers. The address
  // belongs to the library's own instance, so all that can be checked is that one was stored.
  std::memcpy(&address, instance->data(), sizeof(void*));
  EXPECT_NE(address, nullptr);
}

TEST(AaxInstance, RendersThePatternAtTheHostsParameters)
{
  Instance inst(Registered().Effect());
  ASSERT_TRUE(inst.Open());
  const std::vector<float> in1 = Ramp(512, -0.4f, 0.01f), in2 = Ramp(512, 0.3f, -0.005f);

  // Defaults: omni at unit gain, both capsules added.
  Outputs a = RenderBlocks(inst, in1, in2, 128);
  for (size_t i = 0; i < in1.size(); ++i)
  {
    const float y = static_cast<float>(static_cast<double>(in1[i]) + static_cast<double>(in2[i]));
    ASSERT_EQ(a.out1[i], y) << i;
    ASSERT_EQ(a.out2[i], y) << i;
  }

  // Figure of eight once the back gain has glided from 1 to -1.
  ASSERT_EQ(inst.Set("1", 0.5), AAX_SUCCESS);
  EXPECT_EQ(inst.Get("1"), 0.5);
  // The back gain has to travel 2, at 16/44100 per sample that is 44100 / 8, about 5512 samples;
  // the extra 64 make sure it has arrived. Silence is enough to drive the glide.
  RenderBlocks(inst, Ramp(44100 / 8 + 64, 0.f, 0.f), Ramp(44100 / 8 + 64, 0.f, 0.f), 256);
  Outputs b = RenderBlocks(inst, in1, in2, 100);
  for (size_t i = 0; i < in1.size(); ++i)
  {
    // With the front gain at 1 and the back gain at exactly -1 the output is the difference. The
    // exact comparison also shows that the glide ends on its target and not merely near it.
    const float y = static_cast<float>(static_cast<double>(in1[i]) - static_cast<double>(in2[i]));
    ASSERT_EQ(b.out1[i], y) << i;
    ASSERT_EQ(b.out2[i], y) << i;
  }
}

// Two instances go through the same input, and one of them has a bypassed stretch in between. If
// bypass moved the gains on, the two would no longer agree afterwards.
TEST(AaxInstance, BypassPassesInputsThroughAndProcessingResumes)
{
  Instance bypassed(Registered().Effect()), straight(Registered().Effect());
  ASSERT_TRUE(bypassed.Open());
  ASSERT_TRUE(straight.Open());
  for (Instance* i : {&bypassed, &straight}) ASSERT_EQ(i->Set("1", 0.75), AAX_SUCCESS);

  const std::vector<float> in1 = Ramp(1000, -0.5f, 0.011f), in2 = Ramp(1000, 0.45f, -0.009f);
  // Halfway through the glide, so the stored state matters.
  Outputs before1 = RenderBlocks(bypassed, in1, in2, 250);
  Outputs before2 = RenderBlocks(straight, in1, in2, 250);
  EXPECT_EQ(before1.out1, before2.out1);

  ASSERT_EQ(bypassed.Set("MasterBypassID", 1.0), AAX_SUCCESS);
  const std::vector<float> noise1 = Ramp(700, 0.9f, -0.017f), noise2 = Ramp(700, -0.8f, 0.013f);
  // 700 samples in blocks of 333 also cover a short last block of 34.
  Outputs during = RenderBlocks(bypassed, noise1, noise2, 333);
  EXPECT_EQ(during.out1, noise1);
  EXPECT_EQ(during.out2, noise2);

  ASSERT_EQ(bypassed.Set("MasterBypassID", 0.0), AAX_SUCCESS);
  Outputs after1 = RenderBlocks(bypassed, in1, in2, 250);
  Outputs after2 = RenderBlocks(straight, in1, in2, 250);
  EXPECT_EQ(after1.out1, after2.out1);
  EXPECT_EQ(after1.out2, after2.out2);
  // The same input gives a different output than before, so the gains have moved between the two
  // passes. Had they settled already, equal outputs would prove nothing about the state kept
  // through bypass.
  EXPECT_NE(after1.out1, before1.out1); // still gliding: the comparison says something
}

TEST(AaxInstance, OneBatchRendersEveryRecordOfIt)
{
  Instance a(Registered().Effect()), b(Registered().Effect());
  ASSERT_TRUE(a.Open());
  ASSERT_TRUE(b.Open());
  ASSERT_EQ(b.Set("MasterBypassID", 1.0), AAX_SUCCESS);
  const std::vector<float> in1 = Ramp(64, 0.1f, 0.003f), in2 = Ramp(64, 0.2f, -0.002f);
  std::vector<float> a1(64), a2(64), b1(64), b2(64);
  a.SetBuffers({in1.data(), in2.data()}, {a1.data(), a2.data()}, 64);
  b.SetBuffers({in1.data(), in2.data()}, {b1.data(), b2.data()}, 64);
  // A record whose instance block was never filled, and a missing one, are passed over.
  std::vector<void*> stray(9, nullptr);
  void* zero = nullptr;
  // The block exists but holds a null address, as one does before the plug-in's pointer has been
  // put in.
  stray[7] = &zero;
  // The two unusable records stand between the good ones, so b is rendered only if the loop goes
  // on past them instead of stopping.
  Instance::RenderBatch(a.Process(), {a.Record(), nullptr, stray.data(), b.Record()});
  for (size_t i = 0; i < 64; ++i)
  {
    ASSERT_EQ(a1[i], static_cast<float>(static_cast<double>(in1[i]) + static_cast<double>(in2[i])));
    // Bypass is per instance: a still mixes its inputs, while b, in the same batch, hands them
    // through.
    ASSERT_EQ(a2[i], a1[i]);
  }
  EXPECT_EQ(b1, in1);
  EXPECT_EQ(b2, in2);
}

TEST(AaxInstance, NormalisedValuesBelowZeroGiveNoGainAboveOne)
{
  // The back capsule alone at -20 dBFS, the value sent through both
  // setters before every block of 32 samples for one second.
  for (double v : {-0.1, -1.0, -1e30})
  {
    SCOPED_TRACE(v);
    Instance inst(Registered().Effect());
    ASSERT_TRUE(inst.Open());
    AAX_IEffectParameters* p = inst.Params();
    const std::vector<float> in1(32, 0.0f), in2(32, 0.1f);
    std::vector<float> o1(32), o2(32);
    // 1378 blocks of 32 are 44096 samples. At 16/44100 per sample a gain could move by almost 16
    // in that time, so even a slow drift above 1 would become visible.
    for (int block = 0; block < 44100 / 32; ++block)
    {
      // One setter writes the host's copy and the other goes on to the plug-in. Both are called
      // each time, because a negative value stored by the first must not reach the plug-in by a
      // later route.
      ASSERT_EQ(p->SetParameterNormalizedValue("1", v), AAX_SUCCESS);
      ASSERT_EQ(inst.Set("1", v), AAX_SUCCESS);
      inst.Render({in1.data(), in2.data()}, {o1.data(), o2.data()}, 32);
      for (int i = 0; i < 32; ++i)
      {
        ASSERT_EQ(o1[i], 0.1f) << block;
        ASSERT_EQ(o2[i], 0.1f) << block;
      }
    }
    EXPECT_EQ(inst.Get("1"), 0.0);

    ASSERT_EQ(inst.Set("2", v), AAX_SUCCESS);
    EXPECT_EQ(inst.Get("2"), 0.0);
    for (int block = 0; block < 44100 / 32; ++block)
    {
      inst.Render({in1.data(), in2.data()}, {o1.data(), o2.data()}, 32);
      // An upper bound only, because the output falls gradually from 0.1 as the gain glides down
      // to its new value.
      for (int i = 0; i < 32; ++i) ASSERT_LE(std::fabs(o1[i]), 0.1f) << block;
    }
    // The plug-in's own values, as it saves them: pattern 0, -60 dB.
    ChunkBuffer chunk(16);
    // Read from the chunk and not through Get, since the host's copy could be clamped while the
    // plug-in holds something else.
    ASSERT_EQ(p->GetChunk(kQRVT, chunk.get()), AAX_SUCCESS);
    EXPECT_EQ(std::vector<unsigned char>(chunk.data(), chunk.data() + 16), Record(0.0, -60.0));
  }
}

TEST(AaxChunks, SavedChunkFor025AndMinus12dB)
{
  Instance inst(Registered().Effect());
  ASSERT_TRUE(inst.Open());
  // 0.25 is 32/128, a value the snapping leaves alone, so the saved bytes are known exactly.
  ASSERT_EQ(inst.Set("1", 0.25), AAX_SUCCESS);
  ASSERT_EQ(inst.Set("2", 0.8), AAX_SUCCESS);
  AAX_IEffectParameters* p = inst.Params();

  int32_t count = 0;
  EXPECT_EQ(p->GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 1);
  AAX_CTypeID id = 1;
  EXPECT_EQ(p->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, kQRVT);
  uint32_t size = 0;
  ASSERT_EQ(p->GetChunkSize(kQRVT, &size), AAX_SUCCESS);
  ASSERT_EQ(size, 16u);

  ChunkBuffer chunk(size);
  // Version and name belong to the caller. They are filled beforehand to show that GetChunk sets
  // the size and the data but leaves these two alone.
  chunk.get()->fVersion = 7;
  std::strcpy(chunk.get()->fName, "kept");
  ASSERT_EQ(p->GetChunk(kQRVT, chunk.get()), AAX_SUCCESS);
  EXPECT_EQ(chunk.get()->fSize, 16);
  EXPECT_EQ(chunk.get()->fVersion, 7);
  EXPECT_STREQ(chunk.get()->fName, "kept");
  // The pattern comes first and the gain in dB second, eight bytes each with the low byte first.
  // Saved sessions depend on this layout.
  const unsigned char expected[16] = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F, 0, 0, 0, 0, 0, 0, 0x28, 0xC0};
  EXPECT_EQ(std::memcmp(chunk.data(), expected, 16), 0);
}

TEST(AaxChunks, SetChunkRestoresAndCountsOneChange)
{
  struct Case
  {
    const char* what;
    std::vector<unsigned char> data;
    double pattern, gain; // host-side normalised values afterwards
  };
  std::vector<unsigned char> eight = Record(0.75, -30.0);
  // Cuts the record after the pattern.
  eight.resize(8);
  // The gains are stored in dB and checked normalised: -30 dB is (-30 + 60) / 60 = 0.5 and -12 dB
  // is 0.8. A missing gain becomes 0 dB if the pattern was there, but an empty chunk resets the
  // pattern and does not touch the gain.
  const Case cases[] = {
    {"whole record", Record(0.5, -30.0), 0.5, 0.5},
    {"eight bytes: gain missing, so 0 dB", eight, 0.75, 1.0},
    {"empty: pattern missing, gain kept", {}, 0.0, 0.25},
    {"out of range clamps", Record(1.5, -80.0), 1.0, 0.0},
    {"bytes after the record ignored", Padded(Record(0.25, -12.0), 40), 0.25, 0.8},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Instance inst(Registered().Effect());
    ASSERT_TRUE(inst.Open());
    // Starting values that differ from every expected result, apart from the gain that the empty
    // chunk is meant to keep. A SetChunk that did nothing would fail each case.
    ASSERT_EQ(inst.Set("1", 0.375), AAX_SUCCESS);
    ASSERT_EQ(inst.Set("2", 0.25), AAX_SUCCESS);
    int32_t before = -1, after = -1;
    inst.Params()->GetNumberOfChanges(&before);

    ChunkBuffer chunk(kQRVT, c.data);
    EXPECT_EQ(inst.Params()->SetChunk(kQRVT, chunk.get()), AAX_SUCCESS);

    inst.Params()->GetNumberOfChanges(&after);
    // Both parameters may move, but the host is to see a single change for the whole restore.
    EXPECT_EQ(after, before + 1);
    EXPECT_DOUBLE_EQ(inst.Get("1"), c.pattern);
    EXPECT_DOUBLE_EQ(inst.Get("2"), c.gain);
  }
}

TEST(AaxChunks, OnlyQRVTAtIndexZero)
{
  Instance inst(Registered().Effect());
  ASSERT_TRUE(inst.Open());
  ASSERT_EQ(inst.Set("1", 0.25), AAX_SUCCESS);
  AAX_IEffectParameters* p = inst.Params();

  for (int32_t index : {1, -1, 2})
  {
    AAX_CTypeID id = 1;
    EXPECT_EQ(p->GetChunkIDFromIndex(index, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    // The outputs are zeroed on failure too, so a host that overlooks the error does not go on
    // with an old ID or size.
    EXPECT_EQ(id, 0u);
  }
  // "TVRQ" is the right ID with its bytes reversed and must not be accepted as a match.
  for (AAX_CTypeID other : {AAX_FourCC("elck"), AAX_FourCC("TVRQ"), AAX_CTypeID{0}})
  {
    uint32_t size = 99;
    EXPECT_EQ(p->GetChunkSize(other, &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
    // The record itself is well formed and would change the pattern, so the refusal can only come
    // from the ID.
    ChunkBuffer chunk(other, Record(0.75, -6.0));
    EXPECT_EQ(p->GetChunk(other, chunk.get()), AAX_ERROR_INVALID_CHUNK_ID);
    int32_t before = 0, after = 0;
    p->GetNumberOfChanges(&before);
    EXPECT_EQ(p->SetChunk(other, chunk.get()), AAX_ERROR_INVALID_CHUNK_ID);
    p->GetNumberOfChanges(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(inst.Get("1"), 0.25);
  }
}

TEST(AaxChunks, CompareActiveChunk)
{
  Instance inst(Registered().Effect());
  ASSERT_TRUE(inst.Open());
  ASSERT_EQ(inst.Set("1", 0.25), AAX_SUCCESS);
  ASSERT_EQ(inst.Set("2", 0.8), AAX_SUCCESS); // -12 dB

  struct Case
  {
    const char* what;
    AAX_CTypeID id;
    std::vector<unsigned char> data;
    AAX_CBoolean equal;
  };
  // Values match when they differ by less than 0.00001, measured on the stored values, the gain in
  // dB. An offset of 4e-6 stays inside even after rounding to float, whose steps near -12 are
  // about 1e-6; the 0.001 dB case is well outside.
  const Case cases[] = {
    {"same values", kQRVT, Record(0.25, -12.0), 1},
    {"within 0.00001 after float rounding", kQRVT, Record(0.25 + 4e-6, -12.0 + 4e-6), 1},
    {"pattern differs", kQRVT, Record(0.26, -12.0), 0},
    {"gain differs", kQRVT, Record(0.25, -12.001), 0},
    {"another chunk is always equal", AAX_FourCC("elck"), Record(0.9, -50.0), 1},
    {"a short record is not the current state", kQRVT, std::vector<unsigned char>(8, 0), 0},
    {"an empty one neither", kQRVT, {}, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Exactly as large as the record says, so any read past it is caught.
    ChunkBuffer chunk(c.id, c.data);
    // Neither true nor false, so a result that was never written cannot pass.
    AAX_CBoolean equal = 7;
    EXPECT_EQ(inst.Params()->CompareActiveChunk(chunk.get(), &equal), AAX_SUCCESS);
    EXPECT_EQ(equal, c.equal);
  }
}

TEST(AaxChunks, StateMovesBetweenInstances)
{
  Instance from(Registered().Effect()), to(Registered().Effect());
  ASSERT_TRUE(from.Open());
  ASSERT_TRUE(to.Open());
  // 0.3 * 128 = 38.4, which is why the chunk holds 0.296875 and not the value the host sent.
  ASSERT_EQ(from.Set("1", 0.3), AAX_SUCCESS); // snapped to 38/128 by the plug-in
  ASSERT_EQ(from.Set("2", 0.61), AAX_SUCCESS);

  ChunkBuffer saved(16);
  ASSERT_EQ(from.Params()->GetChunk(kQRVT, saved.get()), AAX_SUCCESS);
  double pattern = 0.0;
  std::memcpy(&pattern, saved.data(), 8);
  EXPECT_EQ(pattern, 0.296875);

  // The buffer was made from a size alone, so the ID is filled in here before the chunk is handed
  // on.
  saved.get()->fChunkID = kQRVT;
  ASSERT_EQ(to.Params()->SetChunk(kQRVT, saved.get()), AAX_SUCCESS);
  ChunkBuffer again(16);
  ASSERT_EQ(to.Params()->GetChunk(kQRVT, again.get()), AAX_SUCCESS);
  // Saving again gives the same bytes, so a state can go through any number of saves without
  // drifting. The gain of -60 + 0.61 * 60 = -23.4 dB has no exact binary form, which makes this
  // more than a formality.
  EXPECT_EQ(std::memcmp(saved.data(), again.data(), 16), 0);
  EXPECT_EQ(to.Get("1"), 0.296875);

  const std::vector<float> in1 = Ramp(20000, -0.3f, 0.007f), in2 = Ramp(20000, 0.2f, -0.004f);
  // Neither instance has rendered yet, so both glide from the same defaults to the same targets.
  // The back gain needs 1.1875 * 44100 / 16, about 3273 samples, so the 20000 cover the glide and
  // the settled part.
  EXPECT_EQ(RenderBlocks(from, in1, in2, 512).out1, RenderBlocks(to, in1, in2, 512).out1);
}

TEST(AaxEditor, GuiFactoryPairsWithTheInstance)
{
  const Recorder::Effect& e = Registered().Effect();
  Instance inst(e);
  ASSERT_TRUE(inst.Open());
  // The description stores factories under a general procedure type, so the pointer has to be cast
  // back to its real signature before the call.
  auto create = reinterpret_cast<AAX_CreateEffectGUIProc>(e.procs.at(kAAX_ProcPtrID_Create_EffectGUI));
  AAX_IEffectGUI* gui = create();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(Mod().canUnloadNow(nullptr), ACF_FALSE);
  // The GUI is created without knowing its plug-in and finds it through the host's controller, so
  // the size can be asked for only after this.
  EXPECT_EQ(gui->Initialize(&inst.Host()), AAX_SUCCESS);
  AAX_Point size;
  EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
  // The instance's editor is 550 by 370.
  EXPECT_EQ(size.horz, 550.0f);
  EXPECT_EQ(size.vert, 370.0f);
  // Taking the view away when none was ever set is allowed.
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
  // The GUI is deleted while the instance it is paired with still exists.
  delete gui;
}
