// The framework's readers called directly on arbitrary bytes: the parameter
// record, the bank of presets and the chunk header, from an arbitrary start,
// and the size-aware comparison. The plug-in has three parameters and two
// presets, so the multi-entry paths of the bank are reached too.
#include "core/IPlugBase.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Counts OnParamChange calls per parameter. The fuzzer expects exactly one each after a record is
// read, so nothing during construction may add to the counts.
class Plug : public IPlugBase
{
public:
  Plug() : IPlugBase(3, "2-2", 2, "Fuzz", "", "Test", 0x10000, 1, 2, 0, false, false, false)
  {
    GetParam(0)->InitDouble("a", 0.0, 0.0, 1.0, 0.01);
    // This range and the next exclude 0, so a raw zero stored unclamped would fail CheckPlug.
    GetParam(1)->InitDouble("b", -10.0, -60.0, -6.0, 0.01);
    GetParam(2)->InitDouble("c", 5.0, 1.0, 1000.0, 1.0);
    MakeDefaultPreset("one", 2);
  }
  void BeginInformHostOfParamChange(int) override {}
  void InformHostOfParamChange(int, double) override {}
  void EndInformHostOfParamChange(int) override {}
  void InformHostOfProgramChange() override {}
  void OnParamChange(int idx) override { ++changes[idx]; }
  int changes[3] = {};
};

// Aborts so that the fuzzer keeps the input as a crash.
void Check(bool ok, const char* what)
{
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

void CheckPlug(const Plug& p)
{
  for (int i = 0; i < p.NParams(); ++i)
  {
    const IParam* param = p.GetParam(i);
    // NaN fails both comparisons, so it is caught here too.
    Check(param->Value() >= param->GetMin() && param->Value() <= param->GetMax(), "value in range");
  }
  for (int i = 0; i < p.NPresets(); ++i)
  {
    // strnlen stops at the field's size, so an unterminated name is reported without reading past
    // it.
    Check(strnlen(p.GetPresetName(i), MAX_PRESET_NAME_LEN) < MAX_PRESET_NAME_LEN, "name terminated in its field");
    const IPreset* preset = p.GetPreset(i);
    // A stored preset holds 8 bytes per parameter, 24 here; uninitialised presets are exempt.
    Check(!preset->mInitialized || preset->mChunk.Size() == 8 * p.NParams(), "stored record whole");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The first byte picks the reader, the second the start position; the rest is the chunk.
  if (size < 2) return 0;
  const int op = data[0] % 4;
  const int start = static_cast<int8_t>(data[1]); // -128 to 127
  std::vector<uint8_t> rest(data + 2, data + size);
  ByteChunk chunk;
  chunk.PutBytes(rest.data(), static_cast<int>(rest.size()));

  Plug p;
  int result = 0;
  switch (op)
  {
    case 0:
      result = p.UnserializeParams(&chunk, start);
      // Allowed are -1, the start unchanged (even a negative one), or a position inside the chunk.
      Check(result == -1 || result == start || (result >= 0 && result <= chunk.Size()), "record position");
      for (int c : p.changes) Check(c == 1, "every parameter told once");
      break;
    case 1:
      result = p.UnserializePresets(&chunk, start);
      Check(result == -1 || result == start || (result >= 0 && result <= chunk.Size()), "bank position");
      break;
    case 2:
    {
      int pos = start;
      const int version = IPlugBase::GetIPlugVerFromChunk(&chunk, &pos);
      // A whole header moves the position by 8; otherwise the version must be 0.
      Check(pos == start || pos == -1 || pos == start + 8, "header position");
      Check(pos == start + 8 || version == 0, "no version without a whole header");
      break;
    }
    default:
      // Exactly rest.size() bytes exist past the pointer.
      p.CompareStateSized(rest.data(), start, static_cast<int>(rest.size()));
      break;
  }
  // The plug is new for each input, so a failure here comes from this input alone.
  CheckPlug(p);
  return 0;
}
