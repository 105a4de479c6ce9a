// A test process that ends while threads of it are still starting, as a
// short test does after GoogleTest started the watcher thread of its first
// SCOPED_TRACE. Under 32-bit Wine the process used to die of SIGSEGV after
// printing its pass in a few runs out of a hundred on a loaded machine; the
// test main now waits for such threads. ctest runs it many times over
// (run_repeatedly.sh) and fails on the first run that does not exit 0.

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
DWORD WINAPI Idle(LPVOID)
{
  Sleep(INFINITE);
  return 0;
}
} // namespace

TEST(WinExit, ThreadsStartedAtTheEndOfTheLastTest)
{
  SCOPED_TRACE("starts GoogleTest's watcher of this thread");
  // More threads than GoogleTest's one widen the window a run can die in.
  for (int i = 0; i < 12; ++i)
  {
    HANDLE thread = CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr) << GetLastError();
    CloseHandle(thread);
  }
}
