#include "platform/win/IPlugWinModule.h"

HINSTANCE gHInstance = nullptr;

// Whatever the reason (attach, detach, threads), only the handle is kept:
// the library needs no per-thread or per-process set-up of its own.
extern "C" BOOL WINAPI DllMain(HINSTANCE hDllInst, DWORD /*fdwReason*/, LPVOID /*lpvReserved*/)
{
  gHInstance = hDllInst;
  return TRUE;
}
