#include "os/sdl/SdlMouse.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_video.h>

#include "os/x11/X11.h"

namespace os {

bool SdlMouse::WindowHasFocus() const {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus != nullptr && (SDL_GetWindowFlags(focus) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlMouse::ApplyGrab(bool on) {
    // Leaving relative mode, SDL puts the cursor back where its own steps
    // took it, and a device that gives positions gave it none: it is told
    // first where the cursor stands (in relative mode a warp only tells it),
    // so the cursor stays and the device's next place is a step from there.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (!on && focus && SDL_GetRelativeMouseMode()) {
        if (const std::optional<x11::Point> at = x11::PointerOnWindow(focus))
            SDL_WarpMouseInWindow(focus, at->x, at->y);
    }
    // Refused on some systems; the device's data comes either way.
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    // A device that gives positions only moves from where the cursor
    // stands once held (the hold may have brought it into the window).
    if (!on) return;
    if (const std::optional<x11::Point> at = x11::PointerOnScreen()) AddPosition(at->x, at->y);
}

} // namespace os
