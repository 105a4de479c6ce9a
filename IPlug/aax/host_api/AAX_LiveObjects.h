#pragma once
// Counts the library's live instances and editors, so that the host learns
// when the library can be unloaded.

namespace AAX_LiveObjects
{
void Add();
void Remove();
int Count();
} // namespace AAX_LiveObjects
