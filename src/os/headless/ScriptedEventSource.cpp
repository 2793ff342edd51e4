/*
 * Holds scripted events in push order, each with a due time. Poll hands out the front event only
 * once it is due, and Wait, under the fake clock, moves time forward instead of blocking.
 */
#include "os/headless/ScriptedEventSource.h"

#include "os/Clock.h"
#include "os/headless/SyntheticEvents.h"

namespace os::headless {

void ScriptedEventSource::Push(const SDL_Event& event, uint32_t delayMs) {
    // Clamp example: a push with delay 50 at time 1000 is due at 1050, so a later push with no
    // delay is also due at 1050.
    uint32_t due = Clock::TimeGetTime() + delayMs;
    // A later push never overtakes an earlier one.
    if (!events_.empty() && !Clock::IsDue(events_.back().due, due)) due = events_.back().due;
    events_.push_back({event, due});
}

void ScriptedEventSource::PushKeyPress(SDL_Scancode scancode, uint16_t mod, const char* text) {
    Push(KeyEvent(scancode, true, mod));
    if (text) Push(TextEvent(text));
    Push(KeyEvent(scancode, false, mod));
}

bool ScriptedEventSource::Poll(SDL_Event& event) {
    if (events_.empty() || !Clock::IsDue(events_.front().due, Clock::TimeGetTime())) return false;
    event = events_.front().event;
    events_.pop_front();
    return true;
}

bool ScriptedEventSource::Wait(SDL_Event& event, uint32_t timeoutMs) {
    if (Poll(event)) return true;
    // On the real clock nothing is waited for, and an event not yet due makes Wait return false.
    if (!Clock::IsFake()) return false;
    const uint32_t now = Clock::TimeGetTime();
    if (!events_.empty()) {
        // With the front due at 1030 and now at 1000, a timeout of 50 advances the clock by 30 and
        // polls, while a timeout of 20 only lets 20 pass.
        const uint32_t until = events_.front().due - now;
        if (until <= timeoutMs) {
            Clock::Advance(until);
            return Poll(event);
        }
    }
    Clock::Advance(timeoutMs);
    return false;
}

} // namespace os::headless
