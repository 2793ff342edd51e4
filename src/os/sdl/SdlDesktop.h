// The desktop an SDL window is on, read now, and the cover of that desktop
// by a full-screen window. SDL keeps the display sizes it found when video
// started, so an X screen resized since (xrandr) is not seen there: under
// X11 the X server is asked for the screen and its work area. And SDL's
// desktop full screen is a request to the window manager: with none there
// the window is sized and placed over the display by hand.
#pragma once
#include "os/Display.h"
#include "os/Window.h"

namespace os {

// The display's bounds and work area, screen coordinates, right and bottom
// exclusive.
struct DisplayArea {
    DisplayRect bounds;
    DisplayRect workArea;
};

// Of the display the window is on (the first one without a window).
DisplayArea ReadDisplayArea(SDL_Window* window);
// The desktop as the engine sees it: 16 bits per pixel (frames are
// converted on presentation), the work area above, SDL's refresh rate.
DesktopInfo ReadSdlDesktop(SDL_Window* window);

// Whether the window covers its display now, exactly, as the X server has
// it (SDL may believe so when it does not); true where that cannot be asked.
bool CoversDisplay(SDL_Window* window);
// Whether the window is mapped and shown now, as the X server has it
// (an icon is not); false where that cannot be asked.
bool IsShownOnScreen(SDL_Window* window);
// Whether a window manager runs on the window's X screen; true off X11,
// where the system always grants the full screen.
bool HasWindowManager(SDL_Window* window);
// Asks for the window to be shown (an icon brought back) by the X server's
// own call. Nothing off X11.
void MapByHand(SDL_Window* window);
// Moves and sizes the window to `rect` (client area, screen coordinates)
// by the X server's own calls, which SDL's do not make while it takes
// the window to be in full screen. False off X11.
bool PlaceWindowByHand(SDL_Window* window, const DisplayRect& rect);

} // namespace os
