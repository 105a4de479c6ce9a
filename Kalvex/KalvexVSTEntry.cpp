// The VST 2.4 entry points of Quorventa.so / Quorventa.dll. Kept out of the
// plug-in unit so that programs linking the plug-in class keep their own main.
#include "Kalvex.h"

#include <new>

VST_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback hostCallback)
{
  static WDL_Mutex sEntryMutex;
  WDL_MutexLock lock(&sEntryMutex);
  IPlugInstanceInfo info;
  info.mVSTHostCallback = hostCallback;
  Kalvex* plug = nullptr;
  try
  {
    plug = new Kalvex(info);
  }
  catch (...)
  {
    // Nothing may cross into the host; a failed construction frees itself.
    return nullptr;
  }
  plug->EnsureDefaultPreset();
  plug->EnsureNumPrograms(1);
  return plug->GetAEffect();
}

// Older hosts look for "main".
VST_EXPORT vst2::AEffect* VSTMainCompat(vst2::HostCallback hostCallback) __asm__("main");
vst2::AEffect* VSTMainCompat(vst2::HostCallback hostCallback)
{
  return VSTPluginMain(hostCallback);
}
