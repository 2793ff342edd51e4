#include "os/sdl/SdlDesktop.h"

#include <algorithm>

#include <SDL.h>

#ifdef ZOR_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif

#include "os/x11/Target.h"

namespace os {

namespace {

DisplayRect Intersect(const DisplayRect& a, const DisplayRect& b) {
    DisplayRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return a;
    return r;
}

int DisplayIndex(SDL_Window* window) {
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return index < 0 ? 0 : index;
}

// What SDL has: the sizes it found when video started.
DisplayArea SdlDisplayArea(int index) {
    SDL_Rect bounds{0, 0, int(kFirstFrame.width), int(kFirstFrame.height)};
    SDL_GetDisplayBounds(index, &bounds);
    SDL_Rect usable = bounds;
    SDL_GetDisplayUsableBounds(index, &usable);
    return {{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h},
            {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}};
}

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

using x11::ErrorTrap;

// Up to `max` values of a 32-bit property of type `type`; the count read.
size_t ReadLongs(::Display* display, ::Window window, const char* name, Atom type, long* out, size_t max) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return 0;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, long(max), False, type, &actual, &format, &count, &after, &data) !=
        Success)
        return 0;
    size_t n = 0;
    if (data && actual == type && format == 32) {
        n = std::min<size_t>(count, max);
        std::copy_n(reinterpret_cast<const long*>(data), n, out);
    }
    if (data) XFree(data);
    return n;
}

// The screen as the X server has it now; false when SDL knows more than one
// display (the root then spans them all, and SDL's figures are used).
bool ReadX11Area(SDL_Window* window, DisplayArea* area) {
    x11::Target x;
    if (SDL_GetNumVideoDisplays() != 1 || !x11::GetTarget(window, &x)) return false;
    ::Window root = 0;
    int rx = 0, ry = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(x.display, x.root, &root, &rx, &ry, &w, &h, &border, &depth) || w == 0 || h == 0) return false;
    area->bounds = {0, 0, int32_t(w), int32_t(h)};
    area->workArea = area->bounds;
    // The window manager's work area of the current desktop, if it keeps one.
    long current = 0;
    if (ReadLongs(x.display, x.root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, &current, 1) != 1) current = 0;
    constexpr size_t kMaxDesktops = 32;
    long areas[4 * kMaxDesktops] = {};
    const size_t n = ReadLongs(x.display, x.root, "_NET_WORKAREA", XA_CARDINAL, areas, 4 * kMaxDesktops);
    const size_t at = current >= 0 && size_t(current) * 4 + 4 <= n ? size_t(current) * 4 : 0;
    if (n >= at + 4 && areas[at + 2] > 0 && areas[at + 3] > 0)
        area->workArea =
                Intersect(area->bounds, {int32_t(areas[at]), int32_t(areas[at + 1]), int32_t(areas[at] + areas[at + 2]),
                                         int32_t(areas[at + 1] + areas[at + 3])});
    return true;
}

#else

bool ReadX11Area(SDL_Window*, DisplayArea*) { return false; }

#endif

} // namespace

DisplayArea ReadDisplayArea(SDL_Window* window) {
    DisplayArea area{};
    if (ReadX11Area(window, &area)) return area;
    return SdlDisplayArea(DisplayIndex(window));
}

DesktopInfo ReadSdlDesktop(SDL_Window* window) {
    const DisplayArea area = ReadDisplayArea(window);
    SDL_DisplayMode mode{};
    const int rate = SDL_GetDesktopDisplayMode(DisplayIndex(window), &mode) == 0 ? mode.refresh_rate : 0;
    return {area.bounds.right - area.bounds.left, area.bounds.bottom - area.bounds.top, 16, area.workArea,
            uint32_t(rate > 0 ? rate : 60)};
}

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

bool CoversDisplay(SDL_Window* window) {
    x11::Target x;
    if (!x11::GetTarget(window, &x)) return true;
    const DisplayRect bounds = ReadDisplayArea(window).bounds;
    ErrorTrap trap(x.display);
    ::Window root = 0, child = 0;
    int gx = 0, gy = 0, left = 0, top = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(x.display, x.window, &root, &gx, &gy, &w, &h, &border, &depth) ||
        !XTranslateCoordinates(x.display, x.window, x.root, 0, 0, &left, &top, &child))
        return true;
    // Exactly: a window left as large as a screen that has shrunk since
    // covers it no more than one that is too small.
    return left == bounds.left && top == bounds.top && left + int(w) == bounds.right && top + int(h) == bounds.bottom;
}

bool IsShownOnScreen(SDL_Window* window) {
    x11::Target x;
    if (!x11::GetTarget(window, &x)) return false;
    ErrorTrap trap(x.display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x.display, x.window, &attributes) && attributes.map_state == IsViewable;
}

bool HasWindowManager(SDL_Window* window) {
    x11::Target x;
    if (!x11::GetTarget(window, &x)) return true;
    // A running manager names a window of its own on the root, which names
    // itself the same way; a name left by one that ended does not.
    ErrorTrap trap(x.display);
    long check = 0, self = 0;
    if (ReadLongs(x.display, x.root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) != 1 || check == 0) return false;
    return ReadLongs(x.display, ::Window(check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &self, 1) == 1 && self == check;
}

void MapByHand(SDL_Window* window) {
    x11::Target x;
    if (!x11::GetTarget(window, &x)) return;
    ErrorTrap trap(x.display);
    XMapRaised(x.display, x.window);
}

bool PlaceWindowByHand(SDL_Window* window, const DisplayRect& rect) {
    x11::Target x;
    if (!x11::GetTarget(window, &x) || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    ErrorTrap trap(x.display);
    XMoveResizeWindow(x.display, x.window, rect.left, rect.top, unsigned(rect.right - rect.left),
                      unsigned(rect.bottom - rect.top));
    XRaiseWindow(x.display, x.window);
    return true;
}

#else

bool CoversDisplay(SDL_Window*) { return true; }
bool IsShownOnScreen(SDL_Window*) { return false; }
bool HasWindowManager(SDL_Window*) { return true; }
void MapByHand(SDL_Window*) {}
bool PlaceWindowByHand(SDL_Window*, const DisplayRect&) { return false; }

#endif

} // namespace os
