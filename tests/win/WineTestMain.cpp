// main() of the test programs that run under Wine.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace
{
LONG WINAPI ExitOnUnhandled(EXCEPTION_POINTERS* info)
{
  std::fprintf(stderr, "unhandled exception 0x%08lx\n",
               info && info->ExceptionRecord ? static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode) : 0ul);
  std::fflush(stderr);
  ExitProcess(3);
}
} // namespace

int main(int argc, char** argv)
{
  // No error boxes: a headless run would wait on them forever.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(ExitOnUnhandled);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
