// The steps due, the cap of one turn and the start that makes a number of
// steps due exactly.
#include <gtest/gtest.h>

#include "sim/StepClock.h"

namespace {

constexpr uint32_t kStart = 0xFFFFFF00u; // the clock wraps during the cases

TEST(StepClock, StepsDueFollowTheRateAndTheElapsedTime) {
    EXPECT_EQ(StepsDue(kStart + 35, kStart, 100), 3);
    EXPECT_EQ(StepsDue(kStart + 44, kStart, 100), 4);
    EXPECT_EQ(StepsDue(kStart + 35, kStart, 50), 1);
    EXPECT_EQ(StepsDue(kStart + 35, kStart, 200), 7);
    // A start moved ahead by a pause gives no steps, not billions.
    EXPECT_LT(StepsDue(kStart, kStart + 540, 100), 0);
    // Past the signed 32-bit product (6 hours at 100 per second).
    EXPECT_EQ(StepsDue(kStart + 30000000u, kStart, 100), 3000000);
    EXPECT_EQ(StepsDue(kStart + 1000, kStart, 0), 0);
    EXPECT_EQ(StepsDue(kStart + 1000, kStart, -5), 0);
}

TEST(StepClock, OneTurnRunsAtMostAQuarterSecond) {
    EXPECT_EQ(StepCap(100), 25);
    EXPECT_EQ(StepCap(200), 50);
    EXPECT_EQ(StepCap(2), 1);
}

TEST(StepClock, TheStartForStepsGivesThemDueWithoutBurstOrFreeze) {
    for (int32_t rate : {1, 3, 7, 50, 100, 200, 999, 1000, 1500, 5000}) {
        for (int32_t steps : {0, 1, 13, 1000, 123457}) {
            SCOPED_TRACE(testing::Message() << rate << " per second, " << steps << " steps");
            const uint32_t start = StartForSteps(kStart, steps, rate);
            EXPECT_LE(StepsDue(kStart, start, rate), steps);
            // The next step falls due about a step's time later.
            EXPECT_GT(StepsDue(kStart + 2 * (1000 / rate) + 2, start, rate), steps);
        }
    }
}

} // namespace
