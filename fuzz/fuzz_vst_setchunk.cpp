// effSetChunk with whatever bytes a host might hand over, at the bank index
// and at a program index, on one Kalvex instance brought back to a known
// state before each. After every call the plug-in must still hold values
// inside its ranges and answer getChunk with a well-formed chunk.
#include "Kalvex.h"
#include "KalvexTestAccess.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
Kalvex* gPlug = nullptr;

vst2::VstIntPtr Call(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr)
{
  vst2::AEffect* e = gPlug->GetAEffect();
  return e->dispatcher(e, opcode, index, value, ptr, 0.0f);
}

void Check(bool ok, const char* what)
{
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

// A bank naming the preset "-" with pattern 0.5 and -30 dB.
void BackToKnownState()
{
  static const unsigned char kBank[] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                        0x00, 0x00, 0x2D, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0xE0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0xC0};
  unsigned char copy[sizeof(kBank)];
  std::memcpy(copy, kBank, sizeof(kBank));
  Check(Call(vst2::effSetChunk, 0, sizeof(copy), copy) == 1, "known bank restores");
}

void CheckState()
{
  const double pattern = gPlug->GetParam(kPolarPattern)->Value();
  const double gain = gPlug->GetParam(kOutputGain)->Value();
  Check(pattern >= 0.0 && pattern <= 1.0, "pattern in range");
  Check(pattern * 128.0 == std::round(pattern * 128.0), "pattern on the 1/128 grid");
  Check(gain >= -60.0 && gain <= 0.0, "gain in range");
  using A = KalvexTestAccess;
  Check(std::isfinite(A::targetFrontGain(*gPlug)) && std::isfinite(A::targetBackGain(*gPlug)) &&
          std::isfinite(A::targetOutputGain(*gPlug)),
        "targets finite");

  void* data = nullptr;
  Check(Call(vst2::effGetChunk, 1, 0, &data) == 24 && data, "program chunk of 24 bytes");
  const vst2::VstIntPtr n = Call(vst2::effGetChunk, 0, 0, &data);
  Check(n >= 29 && data, "bank chunk");
  int32_t nameLen = -1;
  std::memcpy(&nameLen, static_cast<unsigned char*>(data) + 8, 4);
  Check(nameLen >= 0 && nameLen < MAX_PRESET_NAME_LEN, "name fits its field");
  Check(n == 8 + 4 + nameLen + 1 + 16, "bank layout");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The gain mapping prints a line per change; keep the fuzzer's output readable.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gPlug = new Kalvex(IPlugInstanceInfo());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The host owns the bytes; hand over a private copy of exactly that size
  // so any read past them is caught.
  std::vector<uint8_t> bytes(data, data + size);
  for (vst2::VstInt32 index : {0, 1})
  {
    BackToKnownState();
    const vst2::VstIntPtr answer = Call(vst2::effSetChunk, index, static_cast<vst2::VstIntPtr>(size),
                                        bytes.empty() ? const_cast<uint8_t*>(data) : bytes.data());
    Check(answer == 0 || answer == 1, "answer is 0 or 1");
    CheckState();
  }
  return 0;
}
