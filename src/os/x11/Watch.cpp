#include "os/x11/Watch.h"

#include "os/x11/ErrorFilter.h"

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
// The errors about it, about the one asked after now and about the one
// found gone last belong to the close, which still makes requests on it
// until it is done; any other error goes on.
ErrorFilter gErrors;
// An OpenGL frame was shown since the server was last asked.
bool gFrameShown = true;
bool gWatching = false;
// The connection that holds the server now, for HoldForDrawing (null: none).
Display* gHolding = nullptr;
XErrorHandler gPrevious = nullptr;

int OnError(Display* display, XErrorEvent* error) {
    if (gErrors.PassOver(error->resourceid, error->error_code)) return 0;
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
    gErrors.Watch(gWindow);
}

bool IsWindowDestroyed(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return false;
    // The X window the program's window stands on now, not the one it
    // stood on when it was made.
    SetWindow(gSdlWindow);
    if (gWindow == 0 || x.xdestroywindow.window != gWindow) return false;
    gErrors.Lost(gWindow);
    return true;
}

namespace {

// Whether the X window is still there, from the server itself; a window
// gone is noted by the error handler.
bool StillThere(Display* display, ::Window window) {
    gErrors.Probe(window);
    XWindowAttributes attributes;
    const bool there = XGetWindowAttributes(display, window, &attributes) != 0;
    gErrors.Probe(0);
    if (!there) gErrors.Lost(window);
    return there;
}

// The notice SDL takes as its window unmapped, and waits for when it hides it.
void QueueUnmapNotice(Display* display, ::Window window) {
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.send_event = True;
    unmap.xunmap.display = display;
    unmap.xunmap.event = window;
    unmap.xunmap.window = window;
    XPutBackEvent(display, &unmap);
}

// The X display and window of an SDL window, when it is one we watch.
bool XWindowOf(SDL_Window* window, Display** display, ::Window* xwindow) {
    if (!gWatching || !window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.window == 0)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

} // namespace

bool IsGone(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    return XWindowOf(window, &display, &xwindow) && xwindow == gErrors.LostWindow();
}

bool CheckGone(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return false;
    // Nothing more is asked of a window known gone.
    return xwindow == gErrors.LostWindow() || !StillThere(display, xwindow);
}

bool HoldForDrawing(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return true;
    if (xwindow == gErrors.LostWindow()) return false;
    // The grab goes out before the ask, on the same connection the library
    // draws through: from the answer on, the window stays.
    XGrabServer(display);
    gHolding = display;
    if (StillThere(display, xwindow)) return true;
    ReleaseHold();
    return false;
}

void ReleaseHold() {
    if (!gHolding) return;
    XUngrabServer(gHolding);
    XFlush(gHolding);
    gHolding = nullptr;
}

void FrameShown() { gFrameShown = true; }

bool GoneBeforeDrawing(SDL_Window* window) {
    if (!gFrameShown) return IsGone(window);
    gFrameShown = false;
    return CheckGone(window);
}

void BeforeDestroy(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow) || !CheckGone(window)) return;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
    // SDL handles the notice as its own: the window is hidden for it, and
    // its destroy hides nothing. Should it not take it so, a second notice
    // is there for its hide's wait to find at once.
    QueueUnmapNotice(display, xwindow);
    SDL_PumpEvents();
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) QueueUnmapNotice(display, xwindow);
}

#else

void Watch() {}
void SetWindow(SDL_Window*) {}
bool IsWindowDestroyed(const SDL_Event&) { return false; }
bool IsGone(SDL_Window*) { return false; }
bool CheckGone(SDL_Window*) { return false; }
bool HoldForDrawing(SDL_Window*) { return true; }
void ReleaseHold() {}
void FrameShown() {}
bool GoneBeforeDrawing(SDL_Window*) { return false; }
void BeforeDestroy(SDL_Window*) {}

#endif

} // namespace os::x11
