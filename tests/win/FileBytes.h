#pragma once
// A whole file's bytes, for comparing with what a library or a window holds.

#include <cstdio>
#include <string>
#include <vector>

// Empty when the file cannot be read.
inline std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb"))
  {
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}
