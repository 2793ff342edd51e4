// Where the pointer stands over the program's window now, asked of the X
// server itself: SDL keeps only the last motion it saw, which a window
// placed anew under a resting cursor, or a warp, leaves stale.
#pragma once

struct SDL_Window;

namespace os::x11 {

// The pointer's position relative to the window's drawing area; false when
// the window is not an X11 window (another video driver) or the server
// does not answer.
bool PointerOnWindow(SDL_Window* window, int& x, int& y);

} // namespace os::x11
