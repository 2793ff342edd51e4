// The time as the tests read it: the program's millisecond clock, which the
// fixtures that drive the program set to the fake clock and move on.
#pragma once
#include <cstdint>

#include "os/Clock.h"

inline uint32_t Now() { return os::Clock::TimeGetTime(); }
