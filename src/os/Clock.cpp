#include "os/Clock.h"

#include <chrono>

namespace os {
namespace {

// The real timer starts far enough above 0 that "0 means never" mistakes show,
// and far enough below the wrap that a normal run never reaches it.
constexpr uint32_t kRealBase = 0x01000000u;

struct ClockState {
    bool fake = false;
    uint32_t fakeBase = 0;
    uint64_t fakeElapsed = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

ClockState& State() {
    static ClockState state;
    return state;
}

uint64_t RealElapsed() {
    auto d = std::chrono::steady_clock::now() - State().start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

} // namespace

uint32_t Clock::TimeGetTime() {
    ClockState& s = State();
    if (s.fake) return static_cast<uint32_t>(s.fakeBase + s.fakeElapsed);
    return static_cast<uint32_t>(kRealBase + RealElapsed());
}

uint64_t Clock::MillisSinceStart() {
    ClockState& s = State();
    return s.fake ? s.fakeElapsed : RealElapsed();
}

long Clock::Ticks() { return static_cast<long>(MillisSinceStart() * (CLOCKS_PER_SEC / 1000)); }

void Clock::UseFake(uint32_t base, uint64_t elapsed) {
    ClockState& s = State();
    s.fake = true;
    s.fakeBase = base;
    s.fakeElapsed = elapsed;
}

void Clock::SetFakeElapsed(uint64_t elapsed) { State().fakeElapsed = elapsed; }
void Clock::Advance(uint64_t ms) { State().fakeElapsed += ms; }
void Clock::UseReal() { State().fake = false; }
bool Clock::IsFake() { return State().fake; }

} // namespace os
