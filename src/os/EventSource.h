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

// SDL 2 has no event for a window destroyed under the program (by another
// client, or by a session that ends): a source gives one of this type of
// its own then, and the translator takes it as a close request.
inline uint32_t WindowDestroyedEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}
inline SDL_Event WindowDestroyedEvent() {
    SDL_Event event{};
    event.type = WindowDestroyedEventType();
    return event;
}

} // namespace os
