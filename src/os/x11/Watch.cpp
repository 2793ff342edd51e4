// The watch on the server and whether a window is gone (os/x11/X11.h).
#include <cstring>

#include "os/x11/ErrorHandler.h"
#include "os/x11/Target.h"
#include "os/x11/Watch.h"
#include "os/x11/X11.h"

namespace os::x11 {

namespace {

// The program's window, and the X window it stands on now.
// SDL replaces that one by one of its own to give a renderer the window it needs.
// The old one's destruction is then no loss of the program's.
SDL_Window* gSdlWindow = nullptr;
::Window gWindow = 0;
// An OpenGL frame was shown since the server was last asked.
bool gSwapped = true;
bool gWatching = false;

// The X window of an SDL window, when the watch is on.
std::optional<Target> WatchedTarget(SDL_Window* window) {
    if (!gWatching) return std::nullopt;
    const std::optional<Target> target = GetTarget(window);
    if (!target || target->window == 0) return std::nullopt;
    return target;
}

// Whether the X window is still there, from the server itself.
// The error handler notes one gone.
bool StillThere(const Target& t) {
    Errors().Probe(t.window);
    XWindowAttributes attributes;
    const bool there = XGetWindowAttributes(t.display, t.window, &attributes) != 0;
    Errors().Probe(0);
    if (!there) Errors().Lost(t.window);
    return there;
}

// Nothing more is asked of a window known gone.
bool AskServerIfGone(const Target& t) { return t.window == Errors().LostWindow() || !StillThere(t); }

// The notice SDL takes as its window unmapped, and waits for when it hides it.
void QueueUnmapNotice(const Target& t) {
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.send_event = True;
    unmap.xunmap.display = t.display;
    unmap.xunmap.event = t.window;
    unmap.xunmap.window = t.window;
    XPutBackEvent(t.display, &unmap);
}

} // namespace

void InstallWatch() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (gWatching || !driver || std::strcmp(driver, "x11") != 0) return;
    gWatching = true;
    InstallWatchHandlers();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WatchWindow(SDL_Window* window) {
    gSdlWindow = window;
    const std::optional<Target> target = GetTarget(window);
    gWindow = target ? target->window : 0;
    Errors().Watch(gWindow);
}

bool NoteDestroyNotice(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return false;
    // The X window the program's window stands on now, not the one it was made on.
    WatchWindow(gSdlWindow);
    if (gWindow == 0 || x.xdestroywindow.window != gWindow) return false;
    Errors().Lost(gWindow);
    return true;
}

bool IsKnownGone(SDL_Window* window) {
    const std::optional<Target> target = WatchedTarget(window);
    return target && target->window == Errors().LostWindow();
}

bool AskIfGone(SDL_Window* window) {
    const std::optional<Target> target = WatchedTarget(window);
    return target && AskServerIfGone(*target);
}

void NoteSwap() { gSwapped = true; }

bool AskIfGoneAfterSwap(SDL_Window* window) {
    if (!gSwapped) return IsKnownGone(window);
    gSwapped = false;
    return AskIfGone(window);
}

void BeforeSdlDestroys(SDL_Window* window) {
    const std::optional<Target> target = WatchedTarget(window);
    if (!target || !AskServerIfGone(*target)) return;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
    // SDL handles the notice as its own: the window is hidden for it, its destroy hides nothing.
    // Should it not take it so, a second notice is there for its hide's wait to find at once.
    QueueUnmapNotice(*target);
    SDL_PumpEvents();
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) QueueUnmapNotice(*target);
}

} // namespace os::x11
