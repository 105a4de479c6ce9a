/*
 * Keeps one platform loader handle: Load fills it or records the reason, Symbol looks names up in
 * it, and the destructor releases it.
 */
#include "SharedLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace hostkit
{
SharedLibrary::~SharedLibrary()
{
  if (!mHandle) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(mHandle));
#else
  dlclose(mHandle);
#endif
}

bool SharedLibrary::Load(const std::string& path)
{
  // A second call keeps the library already open and ignores the new path.
  if (mHandle) return true;
#if defined(_WIN32)
  mHandle = LoadLibraryA(path.c_str());
  if (!mHandle) mError = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
#else
  // RTLD_NOW makes unresolved functions fail here rather than at their first call.
  mHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
  {
    const char* why = dlerror();
    mError = why ? why : "cannot load " + path;
  }
#endif
  return mHandle != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const
{
  if (!mHandle) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
#else
  return dlsym(mHandle, name);
#endif
}
} // namespace hostkit
