#include "sim/StepClock.h"

int64_t StepsDue(uint32_t now, uint32_t simStart, int32_t perSec) {
    if (perSec <= 0) return 0;
    const int64_t elapsed = static_cast<int32_t>(now - simStart);
    return elapsed * perSec / 1000;
}

int32_t StepCap(int32_t perSec) {
    const int64_t cap = static_cast<int64_t>(perSec) * kMaxTurnMs / 1000;
    return cap < 1 ? 1 : static_cast<int32_t>(cap);
}

uint32_t StartForSteps(uint32_t now, int32_t steps, int32_t perSec) {
    if (perSec <= 0) return now;
    // floor(steps * 1000 / rate) ms give at most `steps` steps: no burst;
    // the next step falls due within one step's time: no freeze.
    const int64_t ms = static_cast<int64_t>(steps) * 1000 / perSec;
    return now - static_cast<uint32_t>(ms);
}
