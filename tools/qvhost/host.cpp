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
#include <sys/random.h>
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
// Named temporary files to remove when a signal ends the process. Written
// only outside the handler; the handler only reads and unlinks.
constexpr int kSlots = 4;
char gTempPaths[kSlots][PATH_MAX];
volatile sig_atomic_t gTempUsed[kSlots];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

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
  // A file size limit then fails the write (EFBIG), which is reported like
  // any other write error, instead of killing the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa
  {
  };
  sa.sa_handler = RemoveTempFilesAndDie;
  sigemptyset(&sa.sa_mask);
  for (int sig : kCleanupSignals)
  {
    // A signal ignored by whoever started us stays ignored (nohup).
    struct sigaction old
    {
    };
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

// Holds back the cleanup signals while a name is created and recorded, or
// given, so that none slips in between.
class SignalsHeld
{
public:
  SignalsHeld()
  {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : kCleanupSignals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &mOld);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &mOld, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
  sigset_t mOld;
};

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

std::string TempPattern(const std::string& destination)
{
  return DirName(destination) + "/." + BaseName(destination) + ".qvhost-XXXXXX";
}

// The pattern's XXXXXX filled in: a name for linkat, which creates it only
// if it is free.
std::string TempPathFor(const std::string& destination, unsigned attempt)
{
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = (static_cast<uint64_t>(getpid()) << 32) ^ (attempt + 1) * 0x9e3779b97f4a7c15ull;
  std::string path = TempPattern(destination);
  for (size_t i = path.size() - 6; i < path.size(); ++i, bits /= 62) path[i] = kLetters[bits % 62];
  return path;
}

std::string ProcFdPath(int fd)
{
  return "/proc/self/fd/" + std::to_string(fd);
}
} // namespace

PendingFile::~PendingFile()
{
  Discard();
}

bool PendingFile::Create(const std::string& destination, std::string* error)
{
  Discard();
  if (destination.empty() || destination.back() == '/')
  {
    *error = "'" + destination + "' is not a file name";
    return false;
  }
  struct stat st
  {
  };
  if (stat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
  {
    *error = "'" + destination + "' is a directory";
    return false;
  }
  if (TempPattern(destination).size() >= PATH_MAX)
  {
    *error = "path too long: " + destination;
    return false;
  }
  InstallHandlersOnce();
  mDestination = destination;
  const std::string dir = DirName(destination);
  const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0)
  {
    // Commit names it through /proc; without /proc it could never be named.
    if (access(ProcFdPath(fd).c_str(), F_OK) == 0)
    {
      mFd = fd;
      mUnnamed = true;
      return true;
    }
    close(fd);
  }
  else if (errno != EOPNOTSUPP && errno != EISDIR)
  {
    *error = "cannot create a file in '" + dir + "': " + std::strerror(errno);
    return false;
  }
  return CreateNamed(dir, error);
}

bool PendingFile::CreateNamed(const std::string& dir, std::string* error)
{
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
  const std::string temp = TempPattern(mDestination);
  std::vector<char> buf(temp.begin(), temp.end());
  buf.push_back('\0');
  int fd, err;
  {
    const SignalsHeld held;
    fd = mkstemp(buf.data());
    err = errno;
    if (fd >= 0)
    {
      std::memcpy(gTempPaths[slot], buf.data(), buf.size());
      gTempUsed[slot] = 1;
    }
  }
  if (fd < 0)
  {
    *error = "cannot create a file in '" + dir + "': " + std::strerror(err);
    return false;
  }
  // mkstemp makes the file private; give it the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  mFd = fd;
  mSlot = slot;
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
  if (mUnnamed) return CommitUnnamed(error);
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

// A new destination gets the file's name directly. An existing one is
// replaced whole: the file is linked under a temporary name and renamed
// over it, and only a kill -9 between those two calls could leave that name.
bool PendingFile::CommitUnnamed(std::string* error)
{
  const std::string self = ProcFdPath(mFd);
  std::string failure;
  {
    const SignalsHeld held;
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, mDestination.c_str(), AT_SYMLINK_FOLLOW) != 0)
    {
      int err = errno;
      std::string temp;
      // linkat never replaces a name, so a name taken meanwhile is only skipped.
      for (unsigned attempt = 0; err == EEXIST && attempt < 100; ++attempt)
      {
        temp = TempPathFor(mDestination, attempt);
        err = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
      }
      if (err != 0)
        failure = "cannot give the finished file a name in '" + DirName(mDestination) + "': " + std::strerror(err);
      else if (rename(temp.c_str(), mDestination.c_str()) != 0)
      {
        failure = "cannot rename the finished file to '" + mDestination + "': " + std::strerror(errno);
        unlink(temp.c_str());
      }
    }
  }
  close(mFd);
  mFd = -1;
  mUnnamed = false;
  if (failure.empty()) return true;
  *error = failure;
  return false;
}

void PendingFile::Discard()
{
  if (mFd >= 0) close(mFd);
  mFd = -1;
  mUnnamed = false;
  if (mSlot >= 0)
  {
    unlink(mTempPath.c_str());
    gTempUsed[mSlot] = 0;
    mSlot = -1;
  }
  mTempPath.clear();
}
} // namespace qvhost
