/*
 * Loads a plug-in module, finds its entry function and drives effect instances through the
 * dispatcher in their records. VstModule supplies the entry; VstInstance::Open calls it, then
 * sends open, sample rate and block size, and Close switches the effect off before closing it.
 * Calls from the plug-in arrive in the static Callback, which finds its instance through the
 * effect's user field or, while the entry function still runs, through tOpening. A module must
 * outlive the instances opened from it, because its library is unloaded with it.
 */
#include "VstHost.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace hostkit
{
namespace
{
// The host callback gets no user pointer before the effect exists; the
// instance being opened is handed over here, one open at a time.
std::mutex gOpenMutex;
// Set only while the entry function runs. Being per thread, it is null for a callback on another
// thread, which then gets the fallback answers.
thread_local VstInstance* tOpening = nullptr;
} // namespace

bool VstModule::Load(const std::string& path)
{
  if (!mLibrary.Load(path))
  {
    mError = mLibrary.Error();
    return false;
  }
  void* sym = mLibrary.Symbol("VSTPluginMain");
  if (!sym) sym = mLibrary.Symbol("main");
  if (!sym)
  {
    mError = path + " exports neither VSTPluginMain nor main";
    return false;
  }
  mEntry = reinterpret_cast<vst2::AEffect* (*)(vst2::HostCallback)>(sym);
  return true;
}

const VstModule& SharedModule(const std::string& path)
{
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<VstModule>> modules;
  std::lock_guard<std::mutex> lock(mutex);
  // A new path gets a null pointer here, so loading is tried once; a module that failed stays in
  // the map and is returned again.
  std::unique_ptr<VstModule>& module = modules[path];
  if (!module)
  {
    module = std::make_unique<VstModule>();
    if (!module->Load(path)) std::fprintf(stderr, "hostkit: %s\n", module->Error().c_str());
  }
  return *module;
}

VstInstance::~VstInstance()
{
  Close();
}

bool VstInstance::Open(const VstModule& module, double sampleRate, int blockSize)
{
  if (!module.Entry()) return false;
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  {
    std::lock_guard<std::mutex> lock(gOpenMutex);
    tOpening = this;
    mEffect = module.Entry()(Callback);
    tOpening = nullptr;
  }
  if (!mEffect || mEffect->magic != vst2::kEffectMagic)
  {
    // With mEffect null, Close and the destructor send nothing to a record that lacks the expected
    // magic.
    mEffect = nullptr;
    return false;
  }
  // Must come before effOpen: the plug-in may ask for the sample rate or block size during that
  // call, and tOpening is already null again.
  mEffect->user = this;
  Dispatch(vst2::effOpen);
  Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(vst2::effSetBlockSize, 0, blockSize);
  return true;
}

void VstInstance::Close()
{
  if (!mEffect) return;
  Dispatch(vst2::effMainsChanged, 0, 0);
  Dispatch(vst2::effClose);
  mEffect = nullptr;
}

// Needs a successful Open first, since mEffect is used without a check; Close does its own.
vst2::VstIntPtr VstInstance::Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                      float opt) const
{
  return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

std::string VstInstance::GetString(vst2::VstInt32 opcode, vst2::VstInt32 index) const
{
  // Zeroed, so a plug-in that writes nothing yields an empty string.
  char buf[256] = {};
  Dispatch(opcode, index, 0, buf);
  buf[sizeof(buf) - 1] = '\0';
  return buf;
}

std::vector<unsigned char> VstInstance::GetChunk(int index) const
{
  void* data = nullptr;
  const vst2::VstIntPtr n = Dispatch(vst2::effGetChunk, index, 0, &data);
  if (n <= 0 || !data) return {};
  const auto* p = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(p, p + n);
}

vst2::VstIntPtr VstInstance::SetChunk(int index, const std::vector<unsigned char>& data) const
{
  std::vector<unsigned char> copy = data; // hosts hand in memory they own
  return Dispatch(vst2::effSetChunk, index, static_cast<vst2::VstIntPtr>(copy.size()),
                  copy.empty() ? nullptr : copy.data());
}

vst2::VstIntPtr VST_CALL VstInstance::Callback(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                               vst2::VstIntPtr /*value*/, void* ptr, float opt)
{
  VstInstance* self = (effect && effect->user) ? static_cast<VstInstance*>(effect->user) : tOpening;
  switch (opcode)
  {
    case vst2::audioMasterVersion:
      return vst2::kVstVersion;
    case vst2::audioMasterAutomate:
      if (self) self->mAutomations.push_back({index, opt});
      return 0;
    case vst2::audioMasterBeginEdit:
      if (self) ++self->mBeginEdits;
      return 0;
    case vst2::audioMasterEndEdit:
      if (self) ++self->mEndEdits;
      return 0;
    case vst2::audioMasterGetSampleRate:
      return self ? static_cast<vst2::VstIntPtr>(self->mSampleRate) : 44100;
    case vst2::audioMasterGetBlockSize:
      return self ? self->mBlockSize : 512;
    case vst2::audioMasterGetVendorString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Quorventa tools");
      return 1;
    case vst2::audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "qvhost");
      return 1;
    default:
      return 0;
  }
}
} // namespace hostkit
