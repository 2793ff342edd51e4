// The event types of a window destroyed under the program and of the
// pointer's place, registered with SDL once on first use.
#include "os/EventSource.h"

#include <SDL2/SDL_events.h>

namespace os {

uint32_t WindowDestroyedEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

SDL_Event WindowDestroyedEvent() {
    SDL_Event event{};
    event.type = WindowDestroyedEventType();
    return event;
}

uint32_t PointerPositionEventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

SDL_Event PointerPositionEvent(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = PointerPositionEventType();
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

} // namespace os
