// The desktop an SDL window is on, read now. SDL keeps the display sizes it
// found when video started, so an X screen resized since (xrandr) is not
// seen there: under X11 the X server is asked for the screen and its work
// area (os/x11/X11.h).
#pragma once
#include "os/Display.h"
#include "os/Window.h"

namespace os {

// Of the display the window is on (the first one without a window); a
// display SDL cannot measure is taken to be of the size standIn.
DisplayArea ReadDisplayArea(SDL_Window* window, FrameSize standIn);
// The desktop as the engine sees it: 16 bits per pixel (frames are
// converted on presentation), the work area above, SDL's refresh rate.
DesktopInfo ReadSdlDesktop(SDL_Window* window, FrameSize standIn);

} // namespace os
