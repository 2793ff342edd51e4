/*
 * Reads the bounds, work area and refresh rate of the display an SDL window is on, asking the X
 * server first and SDL's startup sizes otherwise.
 */
#include "os/sdl/SdlDesktop.h"

#include <SDL.h>

#include "os/x11/X11.h"

namespace os {

namespace {

int DisplayIndex(SDL_Window* window) {
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    // A failed lookup (negative index) falls back to display 0.
    return index < 0 ? 0 : index;
}

// What SDL has: the sizes it found when video started.
DisplayArea SdlDisplayArea(int index, FrameSize standIn) {
    // If SDL cannot measure the display, bounds stay at the origin with standIn's size, e.g.
    // 640x480 gives {0,0,640,480}.
    SDL_Rect bounds{0, 0, int(standIn.width), int(standIn.height)};
    SDL_GetDisplayBounds(index, &bounds);
    // A failed usable-bounds query leaves the work area equal to the bounds.
    SDL_Rect usable = bounds;
    SDL_GetDisplayUsableBounds(index, &usable);
    return {{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h},
            {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}};
}

} // namespace

DisplayArea ReadDisplayArea(SDL_Window* window, FrameSize standIn) {
    if (const std::optional<DisplayArea> screen = x11::ScreenArea(window)) return *screen;
    return SdlDisplayArea(DisplayIndex(window), standIn);
}

DesktopInfo ReadSdlDesktop(SDL_Window* window, FrameSize standIn) {
    const DisplayArea area = ReadDisplayArea(window, standIn);
    SDL_DisplayMode mode{};
    const int rate = SDL_GetDesktopDisplayMode(DisplayIndex(window), &mode) == 0 ? mode.refresh_rate : 0;
    // A failed query or an unknown rate (0) becomes 60.
    return {area.bounds.right - area.bounds.left, area.bounds.bottom - area.bounds.top, 16, area.workArea,
            uint32_t(rate > 0 ? rate : 60)};
}

} // namespace os
