// main() of the test programs that run under Wine.

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <set>

namespace
{
LONG WINAPI ExitOnUnhandled(EXCEPTION_POINTERS* info)
{
  std::fprintf(stderr, "unhandled exception 0x%08lx\n",
               info && info->ExceptionRecord ? static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode) : 0ul);
  std::fflush(stderr);
  ExitProcess(3);
}

// Wine's 32-bit loader (8.0) dies of SIGSEGV when the process ends while
// one of its threads is still starting: the thread is stopped by a signal
// whose handler runs without the thread's C library segment. GoogleTest on
// Windows starts a thread whenever a thread first uses a SCOPED_TRACE or
// reports a failure (a watcher that frees that thread's trace stack), so a
// short test can end just as it starts. The process therefore ends only
// once each of its threads has run the program's TLS callback, which a new
// thread reaches after the system has set it up.
SRWLOCK gStartedLock = SRWLOCK_INIT;

std::set<DWORD>& Started()
{
  static auto* started = new std::set<DWORD>; // outlives static destruction
  return *started;
}

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID)
{
  if (reason != DLL_THREAD_ATTACH && reason != DLL_THREAD_DETACH) return;
  AcquireSRWLockExclusive(&gStartedLock);
  if (reason == DLL_THREAD_ATTACH)
    Started().insert(GetCurrentThreadId());
  else
    Started().erase(GetCurrentThreadId());
  ReleaseSRWLockExclusive(&gStartedLock);
}

// Between the C runtime's own callbacks (.CRT$XLA to .CRT$XLZ).
[[gnu::used, gnu::section(".CRT$XLF")]] PIMAGE_TLS_CALLBACK gOnThreadEvent = OnThreadEvent;

// The threads of this process, other than the caller, that have not started.
int ThreadsStillStarting()
{
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  int starting = 0;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  AcquireSRWLockExclusive(&gStartedLock);
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry))
  {
    if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId() &&
        !Started().count(entry.th32ThreadID))
      ++starting;
  }
  ReleaseSRWLockExclusive(&gStartedLock);
  CloseHandle(snapshot);
  return starting;
}

void WaitForStartingThreads()
{
  const DWORD begin = GetTickCount();
  for (int starting; (starting = ThreadsStillStarting()) > 0; Sleep(1))
  {
    if (GetTickCount() - begin > 10000)
    {
      std::fprintf(stderr, "exiting with %d thread(s) still starting after 10 s\n", starting);
      return;
    }
  }
}
} // namespace

int main(int argc, char** argv)
{
  // No error boxes: a headless run would wait on them forever.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(ExitOnUnhandled);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  WaitForStartingThreads();
  return result;
}
