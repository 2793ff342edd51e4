// The pointer, asked of the server (os/x11/X11.h).
#include <X11/extensions/XI2.h>

#include "os/x11/Target.h"
#include "os/x11/X11.h"

namespace os::x11 {

namespace {

// The cursor's place relative to `window`: none only when the pointer is on
// another screen of the display.
std::optional<Point> QueryPointer(::Display* display, ::Window window, bool onRoot) {
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
        return std::nullopt;
    return onRoot ? Point{rootX, rootY} : Point{windowX, windowY};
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

std::optional<Point> PointerOnWindow(SDL_Window* window) {
    const std::optional<Target> t = GetTarget(window);
    if (!t) return std::nullopt;
    return QueryPointer(t->display, t->window, false);
}

std::optional<Point> PointerOnScreen() {
    const std::optional<Target> t = GetTarget(SDL_GetKeyboardFocus());
    if (!t) return std::nullopt;
    return QueryPointer(t->display, t->root, true);
}

std::optional<Point> CursorMovedTo(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // Only XInput 2's reports: with them SDL's relative mode reads raw steps and passes these over.
    // Without them SDL makes its steps of the core reports, warping the cursor to the window's middle.
    // Those reports, its warps among them, are no motion of their own.
    const XGenericEventCookie& cookie = event.syswm.msg->msg.x11.event.xcookie;
    if (cookie.type != GenericEvent || cookie.evtype != XI_Motion || !SDL_GetRelativeMouseMode()) return std::nullopt;
    ::Display* display = cookie.display;
    if (!display || cookie.extension != InputOpcode(display)) return std::nullopt;
    // The event's own data is gone by now (SDL frees it once seen).
    // The server says where the cursor is.
    return QueryPointer(display, DefaultRootWindow(display), true);
}

} // namespace os::x11
