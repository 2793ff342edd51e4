#include "os/sdl/DrawableSize.h"

#include <SDL.h>

#ifdef ZOR_HAVE_X11
#include <SDL_syswm.h>
#endif

namespace os {

namespace {

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
bool AskX11(SDL_Window* window, WindowSize* size) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth))
        return false;
    size->width = int32_t(w);
    size->height = int32_t(h);
    return true;
}
#else
bool AskX11(SDL_Window*, WindowSize*) { return false; }
#endif

} // namespace

WindowSize RealDrawableSize(SDL_Window* window) {
    WindowSize size;
    if (!window) return size;
    if (AskX11(window, &size)) return size;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    size.width = w;
    size.height = h;
    return size;
}

} // namespace os
