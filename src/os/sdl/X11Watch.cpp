#include "os/sdl/X11Watch.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>

#ifdef ZOR_HAVE_X11
#include <SDL_syswm.h>
#endif

namespace os::x11 {

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The handlers are called by the display library with no context of ours.
// The program's window, and the X window it stands on now: SDL replaces
// that one by a new one of its own (to give a renderer the window it
// needs), and the old one's destruction is no loss of the program's.
SDL_Window* gSdlWindow = nullptr;
::Window gWindow = 0;
// The window was destroyed: every later error belongs to the close, which
// still makes requests on it (and on what hangs on it) until it is done.
bool gWindowLost = false;
bool gWatching = false;
XErrorHandler gPrevious = nullptr;

int OnError(Display* display, XErrorEvent* error) {
    const bool aboutWindow = gWindow != 0 && error->resourceid == gWindow;
    if (aboutWindow && (error->error_code == BadWindow || error->error_code == BadDrawable)) gWindowLost = true;
    if (aboutWindow || gWindowLost) return 0;
    return gPrevious ? gPrevious(display, error) : 0;
}

int OnConnectionLost(Display*) {
    static const char kLine[] = "The connection to the X server is lost: the program ends.\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(1);
}

} // namespace

void Watch() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (gWatching || !driver || std::strcmp(driver, "x11") != 0) return;
    gWatching = true;
    gPrevious = XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SetWindow(SDL_Window* window) {
    gSdlWindow = window;
    gWindow = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) gWindow = info.info.x11.window;
}

bool IsWindowDestroyed(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return false;
    // The X window the program's window stands on now, not the one it
    // stood on when it was made.
    SetWindow(gSdlWindow);
    if (gWindow == 0 || x.xdestroywindow.window != gWindow) return false;
    gWindowLost = true;
    return true;
}

#else

void Watch() {}
void SetWindow(SDL_Window*) {}
bool IsWindowDestroyed(const SDL_Event&) { return false; }

#endif

} // namespace os::x11
