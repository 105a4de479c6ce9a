#pragma once
// Helpers every command shares: messages, the plug-in to load, files that
// appear only once complete.

#include "VstHost.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvhost
{
class Options;

// "qvhost <command>: <message>" on stderr; returns code.
int Fail(const char* command, int code, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// --plugin, else $QVHOST_PLUGIN, else the plug-in this build made.
std::string PluginPath(const Options& options);

// Loads the module and opens one instance; prints why not and returns false.
bool OpenPlugin(const char* command, const std::string& path, double sampleRate, int blockSize,
                hostkit::VstModule& module, hostkit::VstInstance& instance);

// A four-character code as text, the first character from the most significant byte.
std::string FourCCText(int32_t id);

// A file written under a temporary name in the destination's directory and
// renamed over the destination only by Commit, so a reader never sees a
// partial file. Dropped without Commit, or on SIGINT/SIGTERM/SIGHUP (and
// SIGXFSZ, a file size limit reached), the
// temporary file is removed.
class PendingFile
{
public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool Create(const std::string& destination, std::string* error);
  int Fd() const { return mFd; }
  const std::string& TempPath() const { return mTempPath; }
  // All of the bytes to the descriptor; false (errno set) when a write fails.
  bool Write(const void* data, size_t size);
  // Closes the descriptor and gives the file its name.
  bool Commit(std::string* error);
  void Discard();

private:
  int mFd = -1;
  int mSlot = -1;
  std::string mDestination, mTempPath;
};
} // namespace qvhost
