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

// A file that appears under its name only once complete. On Linux it is
// written as an unnamed file in the destination's directory (O_TMPFILE) and
// linked in by Commit, so nothing of it stays behind when the process dies,
// however it dies. Where the file system has no unnamed files it is written
// under a temporary name beside the destination instead and renamed by
// Commit; dropped without Commit, or on SIGINT/SIGTERM/SIGHUP, that file is
// removed (only a kill -9 or a crash can leave it).
class PendingFile
{
public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool Create(const std::string& destination, std::string* error);
  int Fd() const { return mFd; }
  // All of the bytes to the descriptor; false (errno set) when a write fails.
  bool Write(const void* data, size_t size);
  // Closes the descriptor and gives the file its name.
  bool Commit(std::string* error);
  void Discard();

private:
  bool CreateNamed(const std::string& dir, std::string* error);
  bool CommitUnnamed(std::string* error);
  int mFd = -1;
  bool mUnnamed = false;
  int mSlot = -1; // the named temporary file's entry for the signal handler
  std::string mDestination, mTempPath;
};
} // namespace qvhost
