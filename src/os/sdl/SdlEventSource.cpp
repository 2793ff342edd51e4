#include "os/sdl/SdlEventSource.h"

#include <SDL2/SDL.h>

#include "os/x11/X11.h"

#include <climits>

namespace os {

namespace {

// The windowing system's notice that the window was destroyed under the
// program becomes the event of that, and its report of the cursor moved
// that SDL passes over becomes the cursor's place.
void Recognise(SDL_Event& event) {
    if (x11::NoteDestroyNotice(event)) event = WindowDestroyedEvent();
    if (const std::optional<x11::Point> at = x11::CursorMovedTo(event)) event = PointerPositionEvent(at->x, at->y);
}

} // namespace

bool SdlEventSource::Poll(SDL_Event& event) {
    if (SDL_PollEvent(&event) != 1) return false;
    Recognise(event);
    return true;
}

bool SdlEventSource::Wait(SDL_Event& event, uint32_t timeoutMs) {
    const int timeout = timeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
    if (SDL_WaitEventTimeout(&event, timeout) != 1) return false;
    Recognise(event);
    return true;
}

} // namespace os
