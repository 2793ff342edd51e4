// The size of an SDL window's drawing area as the windowing system has it
// now. Under X11 SDL reports the size it asked for: a full screen that the
// window manager refuses (or that no window manager is there to grant)
// leaves the window as it was while SDL reports the desktop's size. So
// there the X server is asked (os/x11/X11.h); elsewhere SDL's own figure is
// right.
#pragma once
#include "os/Window.h"

namespace os {

// {0, 0} without a window.
WindowSize RealDrawableSize(SDL_Window* window);

} // namespace os
