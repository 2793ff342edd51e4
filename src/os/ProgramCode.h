// Maps every page of the program's own code and constant data up front, so
// that a routine run for the first time in the middle of a frame (a span
// routine for a kind of surface just come into view) takes no page fault.
#pragma once
#include <cstddef>

namespace os {

// Pages of the program's read-only segments now mapped (0 when none could be
// found). Cheap to call again: the pages stay mapped.
size_t PrefaultProgramCode();

} // namespace os
