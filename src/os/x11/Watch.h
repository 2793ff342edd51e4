// The watch's part in a window's life, for WindowLife.
// The rest of the watch is in os/x11/X11.h.
#pragma once

struct SDL_Window;

namespace os::x11 {

// Just before SDL destroys the window: SDL is made to take a window gone as hidden.
// Gone: known so, or found so by asking the server now.
// Its destroy then waits for no unmap notice, which a window gone may never send.
// (One destroyed with a parent never does.)
void BeforeSdlDestroys(SDL_Window* window);

} // namespace os::x11
