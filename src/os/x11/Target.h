// The X window beneath an SDL window, looked up in this one place. Only the
// files of os/x11 include it: its types are Xlib's.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace os::x11 {

struct Target {
    ::Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;
};

// None without a window, or for one that is not an X window.
std::optional<Target> GetTarget(SDL_Window* window);

} // namespace os::x11
