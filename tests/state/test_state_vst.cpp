// Saved state through the built module, as a VST 2.4 host sees it: the
// chunk bytes, every effSetChunk outcome, round trips through chunks and
// through host-kept normalised values, hostile chunks, programs.
#include "ChunkCases.h"
#include "VstHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace vst2;
using namespace statebytes;
using hostkit::VstInstance;
using hostkit::VstModule;

namespace
{
// A load failure is printed by hostkit; every Open then fails.
const VstModule& Module()
{
  return hostkit::SharedModule(QV_VST_MODULE);
}

// Opens an instance and brings it to the earlier state of the case table.
void OpenAtEarlierState(VstInstance& p)
{
  // ASSERT_TRUE returns from the function it stands in and so needs a void one, which is why the
  // instance comes in by reference.
  ASSERT_TRUE(p.Open(Module()));
  p.SetParameter(0, chunkcases::kEarlierPatternNorm);
  p.SetParameter(1, chunkcases::kEarlierGainNorm);
}

// The buffer lives only for this call, so later reads show what the plug-in kept for itself.
VstIntPtr SetChunkRaw(const VstInstance& p, int index, const Bytes& data)
{
  chunkcases::HostBuffer buf(data);
  return p.Dispatch(effSetChunk, index, buf.size, buf.mem.data());
}

// The current values, exactly, from the program chunk.
std::pair<double, double> Values(const VstInstance& p)
{
  // 8 header bytes and a 16-byte record make 24, with the pattern at 8 and the gain at 16.
  // GetParameter would return only floats, too coarse for an exact check. If the size is wrong,
  // ReadDouble yields 0.0 and does not read outside.
  const Bytes c = p.GetChunk(1);
  EXPECT_EQ(c.size(), 24u);
  return {ReadDouble(c, 8), ReadDouble(c, 16)};
}

void ExpectValues(const VstInstance& p, double pattern, double gain)
{
  const auto [a, b] = Values(p);
  EXPECT_EQ(a, pattern);
  EXPECT_EQ(b, gain);
}

// Two pages of which the second cannot be read: the last bytes of the first
// are the last the process may touch.
class GuardedPage
{
public:
  // Maps two pages and then locks the second. End() may be used here only once mPage and mMem are
  // set. If either step fails, mGuarded stays false and the test stops at its assertion.
  GuardedPage()
  {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    mPage = info.dwPageSize;
    mMem = VirtualAlloc(nullptr, 2 * mPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    mGuarded = mMem && VirtualProtect(End(), mPage, PAGE_NOACCESS, &old);
#else
    mPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    mMem = mmap(nullptr, 2 * mPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with a value that is not null, so it is turned into null for the checks
    // here and in the destructor.
    if (mMem == MAP_FAILED) mMem = nullptr;
    mGuarded = mMem && mprotect(End(), mPage, PROT_NONE) == 0;
#endif
  }
  ~GuardedPage()
  {
    if (!mMem) return;
#ifdef _WIN32
    // MEM_RELEASE frees the whole reservation and requires a size of 0.
    VirtualFree(mMem, 0, MEM_RELEASE);
#else
    munmap(mMem, 2 * mPage);
#endif
  }
  // The destructor unmaps the pages, so a copy would release them twice.
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool Guarded() const
  {
    return mGuarded;
  }
  // The first locked byte, one past the last usable one: data placed to end here faults as soon as
  // it is overrun.
  char* End() const
  {
    return static_cast<char*>(mMem) + mPage;
  }

private:
  size_t mPage = 0;
  void* mMem = nullptr;
  bool mGuarded = false;
};

// A record with no header in front, which effSetChunk also accepts as a program.
const Bytes kQuarterMinus12 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0xC0};
} // namespace

TEST(VstState, ChunkBytesForPatternQuarterAndMinus12dB)
{
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  ASSERT_EQ(p.SetChunk(1, kQuarterMinus12), 1);

  const Bytes program = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  Bytes expectedProgram = program;
  expectedProgram.insert(expectedProgram.end(), kQuarterMinus12.begin(), kQuarterMinus12.end());
  EXPECT_EQ(p.GetChunk(1), expectedProgram) << Hex(p.GetChunk(1));
  EXPECT_EQ(p.GetChunk(5), expectedProgram) << "any index but 0 is the program";

  Bytes expectedBank = program;
  // The bank puts an entry around the same record: name length 1, the name "-" (0x2D) and flag 1.
  // That makes 8 + 4 + 1 + 1 + 16 = 30 bytes.
  for (unsigned char b : {0x01, 0x00, 0x00, 0x00, 0x2D, 0x01}) expectedBank.push_back(b);
  expectedBank.insert(expectedBank.end(), kQuarterMinus12.begin(), kQuarterMinus12.end());
  EXPECT_EQ(p.GetChunk(0), expectedBank) << Hex(p.GetChunk(0));
  EXPECT_EQ(p.GetChunk(0).size(), 30u);
}

// Program and bank each have a buffer inside the plug-in that stays put between calls, so a host
// may hold one of each. With nowhere to put the pointer, the call answers 0.
TEST(VstState, GetChunkAnswersLengthAndPointsIntoTwoKeptBuffers)
{
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  void* prog = nullptr;
  void* bank = nullptr;
  EXPECT_EQ(p.Dispatch(effGetChunk, 1, 0, &prog), 24);
  EXPECT_EQ(p.Dispatch(effGetChunk, 0, 0, &bank), 30);
  ASSERT_NE(prog, nullptr);
  ASSERT_NE(bank, nullptr);
  EXPECT_NE(prog, bank);
  // Getting the bank did not overwrite the program chunk handed out before.
  EXPECT_EQ(Bytes(static_cast<unsigned char*>(prog), static_cast<unsigned char*>(prog) + 24), p.GetChunk(1));
  void* again = nullptr;
  p.Dispatch(effGetChunk, 1, 0, &again);
  EXPECT_EQ(again, prog) << "each call of a kind reuses its buffer";
  EXPECT_EQ(p.Dispatch(effGetChunk, 1, 0, nullptr), 0);
  EXPECT_EQ(p.Dispatch(effGetChunk, 0, 0, nullptr), 0);
}

TEST(VstState, SetChunkOutcomes)
{
  for (const chunkcases::Case& c : chunkcases::Cases())
  {
    SCOPED_TRACE(c.what);
    VstInstance p;
    OpenAtEarlierState(p);
    EXPECT_EQ(SetChunkRaw(p, c.index, c.data), c.answer) << Hex(c.data);
    ExpectValues(p, c.pattern, c.gain);
    // The host's name field counts its terminator, so at most 23 characters of the preset's name
    // are returned here.
    EXPECT_EQ(p.GetString(effGetProgramName), c.presetName.substr(0, kVstMaxProgNameLen - 1));
    EXPECT_EQ(p.GetParameter(0), static_cast<float>(c.pattern));
    // The gain spans -60..0, so the host sees (gain + 60) / 60: -12 reads as 0.8.
    EXPECT_EQ(p.GetParameter(1), static_cast<float>((c.gain + 60.0) / 60.0));
    // The bank written next carries the name whole.
    const Bytes bank = p.GetChunk(0);
    ASSERT_GE(bank.size(), 12u);
    EXPECT_EQ(std::string(bank.begin() + 12, bank.begin() + 12 + static_cast<long>(c.presetName.size())), c.presetName);
  }
}

// Null data, a negative size or more than 2^26 bytes must be refused before the data is touched,
// since only 16 bytes stand behind the pointer. The values and the name then stay as they were.
TEST(VstState, SetChunkRefusals)
{
  VstInstance p;
  OpenAtEarlierState(p);
  Bytes rec = kQuarterMinus12;
  EXPECT_EQ(p.Dispatch(effSetChunk, 1, 16, nullptr), 0);
  EXPECT_EQ(p.Dispatch(effSetChunk, 0, 16, nullptr), 0);
  EXPECT_EQ(p.Dispatch(effSetChunk, 1, -1, rec.data()), 0);
  EXPECT_EQ(p.Dispatch(effSetChunk, 0, -16, rec.data()), 0);
  EXPECT_EQ(p.Dispatch(effSetChunk, 1, (VstIntPtr{1} << 26) + 1, rec.data()), 0);
  // The low 32 bits of 2^40 are all zero, so a size narrowed to int before the check would look
  // like an empty chunk.
  EXPECT_EQ(p.Dispatch(effSetChunk, 1, VstIntPtr{1} << 40, rec.data()), 0);
  ExpectValues(p, 0.5, -30);
  EXPECT_EQ(p.GetString(effGetProgramName), "-");

  // 64 MiB is the largest accepted: a record followed by zeros.
  std::vector<unsigned char> big(size_t{1} << 26, 0);
  std::copy(rec.begin(), rec.end(), big.begin());
  EXPECT_EQ(p.Dispatch(effSetChunk, 1, static_cast<VstIntPtr>(big.size()), big.data()), 1);
  ExpectValues(p, 0.25, -12);
}

// Here the source is the plug-in's own chunk buffer. effSetChunk must not clear or rewrite that
// buffer before it has finished reading from it.
TEST(VstState, HostMayHandBackTheBufferItWasGiven)
{
  for (int index : {0, 1})
  {
    VstInstance p;
    ASSERT_TRUE(p.Open(Module()));
    ASSERT_EQ(p.SetChunk(1, kQuarterMinus12), 1);
    void* data = nullptr;
    const VstIntPtr n = p.Dispatch(effGetChunk, index, 0, &data);
    ASSERT_GT(n, 0);
    EXPECT_EQ(p.Dispatch(effSetChunk, index, n, data), 1);
    ExpectValues(p, 0.25, -12);
  }
}

TEST(VstState, RoundTripThroughChunksIntoFreshInstances)
{
  std::mt19937 rng(20261218);
  // Both ranges reach past the limits, so the first restore has clamping and snapping to do. After
  // that the saved values are already on the grid and a second restore must not move them, which
  // is why the chunks can be compared byte for byte.
  std::uniform_real_distribution<double> pattern(-0.2, 1.2), gain(-70.0, 5.0);
  for (int i = 0; i < 100; ++i)
  {
    VstInstance a;
    ASSERT_TRUE(a.Open(Module()));
    ASSERT_EQ(a.SetChunk(1, Record(pattern(rng), gain(rng))), 1);
    const Bytes program = a.GetChunk(1), bank = a.GetChunk(0);

    VstInstance b, c;
    ASSERT_TRUE(b.Open(Module()));
    ASSERT_TRUE(c.Open(Module()));
    EXPECT_EQ(b.SetChunk(1, program), 1);
    EXPECT_EQ(c.SetChunk(0, bank), 1);
    EXPECT_EQ(b.GetChunk(1), program);
    EXPECT_EQ(c.GetChunk(1), program);
    EXPECT_EQ(c.GetChunk(0), bank);
    EXPECT_EQ(b.GetParameter(0), a.GetParameter(0));
    EXPECT_EQ(b.GetParameter(1), a.GetParameter(1));
  }
}

// A host that saves only its own float values must get the state back. Multiples of 1/128 fit a
// float exactly, so the pattern survives unchanged, while the gain may move by a rounding error.
TEST(VstState, RoundTripThroughHostKeptNormalisedValues)
{
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pattern(0.0, 1.0), gain(-60.0, 0.0);
  std::uniform_real_distribution<float> norm(0.0f, 1.0f);
  for (int i = 0; i < 200; ++i)
  {
    VstInstance a;
    ASSERT_TRUE(a.Open(Module()));
    // Half the states come from a chunk, half from the host's own floats.
    if (i % 2)
      ASSERT_EQ(a.SetChunk(1, Record(pattern(rng), gain(rng))), 1);
    else
    {
      a.SetParameter(0, norm(rng));
      a.SetParameter(1, norm(rng));
    }
    const auto [pa, ga] = Values(a);
    const float f0 = a.GetParameter(0), f1 = a.GetParameter(1);

    VstInstance b;
    ASSERT_TRUE(b.Open(Module()));
    b.SetParameter(0, f0);
    b.SetParameter(1, f1);
    const auto [pb, gb] = Values(b);
    EXPECT_EQ(pb, pa) << "the pattern comes back exactly";
    EXPECT_EQ(pb * 128.0, std::round(pb * 128.0)) << pb;
    // Rounding a value from 0 to 1 to float is off by at most 2^-25, which over 60 dB is about
    // 1.8e-6 dB. The limit allows twice that.
    EXPECT_NEAR(gb, ga, 60.0 * std::ldexp(1.0, -24)) << "gain within float precision";
    // A second save gives the host the same floats: no drift over sessions.
    EXPECT_EQ(b.GetParameter(0), f0);
    EXPECT_EQ(b.GetParameter(1), f1);
  }
}

TEST(VstState, HostileChunksLeaveAWorkingPlugIn)
{
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> len(0, 80), byte(0, 255), coin(0, 3);
  // One instance takes all 2000 chunks, so damage left by one would show up in those after it.
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  p.Resume();
  for (int i = 0; i < 2000; ++i)
  {
    Bytes data;
    // A quarter of the chunks get a whole header and a quarter the magic alone, which wins if both
    // are drawn; up to 80 random bytes follow. Without these, random bytes would hardly ever get
    // past the header check. After the bare magic, the version too is random.
    if (coin(rng) == 0) data = Header();
    if (coin(rng) == 0) data = Magic();
    for (int n = len(rng); n > 0; --n) data.push_back(static_cast<unsigned char>(byte(rng)));
    const VstIntPtr answer = SetChunkRaw(p, coin(rng) == 0 ? 0 : 1, data);
    ASSERT_TRUE(answer == 0 || answer == 1);
    const auto [pattern, gain] = Values(p);
    // A NaN that got through would fail these range checks as well, because every ordered
    // comparison with it is false.
    ASSERT_GE(pattern, 0.0);
    ASSERT_LE(pattern, 1.0);
    ASSERT_EQ(pattern * 128.0, std::round(pattern * 128.0));
    ASSERT_GE(gain, -60.0);
    ASSERT_LE(gain, 0.0);
  }
  // Still processes, and a good chunk still restores.
  std::vector<float> in1(256, 0.5f), in2(256, 0.25f), out1(256), out2(256);
  float* ins[] = {in1.data(), in2.data()};
  float* outs[] = {out1.data(), out2.data()};
  p.Effect()->processReplacing(p.Effect(), ins, outs, 256);
  for (float v : out1) ASSERT_TRUE(std::isfinite(v));
  EXPECT_EQ(p.SetChunk(1, kQuarterMinus12), 1);
  ExpectValues(p, 0.25, -12);
  // Garbage may have renamed the preset; the bank still has its layout.
  const Bytes bank = p.GetChunk(0);
  ASSERT_GE(bank.size(), 12u);
  int32_t n = 0;
  std::memcpy(&n, bank.data() + 8, 4);
  // The name's length is unknown by now, so it is read from the bank: header, length word, n name
  // bytes, flag and record must add up to the whole.
  EXPECT_EQ(bank.size(), 8u + 4u + static_cast<size_t>(n) + 1u + 16u);
}

// Selecting program 0 stores the live values in the preset before reading them back, so unsaved
// changes survive. Other numbers must leave both the selection and the values alone.
TEST(VstState, SelectingTheProgramKeepsTheValues)
{
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  ASSERT_EQ(p.SetChunk(1, Record(0.3, -17.5)), 1);
  const Bytes before = p.GetChunk(1);
  EXPECT_EQ(p.Dispatch(effSetProgram, 0, 0), 0);
  EXPECT_EQ(p.GetChunk(1), before);
  EXPECT_EQ(p.Dispatch(effGetProgram), 0);
  for (VstIntPtr bad : {VstIntPtr{1}, VstIntPtr{-1}, VstIntPtr{1000}})
  {
    p.Dispatch(effSetProgram, 0, bad);
    EXPECT_EQ(p.Dispatch(effGetProgram), 0);
    EXPECT_EQ(p.GetChunk(1), before);
  }
  ExpectValues(p, 0.296875, -17.5);
}

TEST(VstState, ProgramNameGetAndSet)
{
  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  EXPECT_EQ(p.GetString(effGetProgramName), "-");
  char name[] = "Room A";
  p.Dispatch(effSetProgramName, 0, 0, name);
  EXPECT_EQ(p.GetString(effGetProgramName), "Room A");
  char buf[64] = {};
  // Answers 1 when it fills the buffer and 0 for an index outside the single program.
  EXPECT_EQ(p.Dispatch(effGetProgramNameIndexed, 0, 0, buf), 1);
  EXPECT_STREQ(buf, "Room A");
  EXPECT_EQ(p.Dispatch(effGetProgramNameIndexed, 1, 0, buf), 0);
  EXPECT_EQ(p.Dispatch(effGetProgramNameIndexed, -1, 0, buf), 0);
  // The bank carries the name, and another instance takes it on.
  const Bytes bank = p.GetChunk(0);
  // Bytes 8 to 17 are the length word and the six letters, directly behind the header.
  EXPECT_EQ(Bytes(bank.begin() + 8, bank.begin() + 18), Cat({Int32(6), Bytes({'R', 'o', 'o', 'm', ' ', 'A'})}));
  VstInstance q;
  ASSERT_TRUE(q.Open(Module()));
  EXPECT_EQ(q.SetChunk(0, bank), 1);
  EXPECT_EQ(q.GetString(effGetProgramName), "Room A");

  // A host's field holds 24 bytes; the preset takes those, not the rest.
  std::string longName(40, 'L');
  p.Dispatch(effSetProgramName, 0, 0, longName.data());
  // The preset keeps 24 characters, but the host's field needs one for the terminator and shows
  // 23. The bank writes all 24, so it comes to 8 + 4 + 24 + 1 + 16 = 53 bytes.
  EXPECT_EQ(p.GetString(effGetProgramName), std::string(23, 'L'));
  EXPECT_EQ(p.GetChunk(0).size(), 8u + 4u + 24u + 1u + 16u);
  p.Dispatch(effSetProgramName, 0, 0, nullptr);
  EXPECT_EQ(p.GetString(effGetProgramName), std::string(23, 'L'));
}

TEST(VstState, ProgramNameOfAFullFieldRightBeforeAnUnmappedPage)
{
  GuardedPage mem;
  ASSERT_TRUE(mem.Guarded());
  // 24 bytes and no terminator: the next byte would fault.
  char* name = mem.End() - kVstMaxProgNameLen;
  const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWX";
  ASSERT_EQ(full.size(), static_cast<size_t>(kVstMaxProgNameLen));
  std::memcpy(name, full.data(), full.size());

  VstInstance p;
  ASSERT_TRUE(p.Open(Module()));
  // The name has to be read with a limit of 24 bytes; a plain string copy would run on to the
  // locked page looking for a terminator.
  p.Dispatch(effSetProgramName, 0, 0, name);
  Bytes bank = p.GetChunk(0);
  // 8 header bytes, 4 for the length and 24 for the name; the slice below needs all 36.
  ASSERT_GE(bank.size(), 36u);
  EXPECT_EQ(Bytes(bank.begin() + 8, bank.begin() + 36), Cat({Int32(24), Bytes(full.begin(), full.end())}));
  EXPECT_EQ(p.GetString(effGetProgramName), full.substr(0, 23));

  // A zero byte within the 24 ends the name there.
  name[5] = '\0';
  p.Dispatch(effSetProgramName, 0, 0, name);
  EXPECT_EQ(p.GetString(effGetProgramName), "ABCDE");
  bank = p.GetChunk(0);
  // Five letters now, so the entry's length and name end at 8 + 4 + 5 = 17.
  EXPECT_EQ(Bytes(bank.begin() + 8, bank.begin() + 17), Cat({Int32(5), Bytes(full.begin(), full.begin() + 5)}));
}
