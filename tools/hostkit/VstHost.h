#pragma once
// A minimal VST 2.4 host: loads a plug-in module through its exported entry
// point and talks to it only through the effect record, as a DAW does.

#include "SharedLibrary.h"
#include "vst2/VstAbi.h"

#include <string>
#include <vector>

namespace hostkit
{
class VstModule
{
public:
  VstModule() = default;
  VstModule(const VstModule&) = delete;
  VstModule& operator=(const VstModule&) = delete;

  // False with a message in Error() when the file cannot be loaded or has no entry.
  bool Load(const std::string& path);
  const std::string& Error() const { return mError; }
  vst2::AEffect* (*Entry() const)(vst2::HostCallback) { return mEntry; }

private:
  SharedLibrary mLibrary;
  vst2::AEffect* (*mEntry)(vst2::HostCallback) = nullptr;
  std::string mError;
};

// The module at path, loaded on first use and kept for the whole process,
// as a host keeps a plug-in library while any instance may need it. A
// failure is reported once on stderr; Entry() is then null.
const VstModule& SharedModule(const std::string& path);

// Host side of one plug-in instance.
class VstInstance
{
public:
  struct Automation
  {
    int index;
    float value;
  };

  VstInstance() = default;
  ~VstInstance();
  VstInstance(const VstInstance&) = delete;
  VstInstance& operator=(const VstInstance&) = delete;

  bool Open(const VstModule& module, double sampleRate = 44100.0, int blockSize = 512);
  void Close();
  vst2::AEffect* Effect() const { return mEffect; }

  vst2::VstIntPtr Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                           void* ptr = nullptr, float opt = 0.0f) const;
  std::string GetString(vst2::VstInt32 opcode, vst2::VstInt32 index = 0) const;
  float GetParameter(int idx) const { return mEffect->getParameter(mEffect, idx); }
  void SetParameter(int idx, float v) const { mEffect->setParameter(mEffect, idx, v); }
  void Resume() const { Dispatch(vst2::effMainsChanged, 0, 1); }
  void Suspend() const { Dispatch(vst2::effMainsChanged, 0, 0); }

  // Chunk as the plug-in hands it out (copied), index 0 bank, 1 program.
  std::vector<unsigned char> GetChunk(int index) const;
  vst2::VstIntPtr SetChunk(int index, const std::vector<unsigned char>& data) const;

  const std::vector<Automation>& Automations() const { return mAutomations; }
  int BeginEdits() const { return mBeginEdits; }
  int EndEdits() const { return mEndEdits; }

private:
  static vst2::VstIntPtr VST_CALL Callback(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                           vst2::VstIntPtr value, void* ptr, float opt);

  vst2::AEffect* mEffect = nullptr;
  double mSampleRate = 44100.0;
  int mBlockSize = 512;
  std::vector<Automation> mAutomations;
  int mBeginEdits = 0, mEndEdits = 0;
};
} // namespace hostkit
