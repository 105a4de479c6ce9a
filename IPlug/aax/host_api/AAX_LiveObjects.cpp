/*
 * Keeps one atomic count for the whole module; relaxed ordering is enough because the number
 * guards no other data.
 */
#include "aax/host_api/AAX_LiveObjects.h"

#include <atomic>

namespace
{
std::atomic<int> gLiveObjects{0};
}

namespace AAX_LiveObjects
{
void Add()
{
  gLiveObjects.fetch_add(1, std::memory_order_relaxed);
}
void Remove()
{
  gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}
int Count()
{
  return gLiveObjects.load(std::memory_order_relaxed);
}
} // namespace AAX_LiveObjects
