#include "os/x11/Target.h"

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace os::x11 {

namespace {

int NoteError(::Display*, XErrorEvent*) { return 0; }

} // namespace

bool GetTarget(SDL_Window* window, Target* out) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out->display = info.info.x11.display;
    out->window = info.info.x11.window;
    out->root = DefaultRootWindow(out->display);
    return true;
}

ErrorTrap::ErrorTrap(::Display* display) : display_(display) {
    XSync(display_, False);
    old_ = XSetErrorHandler(NoteError);
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(old_);
}

} // namespace os::x11

#endif
