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
// Free memory kept in the heap for the buffers of a busy frame.
constexpr size_t kHeapReserve = size_t(16) << 20;
// The heap gives memory back to the system only when this much lies free
// at its top, and then keeps the reserve.
constexpr size_t kHeapTrimThreshold = size_t(64) << 20;

// Sets these rules for the whole process, makes sure the reserve lies free
// in the heap and faults in every page of the heap, its free ones too.
// Returns the number of pages, 0 when the heap or the system's call for
// it cannot be found. Calling it again faults in what was added since.
size_t KeepHeapResident();

// Faults in the private writable and executable mappings of no file (the
// buffers a driver writes its generated code into, which it fills a page
// at a time as frames meet new state), each up to kCodeBufferCeiling bytes.
// Returns the number of pages faulted in.
constexpr size_t kCodeBufferCeiling = size_t(64) << 20;
size_t KeepCodeBuffersResident();

} // namespace os
