// Where the event translator gets its SDL events: the real SDL queue or a
// scripted source for tests (events are plain SDL_Event values either way).
// Only a declaration of the event type here, so that what includes this
// header above os compiles no SDL header; os's sources include SDL's.
#pragma once
#include <cstdint>

union SDL_Event;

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
uint32_t WindowDestroyedEventType();
SDL_Event WindowDestroyedEvent();

} // namespace os
