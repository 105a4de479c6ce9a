#pragma once
// Where a virtual member function sits in its class's table of virtual
// functions, and what an object's table holds there, as the Itanium C++
// ABI lays them out (GCC and Clang, on Linux and on MinGW): a pointer to a
// virtual member holds 1 plus the byte offset of its slot, and the
// destructor takes the first two slots.

#include <cstddef>
#include <cstring>

namespace slots
{
template <class F> std::ptrdiff_t SlotOf(F pmf)
{
  static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member function pointer");
  std::ptrdiff_t words[2];
  std::memcpy(words, &pmf, sizeof(words));
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The function that an object's table holds at a slot.
inline const void* Entry(const void* object, std::ptrdiff_t slot)
{
  const void* const* table = nullptr;
  std::memcpy(&table, object, sizeof(table));
  return table[slot];
}
} // namespace slots
