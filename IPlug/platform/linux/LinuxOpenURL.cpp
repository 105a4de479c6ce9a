#include "platform/linux/LinuxOpenURL.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::string FindInPath(const char* exe)
{
  const char* path = std::getenv("PATH");
  std::string dirs = (path && *path) ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size())
  {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // An empty entry is the current directory.
    std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(1, '.');
    candidate += '/';
    candidate += exe;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}
} // namespace

bool LaunchURLOpener(const char* url)
{
  if (!url || !*url || url[0] == '-') return false;
  const std::string exe = FindInPath("xdg-open");
  if (exe.empty()) return false;

  // Everything the children need is prepared here: in the child of a
  // multi-threaded host only async-signal-safe calls are allowed, which
  // rules out posix_spawnp and any allocation. A waiting thread instead of
  // the double fork would outlive an unloaded plug-in module.
  char arg0[] = "xdg-open";
  char* argv[] = {arg0, const_cast<char*>(url), nullptr};
  char** envp = environ;
  struct rlimit lim = {};
  const int maxFd = (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < 65536)
                      ? static_cast<int>(lim.rlim_cur)
                      : 65536;
  sigset_t noSignals;
  sigemptyset(&noSignals);

  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0)
  {
    const pid_t grandchild = fork();
    if (grandchild == 0)
    {
      setsid();
      sigprocmask(SIG_SETMASK, &noSignals, nullptr);
      signal(SIGPIPE, SIG_DFL);
      signal(SIGCHLD, SIG_DFL);
      // The host's files, sockets and devices are none of the opener's business.
      const int devNull = open("/dev/null", O_RDONLY);
      if (devNull > 0)
      {
        dup2(devNull, 0);
        close(devNull);
      }
      if (close_range(3, ~0u, 0) != 0)
        for (int fd = 3; fd < maxFd; ++fd) close(fd);
      execve(exe.c_str(), argv, envp);
      _exit(127);
    }
    // The opener now belongs to init; the intermediate goes at once.
    _exit(grandchild < 0 ? 1 : 0);
  }

  int status = 0;
  pid_t r;
  do r = waitpid(child, &status, 0);
  while (r < 0 && errno == EINTR);
  // A host that reaps every child itself leaves us nothing to wait for.
  if (r < 0) return errno == ECHILD;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
