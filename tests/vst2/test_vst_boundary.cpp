// Nothing thrown inside the wrapper may reach the host: a VST 2.4 host calls
// through plain C function pointers, and an exception unwinding into its
// frames ends the whole DAW. Large allocations can be made to fail here.
#include "Kalvex.h"
#include "KalvexTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace
{
// Allocations of this many bytes or more fail while armed.
std::atomic<std::size_t> gFailFrom{0};

struct FailLargeAllocations
{
  explicit FailLargeAllocations(std::size_t bytes) { gFailFrom = bytes; }
  ~FailLargeAllocations() { gFailFrom = 0; }
};
} // namespace

// GCC sees the library's operator new behind each new-expression it inlines
// and takes the free below for a mismatch; these replacements pair up.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
  const std::size_t limit = gFailFrom.load();
  if (limit && size >= limit) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using namespace vst2;

TEST(VstBoundary, BlockSizeWithoutMemoryKeepsThePlugInWorking)
{
  Kalvex k{IPlugInstanceInfo()};
  AEffect* e = k.GetAEffect();
  const int before = KalvexTestAccess::ScratchFrames(k);
  {
    FailLargeAllocations fail(1 << 20);
    EXPECT_NO_THROW(KalvexTestAccess::SetBlockSize(k, 1 << 18));
    EXPECT_NO_THROW(e->dispatcher(e, effSetBlockSize, 0, 1 << 20, nullptr, 0.0f));
  }
  EXPECT_EQ(KalvexTestAccess::ScratchFrames(k), before);

  // The old scratch buffers still serve a long block, split as usual.
  const int n = 3 * before + 5;
  std::vector<float> in1(n), in2(n), out1(n), out2(n);
  for (int i = 0; i < n; ++i)
  {
    in1[i] = 0.25f + 0.001f * static_cast<float>(i % 100);
    in2[i] = -0.5f;
  }
  float* ins[2] = {in1.data(), in2.data()};
  float* outs[2] = {out1.data(), out2.data()};
  e->processReplacing(e, ins, outs, n);
  for (int i = 0; i < n; ++i)
  {
    ASSERT_EQ(out1[i], static_cast<float>(static_cast<double>(in1[i]) + static_cast<double>(in2[i]))) << i;
    ASSERT_EQ(out2[i], out1[i]) << i;
  }

  // And the next block size that fits is taken.
  e->dispatcher(e, effSetBlockSize, 0, 4 * before, nullptr, 0.0f);
  EXPECT_EQ(KalvexTestAccess::ScratchFrames(k), 4 * before);
}

namespace
{
// A platform editor that runs out of memory on every request.
class OutOfMemoryEditor : public IPlugVST
{
public:
  OutOfMemoryEditor()
    : IPlugVST(IPlugInstanceInfo(), 1, "2-2", 1, "Probe", "", "Test", 0x10000, MakeFourCC('P', 'R', 'B', 'E'),
               MakeFourCC('T', 'E', 'S', 'T'))
  {
    GetParam(0)->InitDouble("A", 0.0, 0.0, 1.0, 0.01, "", "", 1.0);
  }

protected:
  VstIntPtr EditorOpcode(VstInt32, VstIntPtr, void*) override { throw std::bad_alloc(); }
};
} // namespace

TEST(VstBoundary, EditorFailuresAnswerZeroAndReleaseTheMutex)
{
  OutOfMemoryEditor plug;
  AEffect* e = plug.GetAEffect();
  ERect* rect = nullptr;
  struct Case
  {
    VstInt32 opcode;
    void* ptr;
  };
  const Case cases[] = {
    {effEditGetRect, &rect}, {effEditOpen, nullptr}, {effEditIdle, nullptr}, {effEditClose, nullptr}};
  for (const Case& c : cases)
  {
    VstIntPtr answer = -1;
    EXPECT_NO_THROW(answer = e->dispatcher(e, c.opcode, 0, 0, c.ptr, 0.0f)) << c.opcode;
    EXPECT_EQ(answer, 0) << c.opcode;
  }
  // No call left the mutex held: another thread gets it at once.
  bool got = false;
  std::thread([&] {
    WDL_Mutex* m = plug.GetMutex();
    m->Enter();
    got = true;
    m->Leave();
  }).join();
  EXPECT_TRUE(got);
  EXPECT_EQ(e->getParameter(e, 0), 0.0f);
}
