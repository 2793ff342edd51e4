// The arithmetic of the level's fixed-step clock: how many steps are due
// after some milliseconds at a rate, the cap of one turn, and where the
// clock must start so that exactly some steps are due now.
#pragma once
#include <cstdint>

// The longest stretch of time one turn simulates; the rest is dropped.
constexpr int32_t kMaxTurnMs = 250;

// Steps due elapsedMs after the start at perSec steps per second (elapsed
// read as signed, so a start moved into the future gives negative values;
// the product in 64 bits, so no overflow). 0 when the rate is not positive.
int64_t StepsDue(uint32_t now, uint32_t simStart, int32_t perSec);
// At most this many steps run in one turn (at least 1).
int32_t StepCap(int32_t perSec);
// The start at which `steps` steps are due at `now`, never more.
uint32_t StartForSteps(uint32_t now, int32_t steps, int32_t perSec);
