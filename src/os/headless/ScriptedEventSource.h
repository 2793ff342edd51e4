// The headless event source: events pushed by a test, each due at a time of
// os::Clock. Waiting never blocks: with the fake clock it advances the clock
// to the next due event or by the whole timeout.
#pragma once
#include "os/EventSource.h"

#include <SDL2/SDL_events.h>

#include <deque>

namespace os::headless {

class ScriptedEventSource : public EventSource {
public:
    // Due now, or delayMs after now; events keep the order they were pushed in.
    void Push(const SDL_Event& event, uint32_t delayMs = 0);
    // One key stroke: key-down, its text when given, key-up.
    void PushKeyPress(SDL_Scancode scancode, uint16_t mod = KMOD_NONE, const char* text = nullptr);
    size_t Pending() const { return events_.size(); }

    bool Poll(SDL_Event& event) override;
    bool Wait(SDL_Event& event, uint32_t timeoutMs) override;

private:
    struct Scripted {
        SDL_Event event;
        uint32_t due;
    };
    std::deque<Scripted> events_;
};

} // namespace os::headless
