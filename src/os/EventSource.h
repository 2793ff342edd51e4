// Where the event translator gets its SDL events: the real SDL queue or a
// scripted source for tests (events are plain SDL_Event values either way).
#pragma once
#include <SDL2/SDL_events.h>
#include <cstdint>

namespace os {

class EventSource {
public:
    virtual ~EventSource() = default;
    // The next event, without waiting; false when there is none.
    virtual bool Poll(SDL_Event& event) = 0;
    // The next event, waiting at most timeoutMs; false when none came.
    virtual bool Wait(SDL_Event& event, uint32_t timeoutMs) = 0;
};

} // namespace os
