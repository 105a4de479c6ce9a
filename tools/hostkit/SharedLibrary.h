#pragma once
// A plug-in library opened the way a host opens it: dlopen on Linux,
// LoadLibrary on Windows. Closed again with the object.

#include <string>

namespace hostkit
{
class SharedLibrary
{
public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // False with the system's reason in Error().
  bool Load(const std::string& path);
  bool IsLoaded() const { return mHandle != nullptr; }
  // An exported symbol by name; null when absent or nothing is loaded.
  void* Symbol(const char* name) const;
  const std::string& Error() const { return mError; }

private:
  void* mHandle = nullptr;
  std::string mError;
};
} // namespace hostkit
