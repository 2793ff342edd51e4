/*
 * Asks SDL for the window's system info and returns its display and X window, plus the display's
 * default root, under X11 alone.
 */
#include "os/x11/Target.h"

namespace os::x11 {

std::optional<Target> GetTarget(SDL_Window* window) {
    if (!window) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    ::Display* display = info.info.x11.display;
    return Target{display, info.info.x11.window, DefaultRootWindow(display)};
}

} // namespace os::x11
