/*
 * Checks that IsDue compares 32-bit times by their wrapped difference, and that a fake time moves
 * TimeGetTime, MillisSinceStart and Ticks together until UseReal.
 */
#include "os/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, DueComparesByWrappedDifference) {
    struct Case {
        uint32_t t, now;
        bool due;
    };
    const Case cases[] = {
            {100, 100, true},
            {101, 100, false},
            {99, 100, true},
            {0xFFFFFFF0u, 0x10u, true},  // due before the wrap, now after it
            {0x10u, 0xFFFFFFF0u, false}, // due after the wrap
            {0, 0xFFFFFFFFu, false},
            {0, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(os::Clock::IsDue(c.t, c.now), c.due) << c.t << " at " << c.now;
}

TEST(Clock, FakeTimeDrivesBothClocks) {
    os::Clock::UseFake(0xFFFFFF00u, 0);
    EXPECT_EQ(os::Clock::TimeGetTime(), 0xFFFFFF00u);
    // 0xFFFFFF00 plus 0x200 is 0x1_0000_0100, which keeps only 0x100 in 32 bits.
    os::Clock::Advance(0x200);
    EXPECT_EQ(os::Clock::TimeGetTime(), 0x100u); // wrapped
    EXPECT_EQ(os::Clock::MillisSinceStart(), 0x200u);
    // Ticks is the milliseconds scaled by CLOCKS_PER_SEC/1000.
    EXPECT_EQ(os::Clock::Ticks(), 0x200L * (CLOCKS_PER_SEC / 1000));
    os::Clock::UseReal();
    EXPECT_FALSE(os::Clock::IsFake());
    EXPECT_GT(os::Clock::TimeGetTime(), 0u);
}
