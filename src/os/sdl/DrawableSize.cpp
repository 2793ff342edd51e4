/*
 * Asks the X11 helper first and, when it has no answer, takes SDL's size of the window in pixels.
 */
#include "os/sdl/DrawableSize.h"

#include <SDL.h>

#include "os/x11/X11.h"

namespace os {

WindowSize RealDrawableSize(SDL_Window* window) {
    if (!window) return WindowSize{};
    if (const std::optional<WindowSize> size = x11::DrawableSize(window)) return *size;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    return WindowSize{w, h};
}

} // namespace os
