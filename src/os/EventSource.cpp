// The event type of a window destroyed under the program, registered with
// SDL once on first use.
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

} // namespace os
