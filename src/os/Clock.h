// The program's clocks: the millisecond timer of the message queue and the
// frame loop (a wrapping u32 that starts well above 0), and the wall clock
// since start-up that stands in for the C library clock (which is CPU time
// on Linux and must never be used). Tests inject a fake time.
#pragma once
#include <cstdint>
#include <ctime>

namespace os {

class Clock {
public:
    // Milliseconds, wrapping at 2^32; never 0 at start.
    static uint32_t TimeGetTime();
    // Wall milliseconds since the program started (starts at 0).
    static uint64_t MillisSinceStart();
    // The same instant in CLOCKS_PER_SEC units, as the C clock reads.
    static long Ticks();

    // A time t is due at now when the wrapped difference read as signed is
    // not negative.
    static bool IsDue(uint32_t t, uint32_t now) { return static_cast<int32_t>(now - t) >= 0; }

    // Fake time for tests: TimeGetTime() = base + elapsed (wrapping),
    // MillisSinceStart() = elapsed.
    static void UseFake(uint32_t base = 0x10000000u, uint64_t elapsed = 0);
    static void SetFakeElapsed(uint64_t elapsed);
    static void Advance(uint64_t ms);
    static void UseReal();
    static bool IsFake();
};

} // namespace os
