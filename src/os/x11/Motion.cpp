#include "os/x11/Motion.h"

#include <SDL.h>

#include "os/EventSource.h"

#ifdef ZOR_HAVE_X11
#include <SDL_syswm.h>
#include <X11/extensions/XI2.h>
#endif

namespace os::x11 {

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The cursor's place on the display's screen of the pointer.
bool QueryPointer(::Display* display, int& x, int& y) {
    ::Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // False only when the pointer is on another screen of the display.
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons) != 0;
}

// The XInput extension's major opcode on the display (0: none); one
// display in the program, asked once.
int InputOpcode(::Display* display) {
    static ::Display* asked = nullptr;
    static int opcode = 0;
    if (display != asked) {
        asked = display;
        int event = 0, error = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) opcode = 0;
    }
    return opcode;
}

} // namespace

bool PointerMoved(const SDL_Event& event, SDL_Event& position) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    // Only XInput 2's reports: with them SDL's relative mode reads the raw
    // steps and passes these over. Without them it makes its steps of the
    // core reports itself, warping the cursor back to the window's middle:
    // those reports, its warps among them, are no motion of their own.
    const XGenericEventCookie& cookie = event.syswm.msg->msg.x11.event.xcookie;
    if (cookie.type != GenericEvent || cookie.evtype != XI_Motion || !SDL_GetRelativeMouseMode()) return false;
    ::Display* display = cookie.display;
    if (!display || cookie.extension != InputOpcode(display)) return false;
    // The event's own data is gone by now (SDL frees it once it has seen
    // it): the server says where the cursor is.
    int x = 0, y = 0;
    if (!QueryPointer(display, x, y)) return false;
    position = PointerPositionEvent(x, y);
    return true;
}

bool PointerOnScreen(int& x, int& y) {
    SDL_Window* window = SDL_GetKeyboardFocus();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    return QueryPointer(info.info.x11.display, x, y);
}

#else

bool PointerMoved(const SDL_Event&, SDL_Event&) { return false; }
bool PointerOnScreen(int&, int&) { return false; }

#endif

} // namespace os::x11
