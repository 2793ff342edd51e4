// The watch's part in a window's life, for WindowLife (the rest of the
// watch is in os/x11/X11.h).
#pragma once

struct SDL_Window;

namespace os::x11 {

// Just before SDL destroys the window: when its X window is gone (known, or
// found so by asking the server now), SDL is made to take it as hidden.
// Its destroy then waits for no unmap notice, which a window destroyed under
// the program may never send (one destroyed with a parent never does).
void BeforeSdlDestroys(SDL_Window* window);

} // namespace os::x11
