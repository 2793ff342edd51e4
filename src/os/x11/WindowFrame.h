// Where an SDL window stands, as the X server has it now. SDL learns of a
// move only from later events and of a window manager's frame later still
// (its borders read 0 for a window just made), and it places a window by
// the borders it knows: a window placed or read right after it was made
// would stand off by the frame. Here the client area's corner and the
// frame around it are read from the server at the time of asking, and a
// move puts the client area's corner where it is asked for.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace os {

// How far a window manager's frame reaches past the client area on each
// side; all 0 with none.
struct FrameExtents {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The client area's top left corner on the screen; false off X11.
bool ReadClientOrigin(SDL_Window* window, int* x, int* y);
// The frame around the window now (all 0 with none); false off X11, and
// while the frame does not hold the window whole (a manager that moves and
// sizes it about on its own, from or to an icon), extents 0 then.
bool ReadFrameExtents(SDL_Window* window, FrameExtents* extents);
// Moves the window so that its client area's corner comes to x, y, and
// waits (bounded) for the window manager to do it; false off X11.
bool MoveClientTo(SDL_Window* window, int x, int y);

} // namespace os
