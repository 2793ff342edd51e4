// Keeps the heap that buffers of every frame come from in memory: a
// driver takes and gives back vertex buffers and bins in every frame, and
// each page that lands where the heap gave memory back to the system, or
// on a free page it never wrote, costs a page fault in that frame.
#pragma once
#include <cstddef>

namespace os {

// Blocks below this size come from the heap, not from a mapping of their own
// that is unmapped again when freed.
constexpr size_t kHeapBlockCeiling = size_t(4) << 20;
// Free memory the heap keeps at its top when it grows or shrinks.
constexpr size_t kHeapTopPad = size_t(8) << 20;

// Sets both for the whole process; calling it again changes nothing.
void KeepFrameBuffersOnHeap();

// Faults in every page of the heap now, its free pages too; the number of
// pages, 0 when the heap or the system's call for it cannot be found.
size_t PrefaultHeap();

} // namespace os
