#include "os/x11/Pointer.h"

#include <SDL.h>

#ifdef ZOR_HAVE_X11
#include <SDL_syswm.h>
#endif

namespace os::x11 {

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

bool PointerOnWindow(SDL_Window* window, int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // False only when the pointer is on another screen of the display.
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &buttons))
        return false;
    x = windowX;
    y = windowY;
    return true;
}

#else

bool PointerOnWindow(SDL_Window*, int&, int&) { return false; }

#endif

} // namespace os::x11
