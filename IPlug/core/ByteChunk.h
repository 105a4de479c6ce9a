#pragma once
// Growable byte buffer for saved state. Values are stored in memory order;
// every supported target is little-endian, so the bytes match on all builds.

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

static_assert(sizeof(double) == 8, "state records hold 8-byte doubles");

class ByteChunk
{
public:
  static constexpr int kGrowStep = 4096;

  // Appends n bytes; returns the new size (unchanged when nothing could be
  // appended).
  int PutBytes(const void* data, int n)
  {
    if (n <= 0 || !data) return Size();
    const int at = Size();
    if (n > INT_MAX - at || !Resize(at + n)) return Size();
    std::memcpy(mBytes.data() + at, data, static_cast<size_t>(n));
    return Size();
  }

  template <class T> int Put(const T* value) { return PutBytes(value, static_cast<int>(sizeof(T))); }

  // Reads a T at position pos. Returns the position after it, or -1 when it
  // does not lie wholly inside the buffer (value untouched then).
  template <class T> int Get(T* value, int pos) const
  {
    if (pos < 0 || static_cast<int64_t>(pos) + static_cast<int64_t>(sizeof(T)) > Size()) return -1;
    std::memcpy(value, mBytes.data() + pos, sizeof(T));
    return pos + static_cast<int>(sizeof(T));
  }

  void Clear() { mSize = 0; }
  int Size() const { return mSize; }

  // Sets the size; capacity grows in whole steps so repeated saves do not
  // reallocate. False, with the buffer as it was, when memory runs out:
  // this runs inside host calls, where nothing may throw.
  bool Resize(int newSize)
  {
    if (newSize < 0) newSize = 0;
    if (static_cast<size_t>(newSize) > mBytes.size())
    {
      const size_t steps = (static_cast<size_t>(newSize) + kGrowStep - 1) / kGrowStep;
      try
      {
        mBytes.resize(steps * kGrowStep);
      }
      catch (const std::bad_alloc&)
      {
        return false;
      }
    }
    mSize = newSize;
    return true;
  }

  int Capacity() const { return static_cast<int>(mBytes.size()); }

  uint8_t* GetBytes() { return mSize ? mBytes.data() : nullptr; }
  const uint8_t* GetBytes() const { return mSize ? mBytes.data() : nullptr; }

private:
  std::vector<uint8_t> mBytes;
  int mSize = 0;
};
