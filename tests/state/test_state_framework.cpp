// The framework's saved-state operations, called directly: the record, its
// reader's positions and clamping, the header, the comparison, the bank
// reader, and the order in which the plug-in hears of a restore.
#include "ChunkCases.h"
#include "Kalvex.h"
#include "KalvexTestAccess.h"
#include "Probe.h"
#include "StateBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace statebytes;
using A = KalvexTestAccess;

namespace
{
// The whole vector goes in with one append, so the chunk's Size equals the byte count and an empty
// vector gives an empty chunk. PutBytes takes an int length, hence the narrowing cast.
ByteChunk ToChunk(const Bytes& b)
{
  ByteChunk c;
  c.PutBytes(b.data(), static_cast<int>(b.size()));
  return c;
}

// A chunk that has had no storage yet returns null from GetBytes, as the first test below checks.
// That case becomes an empty vector, so an empty result can be compared like any other.
Bytes FromChunk(const ByteChunk& c)
{
  const uint8_t* p = c.GetBytes();
  return p ? Bytes(p, p + c.Size()) : Bytes();
}

// Keeps only the parameter indices of change events, in the order they arrived. Control redraws in
// the same log are skipped, so a restore that notifies both parameters reads {0, 1} with or
// without an editor.
std::vector<int> Changes(const Probe& p)
{
  std::vector<int> out;
  for (const ProbeEvent& e : p.log)
    if (e.kind == ProbeEvent::kChange) out.push_back(e.idx);
  return out;
}

// NaN is unequal even to itself, so the tables use it only as input; the expected column holds the
// value that should remain.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

// Capacity moves in steps of 4096 bytes: sizes 1 and 4096 both fit the first step, and 4097 needs
// a second, giving 8192.
TEST(ByteChunk, GrowsInWholeStepsAndReadsOnlyInside)
{
  ByteChunk c;
  EXPECT_EQ(c.Size(), 0);
  EXPECT_EQ(c.GetBytes(), nullptr);
  ASSERT_TRUE(c.Resize(1));
  EXPECT_EQ(c.Capacity(), 4096);
  ASSERT_TRUE(c.Resize(4096));
  EXPECT_EQ(c.Capacity(), 4096);
  ASSERT_TRUE(c.Resize(4097));
  EXPECT_EQ(c.Capacity(), 8192);
  c.Clear();
  EXPECT_EQ(c.Capacity(), 8192) << "emptying keeps the storage for the next save";

  const double d = 2.5;
  // Put returns the chunk's size after the append. It is 8 here only because Clear has just
  // emptied the chunk, and the double therefore starts at position 0 for the Get that follows.
  EXPECT_EQ(c.Put(&d), 8);
  double out = -1.0;
  EXPECT_EQ(c.Get(&out, 0), 8);
  EXPECT_EQ(out, 2.5);
  out = -1.0;
  // Position 1 leaves 7 of the 8 bytes needed and position 8 leaves none. At INT_MAX - 3, adding 8
  // would overflow an int, so the bound has to be tested without forming that sum.
  for (int pos : {-1, 1, 8, INT_MAX - 3, INT_MIN})
  {
    EXPECT_EQ(c.Get(&out, pos), -1) << pos;
    EXPECT_EQ(out, -1.0) << "value left alone at " << pos;
  }
  volatile int huge = INT_MAX; // not a constant, so the compiler keeps the call
  // The chunk already holds 8 bytes, so 8 + INT_MAX does not fit an int. The returned 8 is the
  // unchanged size, and nothing may be copied, since the source is a single double.
  EXPECT_EQ(c.PutBytes(&d, huge), 8) << "an append past the int range is refused";
}

// Pins the record layout as two little-endian doubles, pattern first and gain second, 16 bytes
// with no header in front.
TEST(ParameterRecord, BytesForPatternQuarterAndMinus12dB)
{
  Kalvex k{IPlugInstanceInfo()};
  const Bytes zeros(16, 0x00);
  EXPECT_EQ(FromChunk(k.GetPreset(0)->mChunk), zeros) << "default preset holds 0.0 and 0.0";

  k.GetParam(kPolarPattern)->Set(0.25);
  k.GetParam(kOutputGain)->Set(-12.0);
  ByteChunk c;
  ASSERT_TRUE(k.SerializeParams(&c));
  // 0.25 is 0x3FD0000000000000 and -12 is 0xC028000000000000. Stored lowest byte first, they end
  // in D0 3F and 28 C0.
  const Bytes expected = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0xC0};
  EXPECT_EQ(FromChunk(c), expected) << Hex(FromChunk(c));

  // Appends to what is there; the state hook writes the same record.
  ByteChunk d = ToChunk({1, 2, 3});
  ASSERT_TRUE(k.SerializeState(&d));
  EXPECT_EQ(FromChunk(d), Cat({{1, 2, 3}, expected}));
  EXPECT_FALSE(k.SerializeParams(nullptr));
}

// The reader takes the doubles one after the other and stops at the first that is not wholly
// there. That parameter is set to 0.0, limited to its range, and later ones keep their values. A
// negative start reads nothing, yet the notifications still go out.
TEST(ParameterRecord, ReaderPositionsValuesAndNotifications)
{
  // The probe starts at (0.5, -20); parameter 1 lies in [-60, -6].
  struct Case
  {
    const char* what;
    Bytes data;
    int start;
    // The position just after the record on success, so 8 + 16 = 24 behind a header. It is -1 when
    // a double is missing, while a negative start comes back as it was given.
    int result;
    double v0, v1;
  };
  // The short rows show where reading stopped. With 12 bytes the first double arrives, and the
  // second counts as 0.0, which clamps to -6. With 7 bytes the first counts as 0.0 and parameter 1
  // is not reached, so it stays at -20. A NaN is consumed, so the result is still 16, but it
  // leaves its parameter as it was.
  const Case cases[] = {
    {"whole record", Record(0.25, -12), 0, 16, 0.25, -12},
    {"record after a header", Cat({Header(), Record(0.75, -30)}), 8, 24, 0.75, -30},
    {"unaligned start", Cat({Bytes(5, 0xEE), Record(0.125, -7)}), 5, 21, 0.125, -7},
    {"bytes after the record ignored", Cat({Record(0.25, -12), Bytes(9, 0xFF)}), 0, 16, 0.25, -12},
    {"no quantisation to the step", Record(0.3, -12.3456789), 0, 16, 0.3, -12.3456789},
    {"second double cut", Prefix(Record(0.25, -12), 12), 0, -1, 0.25, -6},
    {"second double missing", Double(0.25), 0, -1, 0.25, -6},
    {"first double cut", Bytes(7, 0x00), 0, -1, 0.0, -20},
    {"empty", Bytes(), 0, -1, 0.0, -20},
    {"start at the end", Record(0.25, -12), 16, -1, 0.0, -20},
    {"start past the end", Record(0.25, -12), 100, -1, 0.0, -20},
    {"negative start", Record(0.25, -12), -1, -1, 0.5, -20},
    {"negative start returned as given", Record(0.25, -12), -7, -7, 0.5, -20},
    {"above the range", Record(1.5, 3.0), 0, 16, 1.0, -6},
    {"below the range", Record(-0.5, -80.0), 0, 16, 0.0, -60},
    {"infinities clamp", Record(kInf, -kInf), 0, 16, 1.0, -60},
    {"NaN keeps the earlier value", Record(kNaN, -12), 0, 16, 0.5, -12},
    {"NaN second keeps it too", Record(0.25, kNaN), 0, 16, 0.25, -20},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Probe p;
    // Neither starting value equals what a missing double would leave (0.0 or -6), so untouched
    // and overwritten parameters can be told apart.
    p.SetValues(0.5, -20);
    ByteChunk chunk = ToChunk(c.data);
    EXPECT_EQ(p.UnserializeParams(&chunk, c.start), c.result);
    EXPECT_EQ(p.V(0), c.v0);
    EXPECT_EQ(p.V(1), c.v1);
    // Both parameters hear of it, in index order, after both were set.
    ASSERT_EQ(Changes(p), (std::vector<int>{0, 1}));
    // log[0] belongs to parameter 0 yet must already show the new value of parameter 1. A reader
    // that notified inside its read loop would still have the old -20 there in the whole-record
    // row.
    EXPECT_EQ(p.log[0].v0, c.v0);
    EXPECT_EQ(p.log[0].v1, c.v1);
  }
}

// A null chunk gives the same outcome as the "empty" row above: parameter 0 falls to 0.0, reading
// stops before parameter 1, and both are still notified.
TEST(ParameterRecord, NullBufferReadsAsEmpty)
{
  Probe p;
  p.SetValues(0.5, -20);
  EXPECT_EQ(p.UnserializeParams(nullptr, 0), -1);
  EXPECT_EQ(p.V(0), 0.0);
  EXPECT_EQ(p.V(1), -20.0);
  EXPECT_EQ(Changes(p), (std::vector<int>{0, 1}));
}

// Restoring runs the plug-in's own change handling, which rounds the pattern to 1/128 steps and
// writes it back to the parameter. 0.3 * 128 = 38.4 becomes 38, and 38 / 128 = 0.296875.
TEST(ParameterRecord, KalvexSnapsOnRestoreAndSavesTheSnappedValue)
{
  struct Case
  {
    Bytes data;
    int result;
    // Expected parameter values first, then the three targets derived from them. The rows fit
    // front = 3 - 4p and back = 1 - 4p, each limited to -1..1: for p = 0.296875 that gives 1.0 and
    // -0.1875.
    double pattern, gain, front, back, out;
  };
  // The output target is not simply the stored gain in decibels. -60 gives 0.001 and 0 gives 1.0,
  // but -6 is expected at -4.998 dB, about 0.56 and not 0.50. In the last row the gain is missing,
  // reads as 0.0 and lies inside this plug-in's range, so it stays 0.
  const Case cases[] = {
    {Record(0.3, -6), 16, 0.296875, -6, 1.0, -0.1875, std::pow(10.0, -4.998 / 20.0)},
    {Record(1.5, -80), 16, 1.0, -60, -1.0, -1.0, 0.001},
    {Record(0.25, 0), 16, 0.25, 0, 1.0, 0.0, 1.0},
    {Double(0.75), -1, 0.75, 0, 0.0, -1.0, 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(Hex(c.data));
    Kalvex k{IPlugInstanceInfo()};
    // Starts the gain away from every expected result, so the short record's 0 is seen to replace
    // it.
    k.GetParam(kOutputGain)->Set(-30);
    ByteChunk chunk = ToChunk(c.data);
    EXPECT_EQ(k.UnserializeState(&chunk, 0), c.result);
    EXPECT_EQ(k.GetParam(kPolarPattern)->Value(), c.pattern);
    EXPECT_EQ(k.GetParam(kOutputGain)->Value(), c.gain);
    EXPECT_EQ(A::targetFrontGain(k), c.front);
    EXPECT_EQ(A::targetBackGain(k), c.back);
    EXPECT_DOUBLE_EQ(A::targetOutputGain(k), c.out);
    // Saves again after the restore to show that the parameter itself was changed and not just the
    // target: the written pattern is 0.296875, and a gain of -80 comes back as -60.
    ByteChunk saved;
    ASSERT_TRUE(k.SerializeState(&saved));
    EXPECT_EQ(FromChunk(saved), Record(c.pattern, c.gain));
  }
}

// The version 0x10000 follows the four magic bytes as a little-endian 32-bit word, 00 00 01 00, so
// a record behind the header starts at byte 8.
TEST(ChunkHeader, WrittenAsMagicThenVersion)
{
  ByteChunk c;
  IPlugBase::InitChunkWithIPlugVer(&c);
  EXPECT_EQ(FromChunk(c), Bytes({0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00}));
  // Passes by returning: a null chunk must be ignored, and there is no result to check.
  IPlugBase::InitChunkWithIPlugVer(nullptr);
}

// The position tells the outcomes apart. A whole header moves it on by 8. No magic leaves it where
// it was, so the same bytes can be read as a bare record. Magic without a whole version sets it to
// -1, a start from which UnserializeParams reads nothing.
TEST(ChunkHeader, ThreeOutcomes)
{
  struct Case
  {
    const char* what;
    Bytes data;
    int start;
    // The version alone cannot signal failure: 0 is returned both for no header and for a cut one,
    // and -1 is a valid version word that still moves the position to 8.
    int version, pos;
  };
  // Three bytes cannot hold the magic, so they count as no header and leave the position at 0; a
  // fourth matching byte turns the result into a cut header and -1. Starting at 3, a whole header
  // ends at 3 + 8 = 11.
  const Case cases[] = {
    {"empty", {}, 0, 0, 0},
    {"three bytes", {0x74, 0x66, 0x66}, 0, 0, 0},
    {"magic only", Magic(), 0, 0, -1},
    {"magic and half a version", Cat({Magic(), {0x00, 0x00}}), 0, 0, -1},
    {"other first word", Cat({{0x70, 0x66, 0x66, 0x74}, Int32(0x10000)}), 0, 0, 0},
    {"bare record", Record(0.25, -12), 0, 0, 0},
    {"full header", Header(), 0, 0x10000, 8},
    {"full header then record", Cat({Header(), Record(0.25, -12)}), 0, 0x10000, 8},
    {"other version", Header(0x20304), 0, 0x20304, 8},
    {"negative version word", Header(-1), 0, -1, 8},
    {"header further in", Cat({Bytes(3, 0), Header()}), 3, 0x10000, 11},
    {"negative start", Header(), -2, 0, -2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ByteChunk chunk = ToChunk(c.data);
    // Goes in as the start and comes out as the place to go on reading, so each case needs its own
    // copy.
    int pos = c.start;
    EXPECT_EQ(IPlugBase::GetIPlugVerFromChunk(&chunk, &pos), c.version);
    EXPECT_EQ(pos, c.pos);
  }
  int pos = 0;
  EXPECT_EQ(IPlugBase::GetIPlugVerFromChunk(nullptr, &pos), 0);
  EXPECT_EQ(pos, 0);
}

// Stored and current values are equal when each differs by less than 1e-5 after rounding to float.
// Each parameter is judged alone, so two small differences do not add up.
TEST(CompareState, FloatRoundedWithinTheTolerance)
{
  struct Case
  {
    const char* what;
    double current0, current1, stored0, stored1;
    bool equal;
  };
  // Near 60 floats are about 3.8e-6 apart, so -60.0000019 rounds to -60 and the difference
  // vanishes. The float nearest 0.00001 is about 9.99999975e-6, just under the limit, while
  // 0.0000100001 is over it. NaN fails every ordered comparison, so it must come out as different;
  // a check that only looked for "greater than the limit" would let it through.
  const Case cases[] = {
    {"same", 0.25, -12, 0.25, -12, true},
    {"pattern off by 4e-6", 0.25, -12, 0.250004, -12, true},
    {"pattern off by 2e-5", 0.25, -12, 0.25002, -12, false},
    {"gain off by 5e-6", 0.25, -12, 0.25, -12.000005, true},
    {"gain off by 2e-5", 0.25, -12, 0.25, -12.00002, false},
    {"both off, each inside", 0.5, -30, 0.500006, -29.999994, true},
    {"float rounding hides a double difference", 0.0, -60, 0.0, -60.0000019, true},
    {"the float nearest 1e-5 is below the decimal", 0.0, -60, static_cast<double>(0.00001f), -60, true},
    {"just above the decimal", 0.0, -60, 0.0000100001, -60, false},
    {"NaN stored", 0.25, -12, kNaN, -12, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Probe p;
    p.GetParam(1)->InitDouble("B", 0.0, -100.0, 0.0, 0.001);
    p.SetValues(c.current0, c.current1);
    const Bytes rec = Record(c.stored0, c.stored1);
    EXPECT_EQ(p.CompareState(rec.data(), 0), c.equal);
    const Bytes withHeader = Cat({Header(), rec});
    EXPECT_EQ(p.CompareState(withHeader.data(), 8), c.equal);
    EXPECT_EQ(p.CompareStateSized(rec.data(), 0, 16), c.equal);
    // The size counts from the beginning of the data and not from the start position: a record at
    // 8 needs 24, not 16.
    EXPECT_EQ(p.CompareStateSized(withHeader.data(), 8, 24), c.equal);
    EXPECT_TRUE(p.log.empty()) << "comparing changes nothing";
  }
}

// The sized comparison must refuse unless the start is at least 0 and start + 16 fits in the size.
// {8, 24} just fits; {8, 23} is one byte short and {4, 16} four.
TEST(CompareState, SizedVariantNeverReadsPastAShortRecord)
{
  Probe p;
  p.SetValues(0.25, -12);
  const Bytes rec = Record(0.25, -12);
  struct Case
  {
    int start, size;
    bool equal;
  };
  const Case cases[] = {{0, 16, true},  {0, 40, true},   {0, 15, false}, {0, 8, false},  {0, 0, false},
                        {0, -1, false}, {-1, 16, false}, {4, 16, false}, {8, 23, false}, {8, 24, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.size);
    // Exactly as many bytes as claimed (when fewer than the record), so a
    // read past them is a heap overflow under AddressSanitizer.
    const Bytes padded = c.start == 8 ? Cat({Header(), rec}) : rec;
    // A negative size becomes 0 and a size beyond the real data is cut to it, so the copy below
    // never reads outside padded. {0, 40} copies 16 bytes.
    const size_t n = c.size < 0 ? 0 : std::min<size_t>(static_cast<size_t>(c.size), padded.size());
    std::vector<unsigned char> exact(padded.begin(), padded.begin() + static_cast<long>(n));
    // Asks for no spare capacity, which could otherwise hide a short overrun from the sanitizer.
    exact.shrink_to_fit();
    // An empty vector may return null from data(). Passing padded instead makes the zero and
    // negative sizes test the size check and not the null check.
    const unsigned char* data = exact.empty() ? padded.data() : exact.data();
    if (static_cast<size_t>(std::max(c.size, 0)) > padded.size()) data = padded.data();
    EXPECT_EQ(p.CompareStateSized(data, c.start, c.size), c.equal);
  }
  EXPECT_FALSE(p.CompareStateSized(nullptr, 0, 16));
  EXPECT_FALSE(p.CompareState(nullptr, 0));
}

// A bank is its entries one after another, with no count and no header in front. Each entry here
// takes 4 + 5 + 1 + 16 = 26 bytes. Only the current preset took the new values; the second still
// holds the probe's starting (0.0, -10).
TEST(Presets, BankBytesForTwoPresets)
{
  Probe p(2);
  p.SetValues(0.25, -12);
  p.ModifyCurrentPreset();
  ByteChunk c;
  ASSERT_TRUE(p.SerializePresets(&c));
  const Bytes expected = Cat({Entry(5, "first", 1, Record(0.25, -12)), Entry(5, "first", 1, Record(0.0, -10))});
  EXPECT_EQ(FromChunk(c), expected) << Hex(FromChunk(c));
}

// Each record is read into the live parameters and then stored in its preset, so the values pass
// through the plug-in entry by entry. Whatever happens, the reader ends by restoring the current
// preset, which replaces anything a partial entry left in the parameters.
TEST(Presets, BankReader)
{
  // Two presets, "first" (current, holding (0.125, -40)) and "second"
  // holding (0.875, -50); the plug-in itself sits at (0.5, -20).
  struct Case
  {
    const char* what;
    Bytes data;
    // The position after the last entry, or -1 if the bank ended early. Two full entries take 2 *
    // (4 + 3 + 1 + 16) = 48; dropping a name saves 3 and dropping a record saves 16, giving 45 and
    // 32.
    int result;
    const char* name0;
    const char* name1;
    double v0, v1;     // after the final restore of preset 0
    double p1v0, p1v1; // preset 1's stored record afterwards
    // False only when the second entry was read with flag 0. An entry that is cut short leaves
    // preset 1 marked as it was.
    bool init1;
  };
  const Bytes recA = Record(0.25, -12), recB = Record(0.75, -33);
  const Bytes full = Cat({Entry(3, "one", 1, recA), Entry(3, "two", 1, recB)});
  // Names are stored before the rest of an entry is known to be good, so an unreadable first entry
  // empties name 0. An entry that yields no name bytes gets the one read before it, which is why
  // the cut second entry is also called "one". With a first record of 0.25 alone, the parameters
  // briefly hold (0.25, -6) before preset 0 brings back (0.125, -40).
  const Case cases[] = {
    {"two entries", full, 48, "one", "two", 0.25, -12, 0.75, -33, true},
    {"bytes after the bank ignored", Cat({full, Bytes(7, 0xAB)}), 48, "one", "two", 0.25, -12, 0.75, -33, true},
    {"second without a name takes the first's", Cat({Entry(3, "one", 1, recA), Entry(0, "", 1, recB)}), 45, "one",
     "one", 0.25, -12, 0.75, -33, true},
    {"name up to its first zero", Cat({Entry(3, std::string("a\0b", 3), 1, recA), Entry(3, "two", 1, recB)}), 48, "a",
     "two", 0.25, -12, 0.75, -33, true},
    {"second flag 0 keeps its stored record", Cat({Entry(3, "one", 1, recA), Entry(3, "two", 0, {})}), 32, "one", "two",
     0.25, -12, 0.875, -50, false},
    {"first flag 0: its stored record comes back, not the values read after it",
     Cat({Entry(3, "one", 0, {}), Entry(3, "two", 1, recB)}), 32, "one", "two", 0.125, -40, 0.75, -33, true},
    {"second record short: preset 1 keeps its record",
     Cat({Entry(3, "one", 1, recA), Entry(3, "two", 1, Double(0.75))}), -1, "one", "two", 0.25, -12, 0.875, -50, true},
    {"first record short: values put back from preset 0", Cat({Entry(3, "one", 1, Double(0.25))}), -1, "one", "second",
     0.125, -40, 0.875, -50, true},
    {"cut inside the second name length", Cat({Entry(3, "one", 1, recA), Int32(3)}), -1, "one", "one", 0.25, -12, 0.875,
     -50, true},
    {"empty bank", {}, -1, "", "second", 0.125, -40, 0.875, -50, true},
    {"negative name length stops", Cat({Int32(-5), Bytes(40, 0x01)}), -1, "", "second", 0.125, -40, 0.875, -50, true},
    {"most negative name length stops", Cat({Int32(INT32_MIN), Bytes(40, 0x01)}), -1, "", "second", 0.125, -40, 0.875,
     -50, true},
    {"name length beyond the chunk", Cat({Int32(1000), Bytes(20, 'x')}), -1, "", "second", 0.125, -40, 0.875, -50,
     true},
    {"largest name length", Cat({Int32(INT32_MAX), Bytes(20, 'x')}), -1, "", "second", 0.125, -40, 0.875, -50, true},
    {"name ends the chunk: no flag", Cat({Int32(3), Bytes({'a', 'b', 'c'})}), -1, "abc", "second", 0.125, -40, 0.875,
     -50, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Probe p(2);
    // The order matters: ModifyCurrentPreset writes into whichever preset is current, so each must
    // be selected first, and selecting overwrites the live values, so SetValues comes after it.
    ASSERT_TRUE(p.RestorePreset(1));
    p.SetValues(0.875, -50);
    p.ModifyCurrentPreset("second");
    ASSERT_TRUE(p.RestorePreset(0));
    p.SetValues(0.125, -40);
    p.ModifyCurrentPreset();
    // Matches neither preset, so a reader that skipped the final restore would leave (0.5, -20)
    // and fail.
    p.SetValues(0.5, -20);
    // The two RestorePreset calls above have already logged events, which would otherwise count as
    // the reader's.
    p.log.clear();

    ByteChunk chunk = ToChunk(c.data);
    EXPECT_EQ(p.UnserializePresets(&chunk, 0), c.result);
    EXPECT_STREQ(p.GetPresetName(0), c.name0);
    EXPECT_STREQ(p.GetPresetName(1), c.name1);
    EXPECT_EQ(p.GetCurrentPresetIdx(), 0);
    EXPECT_EQ(p.V(0), c.v0);
    EXPECT_EQ(p.V(1), c.v1);
    EXPECT_EQ(p.GetPreset(1)->mInitialized, c.init1);
    EXPECT_EQ(FromChunk(p.GetPreset(1)->mChunk), Record(c.p1v0, c.p1v1));
    // The final restore always runs, so both parameters hear of it last.
    const std::vector<int> changes = Changes(p);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[changes.size() - 2], 0);
    EXPECT_EQ(changes.back(), 1);
  }
}

// Only the stored name is shortened. The reader must still step over all 300 name bytes, or the
// flag and record would be taken from the middle of the name; the final position 321 and the value
// 0.25 show that it does.
TEST(Presets, LongNameIsTruncatedToTheField)
{
  Probe p;
  const std::string longName(300, 'n');
  ByteChunk chunk = ToChunk(Entry(300, longName, 1, Record(0.25, -12)));
  EXPECT_EQ(p.UnserializePresets(&chunk, 0), 4 + 300 + 1 + 16);
  EXPECT_EQ(std::string(p.GetPresetName(0)), longName.substr(0, MAX_PRESET_NAME_LEN - 1));
  EXPECT_EQ(p.V(0), 0.25);
  // And it is written back as the truncated name.
  ByteChunk out;
  ASSERT_TRUE(p.SerializePresets(&out));
  EXPECT_EQ(FromChunk(out), Entry(255, longName.substr(0, 255), 1, Record(0.25, -12)));
}

// An empty slot has no record to load, so the live values are stored in it first and then read
// back. That is why it becomes initialised and both parameters are notified although nothing
// changes. An index outside the bank returns false and leaves the current one alone.
TEST(Presets, RestoringAnEmptySlotKeepsTheValuesAndReadsThemBack)
{
  Probe p(2, false);
  p.SetValues(0.5, -20);
  EXPECT_FALSE(p.GetPreset(1)->mInitialized);
  EXPECT_TRUE(p.RestorePreset(1));
  EXPECT_EQ(p.GetCurrentPresetIdx(), 1);
  EXPECT_TRUE(p.GetPreset(1)->mInitialized);
  EXPECT_EQ(FromChunk(p.GetPreset(1)->mChunk), Record(0.5, -20));
  EXPECT_EQ(p.V(0), 0.5);
  EXPECT_EQ(p.V(1), -20);
  EXPECT_EQ(Changes(p), (std::vector<int>{0, 1}));
  EXPECT_FALSE(p.RestorePreset(2));
  EXPECT_FALSE(p.RestorePreset(-1));
  EXPECT_EQ(p.GetCurrentPresetIdx(), 1);
}

// MakeDefaultPreset fills one free slot with the live values, while EnsureDefaultPreset fills
// those that remain and names them "Empty". Changing the values between the calls shows which of
// them wrote a slot.
TEST(Presets, MakeDefaultAndEnsureDefault)
{
  Probe p(3, false);
  p.SetValues(0.25, -12);
  p.MakeDefaultPreset("a", 1);
  p.SetValues(0.75, -30);
  p.EnsureDefaultPreset();
  EXPECT_STREQ(p.GetPresetName(0), "a");
  EXPECT_STREQ(p.GetPresetName(1), "Empty");
  EXPECT_STREQ(p.GetPresetName(2), "Empty");
  EXPECT_EQ(FromChunk(p.GetPreset(0)->mChunk), Record(0.25, -12));
  EXPECT_EQ(FromChunk(p.GetPreset(2)->mChunk), Record(0.75, -30));
  p.MakeDefaultPreset(nullptr, 1); // no free slot: nothing happens
  EXPECT_STREQ(p.GetPresetName(0), "a");
}

// The order in which the plug-in and its editor hear of each path.
TEST(RestoreOrder, ChunkProgramAndParameterPaths)
{
  using K = ProbeEvent;
  struct Expected
  {
    K::Kind kind;
    int idx;
    // The values as they stood when the event was logged. The control column is compared for
    // redraw events only; its zeros in the change rows are placeholders.
    double v0, v1, control;
  };
  struct Case
  {
    const char* what;
    int index; // effSetChunk index, or -1 for setParameter(1, 0.5f), -2 for effSetProgram
    Bytes data;
    int answer;
    std::vector<Expected> events;
  };
  // Position of the gain within -60..-6, as a control is handed it: (-12 + 60) / 54 is about
  // 0.889, and for -20 it is 40 / 54, about 0.741.
  const double n1 = (-12.0 - Probe::kMin1) / (Probe::kMax1 - Probe::kMin1);
  const double n1old = (-20.0 - Probe::kMin1) / (Probe::kMax1 - Probe::kMin1);
  const double n1short = 1.0; // -6, the clamped 0.0
  // effSetChunk redraws only when it answers 1, and restoring a preset redraws by itself, so a
  // good bank redraws twice and a short one once. The short bank ends at (0.0, -10), which preset
  // 0 held all along. setParameter tells the control while the value is still -20 and then sets
  // -60 + 0.5 * 54 = -33.
  const Case cases[] = {
    {"program chunk: read, notify, then redraw",
     1,
     Cat({Header(), Record(0.25, -12)}),
     1,
     {{K::kChange, 0, 0.25, -12, 0},
      {K::kChange, 1, 0.25, -12, 0},
      {K::kControl, 0, 0.25, -12, 0.25},
      {K::kControl, 1, 0.25, -12, n1}}},
    {"short program chunk: no redraw",
     1,
     Cat({Header(), Double(0.25)}),
     0,
     {{K::kChange, 0, 0.25, -6, 0}, {K::kChange, 1, 0.25, -6, 0}}},
    {"cut header: no parameter read, no redraw",
     1,
     Magic(),
     0,
     {{K::kChange, 0, 0.5, -20, 0}, {K::kChange, 1, 0.5, -20, 0}}},
    {"bank chunk: read, restore, redraw",
     0,
     Cat({Header(), Entry(1, "-", 1, Record(0.25, -12))}),
     1,
     {{K::kChange, 0, 0.25, -12, 0},
      {K::kChange, 1, 0.25, -12, 0},
      {K::kChange, 0, 0.25, -12, 0},
      {K::kChange, 1, 0.25, -12, 0},
      {K::kControl, 0, 0.25, -12, 0.25},
      {K::kControl, 1, 0.25, -12, n1}, // restore
      {K::kControl, 0, 0.25, -12, 0.25},
      {K::kControl, 1, 0.25, -12, n1}}}, // effSetChunk
    {"short bank chunk: the restore still redraws",
     0,
     Cat({Header(), Entry(1, "-", 1, Double(0.25))}),
     0,
     {{K::kChange, 0, 0.25, -6, 0},
      {K::kChange, 1, 0.25, -6, 0},
      {K::kChange, 0, 0.0, -10, 0},
      {K::kChange, 1, 0.0, -10, 0},
      {K::kControl, 0, 0.0, -10, 0.0},
      {K::kControl, 1, 0.0, -10, (-10.0 + 60.0) / 54.0}}},
    {"setParameter: control, then value, then that parameter only",
     -1,
     {},
     0,
     {{K::kControl, 1, 0.5, -20, 0.5}, {K::kChange, 1, 0.5, -33, 0}}},
    {"effSetProgram: store, read back, redraw",
     -2,
     {},
     0,
     {{K::kChange, 0, 0.5, -20, 0},
      {K::kChange, 1, 0.5, -20, 0},
      {K::kControl, 0, 0.5, -20, 0.5},
      {K::kControl, 1, 0.5, -20, n1old}}},
  };
  (void)n1short;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Probe p;
    // Without an editor a redraw logs nothing, as the next test checks, and the control events
    // expected here would be missing.
    AttachLogEditor(p);
    p.SetValues(0.5, -20);
    vst2::VstIntPtr answer = 0;
    // The case is const but the dispatcher takes a plain pointer, so it gets a writable copy.
    Bytes data = c.data;
    if (c.index >= 0)
      answer = p.Call(vst2::effSetChunk, c.index, static_cast<vst2::VstIntPtr>(data.size()), data.data());
    else if (c.index == -1)
      p.GetAEffect()->setParameter(p.GetAEffect(), 1, 0.5f);
    else
      answer = p.Call(vst2::effSetProgram, 0, 0);
    EXPECT_EQ(answer, c.answer);
    // Stops this test on a wrong count, because the loop below indexes the log by the expected
    // number of events.
    ASSERT_EQ(p.log.size(), c.events.size());
    for (size_t i = 0; i < c.events.size(); ++i)
    {
      SCOPED_TRACE(i);
      const ProbeEvent& e = p.log[i];
      EXPECT_EQ(e.kind, c.events[i].kind);
      EXPECT_EQ(e.idx, c.events[i].idx);
      EXPECT_EQ(e.v0, c.events[i].v0);
      EXPECT_EQ(e.v1, c.events[i].v1);
      if (e.kind == K::kControl)
      {
        EXPECT_DOUBLE_EQ(e.control, c.events[i].control);
      }
    }
  }
}

TEST(RestoreOrder, RedrawIsANoOpWithoutAnEditor)
{
  Probe p;
  p.SetValues(0.5, -20);
  p.RedrawParamControls();
  EXPECT_TRUE(p.log.empty());
  EXPECT_EQ(p.GetGUI(), nullptr);
}

namespace
{
// Goes through the effect's function pointer as a host would, so these tests cover the opcode
// handling as well as the state methods.
vst2::VstIntPtr Dispatch(Kalvex& k, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr)
{
  return k.GetAEffect()->dispatcher(k.GetAEffect(), opcode, index, value, ptr, 0.0f);
}

// Copies the bytes out at once, since the pointer leads into a buffer the plug-in owns and may
// rewrite at the next request. A length of 0 or less, or a null pointer, gives an empty vector.
Bytes GetChunk(Kalvex& k, int index)
{
  void* data = nullptr;
  const vst2::VstIntPtr n = Dispatch(k, vst2::effGetChunk, index, 0, &data);
  if (n <= 0 || !data) return {};
  return Bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
}

// The host's buffer ends with this call, so anything checked afterwards must come from the
// plug-in's own copy.
vst2::VstIntPtr SetChunk(Kalvex& k, int index, const Bytes& b)
{
  chunkcases::HostBuffer buf(b);
  return Dispatch(k, vst2::effSetChunk, index, buf.size, buf.mem.data());
}

// The targets that the mapping gives for these values, from an instance
// that was handed them directly.
void ExpectTargetsOf(Kalvex& k, double pattern, double gain)
{
  // Both values are set before either notification, the same order a restore uses. Running the
  // same mapping on the same values allows exact comparison of the targets.
  Kalvex ref{IPlugInstanceInfo()};
  ref.GetParam(kPolarPattern)->Set(pattern);
  ref.GetParam(kOutputGain)->Set(gain);
  ref.OnParamChange(kPolarPattern);
  ref.OnParamChange(kOutputGain);
  EXPECT_EQ(A::targetFrontGain(k), A::targetFrontGain(ref));
  EXPECT_EQ(A::targetBackGain(k), A::targetBackGain(ref));
  EXPECT_EQ(A::targetOutputGain(k), A::targetOutputGain(ref));
}
} // namespace

TEST(KalvexChunks, SetChunkOutcomesStoreThePresetAndMoveTheTargets)
{
  for (const chunkcases::Case& c : chunkcases::Cases())
  {
    SCOPED_TRACE(c.what);
    Kalvex k{IPlugInstanceInfo()};
    // Moves both parameters off their defaults first, so a chunk that should leave a value alone
    // can be told from one that resets it.
    k.GetAEffect()->setParameter(k.GetAEffect(), kPolarPattern, chunkcases::kEarlierPatternNorm);
    k.GetAEffect()->setParameter(k.GetAEffect(), kOutputGain, chunkcases::kEarlierGainNorm);
    EXPECT_EQ(SetChunk(k, c.index, c.data), c.answer);
    EXPECT_EQ(k.GetParam(kPolarPattern)->Value(), c.pattern);
    EXPECT_EQ(k.GetParam(kOutputGain)->Value(), c.gain);
    // The table lists the preset's record apart from the live values, because a refused or short
    // chunk need not leave the two equal.
    EXPECT_EQ(FromChunk(k.GetPreset(0)->mChunk), Record(c.presetPattern, c.presetGain));
    EXPECT_TRUE(k.GetPreset(0)->mInitialized);
    EXPECT_EQ(std::string(k.GetPresetName(0)), c.presetName);
    EXPECT_EQ(k.GetCurrentPresetIdx(), 0);
    ExpectTargetsOf(k, c.pattern, c.gain);
  }
}

TEST(KalvexChunks, RoundTripGivesTheSameValuesAndTargets)
{
  std::mt19937 rng(1234);
  // Host values from 0 up, past the top (which the setter limits). Below 0
  // the mapping keeps targets that the clamped value cannot reproduce.
  std::uniform_real_distribution<float> norm(0.0f, 1.1f);
  // The fixed seed repeats the same states on every run. Each state goes out as a bank and as a
  // program and into a new instance each time; chunks carry whole doubles, so all values and
  // targets must match exactly.
  for (int i = 0; i < 100; ++i)
  {
    Kalvex a{IPlugInstanceInfo()};
    a.GetAEffect()->setParameter(a.GetAEffect(), kPolarPattern, norm(rng));
    a.GetAEffect()->setParameter(a.GetAEffect(), kOutputGain, norm(rng));
    for (int index : {0, 1})
    {
      const Bytes chunk = GetChunk(a, index);
      Kalvex b{IPlugInstanceInfo()};
      ASSERT_EQ(SetChunk(b, index, chunk), 1);
      EXPECT_EQ(b.GetParam(kPolarPattern)->Value(), a.GetParam(kPolarPattern)->Value());
      EXPECT_EQ(b.GetParam(kOutputGain)->Value(), a.GetParam(kOutputGain)->Value());
      EXPECT_EQ(A::targetFrontGain(b), A::targetFrontGain(a));
      EXPECT_EQ(A::targetBackGain(b), A::targetBackGain(a));
      EXPECT_EQ(A::targetOutputGain(b), A::targetOutputGain(a));
    }
  }
}
