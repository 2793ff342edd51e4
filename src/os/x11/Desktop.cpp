// The desktop as the server has it now (os/x11/X11.h).
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

#include "os/x11/ErrorHandler.h"
#include "os/x11/Target.h"
#include "os/x11/X11.h"

namespace os::x11 {

namespace {

// Clips a to b, with right and bottom exclusive: a screen 0,0,1920,1080 and a work area
// 0,30,1920,1080 give 0,30,1920,1080, while a work area wholly off the screen gives back a
// unchanged.
DisplayRect Intersect(const DisplayRect& a, const DisplayRect& b) {
    DisplayRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return a;
    return r;
}

// Up to `max` values of a 32-bit property of type `type`.
std::vector<long> ReadLongs(::Display* display, ::Window window, const char* name, Atom type, size_t max) {
    // With only_if_exists set, a property name the server never interned has no atom, so there is
    // nothing to read.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return {};
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so max values are asked for; a property of another type or
    // format leaves the vector empty.
    if (XGetWindowProperty(display, window, atom, 0, long(max), False, type, &actual, &format, &count, &after, &data) !=
        Success)
        return {};
    std::vector<long> values;
    if (data && actual == type && format == 32) {
        const long* read = reinterpret_cast<const long*>(data);
        // Xlib hands format-32 data as an array of long, even where long is wider than 32 bits.
        values.assign(read, read + std::min<size_t>(count, max));
    }
    if (data) XFree(data);
    return values;
}

} // namespace

std::optional<DisplayArea> ScreenArea(SDL_Window* window) {
    // With several displays the root window spans them all, so its size is no one display's
    // bounds.
    if (SDL_GetNumVideoDisplays() != 1) return std::nullopt;
    const std::optional<Target> x = GetTarget(window);
    if (!x) return std::nullopt;
    ::Window root = 0;
    int rx = 0, ry = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(x->display, x->root, &root, &rx, &ry, &w, &h, &border, &depth) || w == 0 || h == 0)
        return std::nullopt;
    DisplayArea area;
    area.bounds = {0, 0, int32_t(w), int32_t(h)};
    area.workArea = area.bounds;
    // The window manager's work area of the current desktop, if it keeps one.
    const std::vector<long> desktop = ReadLongs(x->display, x->root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1);
    // A missing current-desktop property falls back to desktop 0.
    const long current = desktop.size() == 1 ? desktop[0] : 0;
    constexpr size_t kMaxDesktops = 32;
    const std::vector<long> areas = ReadLongs(x->display, x->root, "_NET_WORKAREA", XA_CARDINAL, 4 * kMaxDesktops);
    const size_t n = areas.size();
    // Each desktop has four values: desktop 2 with 12 values starts at 8, while desktop 5 with 12
    // values lies past the end and desktop 0's values are used instead.
    const size_t at = current >= 0 && size_t(current) * 4 + 4 <= n ? size_t(current) * 4 : 0;
    // The values are x, y, width and height, turned into edges and clipped to the screen; a zero
    // width or height keeps the whole screen.
    if (n >= at + 4 && areas[at + 2] > 0 && areas[at + 3] > 0)
        area.workArea =
                Intersect(area.bounds, {int32_t(areas[at]), int32_t(areas[at + 1]), int32_t(areas[at] + areas[at + 2]),
                                        int32_t(areas[at + 1] + areas[at + 3])});
    return area;
}

bool Covers(SDL_Window* window, const DisplayRect& bounds) {
    const std::optional<Target> x = GetTarget(window);
    // Without an X target, and when a query below fails, the window counts as covering.
    if (!x) return true;
    ErrorTrap trap(x->display);
    ::Window root = 0, child = 0;
    int gx = 0, gy = 0, left = 0, top = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(x->display, x->window, &root, &gx, &gy, &w, &h, &border, &depth) ||
        !XTranslateCoordinates(x->display, x->window, x->root, 0, 0, &left, &top, &child))
        return true;
    // Exactly: a window larger than the screen (one that shrank since) does not cover it either.
    return left == bounds.left && top == bounds.top && left + int(w) == bounds.right && top + int(h) == bounds.bottom;
}

bool IsShownOnScreen(SDL_Window* window) {
    const std::optional<Target> x = GetTarget(window);
    if (!x) return false;
    ErrorTrap trap(x->display);
    XWindowAttributes attributes{};
    // Viewable needs the window and all its ancestors mapped; a failed query gives false.
    return XGetWindowAttributes(x->display, x->window, &attributes) && attributes.map_state == IsViewable;
}

bool HasWindowManager(SDL_Window* window) {
    const std::optional<Target> x = GetTarget(window);
    if (!x) return true;
    // A running manager names a window of its own on the root, which names itself the same way.
    // A name left by one that ended does not.
    ErrorTrap trap(x->display);
    const std::vector<long> check = ReadLongs(x->display, x->root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    // A missing property, one of another type, or a zero window means no manager.
    if (check.size() != 1 || check[0] == 0) return false;
    const std::vector<long> self = ReadLongs(x->display, ::Window(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    return self.size() == 1 && self[0] == check[0];
}

void MapByHand(SDL_Window* window) {
    const std::optional<Target> x = GetTarget(window);
    if (!x) return;
    ErrorTrap trap(x->display);
    // Errors, such as the window being gone, are passed over by the trap.
    XMapRaised(x->display, x->window);
}

bool PlaceByHand(SDL_Window* window, const DisplayRect& rect) {
    const std::optional<Target> x = GetTarget(window);
    // An empty or inverted rectangle is refused, since its width or height would wrap as unsigned.
    if (!x || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    ErrorTrap trap(x->display);
    XMoveResizeWindow(x->display, x->window, rect.left, rect.top, unsigned(rect.right - rect.left),
                      unsigned(rect.bottom - rect.top));
    XRaiseWindow(x->display, x->window);
    return true;
}

} // namespace os::x11
