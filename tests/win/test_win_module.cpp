// The DLL's own life cycle as Windows drives it: loading and unloading
// (DllMain on process attach and detach), threads that the host creates
// after loading (thread attach), and both entry points.

#include "VstHost.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <vector>

using namespace vst2;

namespace
{
using Entry = AEffect*(VST_CALL*)(HostCallback);

// 2400 announces VST 2.4; every other request gets 0, so the plug-in must start without further
// help from its host.
VstIntPtr VST_CALL NullHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Ends the instance, whose pointer must not be used afterwards. It has to come before FreeLibrary,
// since dispatcher points into the DLL.
void CloseEffect(AEffect* e)
{
  e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}
} // namespace

TEST(WinModule, LoadsUnloadsAndLoadsAgain)
{
  // Each FreeLibrary gives back the round's own reference, so unless something else holds the DLL,
  // the next round maps and initialises it afresh.
  for (int round = 0; round < 3; ++round)
  {
    HMODULE h = LoadLibraryA(QV_VST_MODULE);
    ASSERT_NE(h, nullptr) << "round " << round << ", error " << GetLastError();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(h, "VSTPluginMain")));
    ASSERT_NE(entry, nullptr);
    AEffect* e = entry(NullHost);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    CloseEffect(e);
    EXPECT_TRUE(FreeLibrary(h));
  }
}

TEST(WinModule, MainIsASecondEntryToTheSamePlugIn)
{
  HMODULE h = LoadLibraryA(QV_VST_MODULE);
  ASSERT_NE(h, nullptr) << GetLastError();
  auto viaMain = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(h, "main")));
  auto viaPluginMain = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(h, "VSTPluginMain")));
  ASSERT_NE(viaMain, nullptr);
  ASSERT_NE(viaPluginMain, nullptr);
  // Different addresses show two exported functions, not one under two names.
  EXPECT_NE(reinterpret_cast<void*>(viaMain), reinterpret_cast<void*>(viaPluginMain));
  AEffect* a = viaMain(NullHost);
  AEffect* b = viaPluginMain(NullHost);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->uniqueID, b->uniqueID);
  EXPECT_EQ(a->numParams, 2);
  CloseEffect(a);
  CloseEffect(b);
  FreeLibrary(h);
}

TEST(WinModule, InstancesFromThreadsStartedAfterLoading)
{
  // Each new thread reaches DllMain (thread attach) before it runs; a
  // DllMain that refused would make the thread's start fail.
  HMODULE h = LoadLibraryA(QV_VST_MODULE);
  ASSERT_NE(h, nullptr) << GetLastError();
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(h, "VSTPluginMain")));
  ASSERT_NE(entry, nullptr);
  constexpr int kThreads = 8;
  // Full size from the start: each thread writes its own element, so no lock is needed and nothing
  // reallocates while they run.
  std::vector<AEffect*> effects(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      effects[static_cast<size_t>(i)] = entry(NullHost);
      AEffect* e = effects[static_cast<size_t>(i)];
      // A null effect is left for the main thread to report after the join. Eighths are exact in
      // float (i = 3 gives 0.375), which allows the exact comparison below, and distinct values
      // would expose a parameter shared between instances.
      if (e) e->setParameter(e, 0, static_cast<float>(i) / 8.0f);
    });
  // Only after the joins may this thread read the elements.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i)
  {
    AEffect* e = effects[static_cast<size_t>(i)];
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->getParameter(e, 0), static_cast<float>(i) / 8.0f) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(e, effects[static_cast<size_t>(j)]);
  }
  for (AEffect* e : effects) CloseEffect(e);
  FreeLibrary(h);
}
