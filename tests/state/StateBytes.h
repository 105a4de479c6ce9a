#pragma once
// Builds saved-state byte sequences for tests: records, headers, bank
// entries. Little-endian layout written out byte by byte, independent of
// the framework's own writer.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace statebytes
{
using Bytes = std::vector<unsigned char>;

// Sized up front and filled by index: GCC 12 misreads grown vectors of
// bytes in these helpers as overflows.
inline Bytes LE(uint64_t v, int width)
{
  Bytes b(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) b[static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  return b;
}

inline Bytes Double(double d)
{
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return LE(bits, 8);
}

inline Bytes Int32(int32_t v)
{
  return LE(static_cast<uint32_t>(v), 4);
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
  size_t n = 0;
  for (const Bytes& p : parts) n += p.size();
  Bytes out(n);
  size_t at = 0;
  for (const Bytes& p : parts)
  {
    if (!p.empty()) std::memcpy(out.data() + at, p.data(), p.size());
    at += p.size();
  }
  return out;
}

inline Bytes Record(double pattern, double gain)
{
  return Cat({Double(pattern), Double(gain)});
}
inline Bytes Magic()
{
  return {0x74, 0x66, 0x66, 0x70};
}
inline Bytes Header(int32_t version = 0x10000)
{
  return Cat({Magic(), Int32(version)});
}

// One bank entry: name length, name bytes, flag, then the record if any.
inline Bytes Entry(int32_t nameLen, const std::string& name, int flag, const Bytes& record)
{
  return Cat({Int32(nameLen), Bytes(name.begin(), name.end()), Bytes(1, static_cast<unsigned char>(flag)), record});
}

inline Bytes Prefix(const Bytes& b, size_t n)
{
  return Bytes(b.begin(), b.begin() + static_cast<long>(n));
}

inline double ReadDouble(const Bytes& b, size_t at)
{
  double d = 0.0;
  if (at + 8 <= b.size()) std::memcpy(&d, b.data() + at, 8);
  return d;
}

inline std::string Hex(const Bytes& b)
{
  std::string s;
  char buf[4];
  for (unsigned char c : b)
  {
    std::snprintf(buf, sizeof(buf), "%02X ", c);
    s += buf;
  }
  return s;
}
} // namespace statebytes
