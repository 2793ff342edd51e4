// The X window beneath an SDL window, for the requests SDL does not make
// (or makes on what it believed some time ago), and a trap that keeps the
// error of such a request from ending the program. Only under X11.
#pragma once
#if defined(ZOR_HAVE_X11)
#include <SDL.h>
#include <SDL_syswm.h>
#endif

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace os::x11 {

struct Target {
    ::Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;
};

// False when the window is none or not on X11.
bool GetTarget(SDL_Window* window, Target* out);

// While it lives, a failing request (a window another client destroyed
// between two requests) is only noted; the handler before it comes back.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    ::Display* display_;
    XErrorHandler old_;
};

} // namespace os::x11

#endif
