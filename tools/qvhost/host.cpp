#include "host.h"

#include "commands.h"
#include "options.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef QV_DEFAULT_PLUGIN
#define QV_DEFAULT_PLUGIN "Quorventa.so"
#endif

namespace qvhost
{
int Fail(const char* command, int code, const char* fmt, ...)
{
  std::fflush(stdout);
  std::fprintf(stderr, "qvhost %s: ", command);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  if (code == kExitUsage) std::fprintf(stderr, "try 'qvhost %s --help'\n", command);
  return code;
}

std::string PluginPath(const Options& options)
{
  if (options.Has("--plugin")) return options.Value("--plugin");
  if (const char* env = std::getenv("QVHOST_PLUGIN"); env && *env) return env;
  return QV_DEFAULT_PLUGIN;
}

bool OpenPlugin(const char* command, const std::string& path, double sampleRate, int blockSize,
                hostkit::VstModule& module, hostkit::VstInstance& instance)
{
  if (!module.Load(path))
  {
    Fail(command, 1, "cannot load plug-in '%s': %s", path.c_str(), module.Error().c_str());
    return false;
  }
  if (!instance.Open(module, sampleRate, blockSize))
  {
    Fail(command, 1, "plug-in '%s' made no instance (its entry point returned no effect)", path.c_str());
    return false;
  }
  return true;
}

std::string FourCCText(int32_t id)
{
  const uint32_t u = static_cast<uint32_t>(id);
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8)
  {
    const char c = static_cast<char>((u >> shift) & 0xff);
    s += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return s;
}

// ---- PendingFile ---------------------------------------------------------

namespace
{
// Temporary files to remove when a signal ends the process. Written only
// outside the handler; the handler only reads and unlinks.
constexpr int kSlots = 4;
char gTempPaths[kSlots][PATH_MAX];
volatile sig_atomic_t gTempUsed[kSlots];

extern "C" void RemoveTempFilesAndDie(int sig)
{
  for (int i = 0; i < kSlots; ++i)
    if (gTempUsed[i]) unlink(gTempPaths[i]);
  std::signal(sig, SIG_DFL);
  raise(sig);
}

void InstallHandlersOnce()
{
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa{};
  sa.sa_handler = RemoveTempFilesAndDie;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
  {
    // A signal ignored by whoever started us stays ignored (nohup; a size
    // limit then shows as a failed write instead).
    struct sigaction old{};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

std::string DirName(const std::string& path)
{
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Create(const std::string& destination, std::string* error)
{
  Discard();
  if (destination.empty() || destination.back() == '/')
  {
    *error = "'" + destination + "' is not a file name";
    return false;
  }
  struct stat st{};
  if (stat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
  {
    *error = "'" + destination + "' is a directory";
    return false;
  }
  std::string temp = DirName(destination) + "/." + BaseName(destination) + ".qvhost-XXXXXX";
  if (temp.size() >= PATH_MAX)
  {
    *error = "path too long: " + destination;
    return false;
  }
  int slot = -1;
  for (int i = 0; i < kSlots; ++i)
    if (!gTempUsed[i])
    {
      slot = i;
      break;
    }
  if (slot < 0)
  {
    *error = "too many files open for writing";
    return false;
  }
  InstallHandlersOnce();
  std::vector<char> buf(temp.begin(), temp.end());
  buf.push_back('\0');
  // Block the signals while the name is created and recorded, so none
  // slips in between and leaves the file behind.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  const int fd = mkstemp(buf.data());
  const int err = errno;
  if (fd >= 0)
  {
    std::memcpy(gTempPaths[slot], buf.data(), buf.size());
    gTempUsed[slot] = 1;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0)
  {
    *error = "cannot create a file in '" + DirName(destination) + "': " + std::strerror(err);
    return false;
  }
  // mkstemp makes the file private; give it the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  mFd = fd;
  mSlot = slot;
  mDestination = destination;
  mTempPath = buf.data();
  return true;
}

bool PendingFile::Write(const void* data, size_t size)
{
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t done = 0; done < size;)
  {
    const ssize_t n = write(mFd, p + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PendingFile::Commit(std::string* error)
{
  if (mSlot < 0)
  {
    *error = "nothing to commit";
    return false;
  }
  if (mFd >= 0 && close(mFd) != 0)
  {
    *error = "cannot finish '" + mDestination + "': " + std::strerror(errno);
    mFd = -1;
    Discard();
    return false;
  }
  mFd = -1;
  if (rename(mTempPath.c_str(), mDestination.c_str()) != 0)
  {
    *error = "cannot rename the finished file to '" + mDestination + "': " + std::strerror(errno);
    Discard();
    return false;
  }
  gTempUsed[mSlot] = 0;
  mSlot = -1;
  mTempPath.clear();
  return true;
}

void PendingFile::Discard()
{
  if (mFd >= 0) close(mFd);
  mFd = -1;
  if (mSlot >= 0)
  {
    unlink(mTempPath.c_str());
    gTempUsed[mSlot] = 0;
    mSlot = -1;
  }
  mTempPath.clear();
}
} // namespace qvhost
