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

// While SDL's relative mode holds the mouse, a pointing device that gives
// absolute positions (a tablet, a remote desktop's or a virtual machine's
// pointer) moves the cursor without any SDL motion: a source gives one of
// this type of its own then, motion.x and motion.y the cursor's place on
// the screen, xrel and yrel 0.
uint32_t PointerPositionEventType();
SDL_Event PointerPositionEvent(int32_t x, int32_t y);

} // namespace os
