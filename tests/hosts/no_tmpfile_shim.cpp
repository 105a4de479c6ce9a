// Preloaded into qvhost to play a file system without unnamed files:
// open() with O_TMPFILE fails with EOPNOTSUPP, as it does on such a file
// system; every other open() goes through unchanged.

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

extern "C" __attribute__((visibility("default"))) int open(const char* path, int flags, ...)
{
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
  {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE)
  {
    errno = EOPNOTSUPP;
    return -1;
  }
  using OpenFn = int (*)(const char*, int, ...);
  static const auto real = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
  return real(path, flags, mode);
}

// The same function under its large-file name.
extern "C" __attribute__((visibility("default"), alias("open"))) int open64(const char* path, int flags, ...);
