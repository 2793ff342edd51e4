// The X11 steps of an SDL window's life (os/x11/X11.h).
#include <utility>

#include "os/x11/Watch.h"
#include "os/x11/X11.h"

namespace os::x11 {

void WindowLife::Starting() { InstallWatch(); }

FrameExtents WindowLife::FrameToCome(SDL_Window* old) const { return FrameAround(old).value_or(FrameExtents{}); }

void WindowLife::Made(SDL_Window* made, SDL_Window* old) {
    coming_.Note(made);
    // SDL may have put another X window beneath the old one since it was made.
    colormaps_.Note(old);
}

void WindowLife::Destroying(SDL_Window* window) {
    BeforeSdlDestroys(window);
    WatchWindow(nullptr);
}

void WindowLife::Replaced(SDL_Window* made) {
    colormaps_.Free();
    colormaps_ = std::move(coming_);
    coming_ = WindowColormaps();
    WatchWindow(made);
}

void WindowLife::KeepClientAt(SDL_Window* window, int x, int y) {
    const std::optional<Point> at = ClientOrigin(window);
    if (at && (at->x != x || at->y != y)) MoveClientTo(window, x, y);
}

} // namespace os::x11
