// Where a window stands and how large it is, from the server (os/x11/X11.h).
#include "os/x11/ErrorHandler.h"
#include "os/x11/Target.h"
#include "os/x11/X11.h"

namespace os::x11 {

namespace {

// How long a window manager may take to move a window as asked.
// A move it refuses must not hold the program.
constexpr int kMoveWaitMs = 250;
constexpr int kMovePollMs = 5;

std::optional<Point> OriginOf(const Target& t) {
    ::Window child = 0;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(t.display, t.window, t.root, 0, 0, &x, &y, &child)) return std::nullopt;
    return Point{x, y};
}

// The window's ancestor just below the root.
// That is the manager's frame when it put the window into one, else the window.
::Window TopLevel(const Target& t) {
    ::Window at = t.window;
    for (int depth = 0; depth < 16; ++depth) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(t.display, at, &root, &parent, &children, &count)) return t.window;
        if (children) XFree(children);
        if (parent == 0 || parent == root) return at;
        at = parent;
    }
    return t.window;
}

// None when a read failed, or the frame does not hold the window whole.
// (A manager moves and sizes the frame about on its own, from or to an icon.)
std::optional<FrameExtents> ExtentsOf(const Target& t) {
    const ::Window top = TopLevel(t);
    if (top == t.window) return FrameExtents{};
    ::Window root = 0;
    int fx = 0, fy = 0, ix = 0, iy = 0;
    unsigned int fw = 0, fh = 0, fb = 0, cw = 0, ch = 0, cb = 0, depth = 0;
    if (!XGetGeometry(t.display, top, &root, &fx, &fy, &fw, &fh, &fb, &depth) ||
        !XGetGeometry(t.display, t.window, &root, &ix, &iy, &cw, &ch, &cb, &depth))
        return std::nullopt;
    const std::optional<Point> client = OriginOf(t);
    if (!client) return std::nullopt;
    // The frame's outer corner, border included, against the client area's.
    const int outerW = int(fw + 2 * fb), outerH = int(fh + 2 * fb);
    FrameExtents e;
    e.left = client->x - fx;
    e.top = client->y - fy;
    e.right = fx + outerW - (client->x + int(cw));
    e.bottom = fy + outerH - (client->y + int(ch));
    if (e.left < 0 || e.top < 0 || e.right < 0 || e.bottom < 0) return std::nullopt;
    return e;
}

} // namespace

std::optional<Point> ClientOrigin(SDL_Window* window) {
    const std::optional<Target> t = GetTarget(window);
    if (!t) return std::nullopt;
    ErrorTrap trap(t->display);
    return OriginOf(*t);
}

std::optional<FrameExtents> FrameAround(SDL_Window* window) {
    const std::optional<Target> t = GetTarget(window);
    if (!t) return std::nullopt;
    ErrorTrap trap(t->display);
    return ExtentsOf(*t);
}

bool MoveClientTo(SDL_Window* window, int x, int y) {
    const std::optional<Target> t = GetTarget(window);
    if (!t) return false;
    ErrorTrap trap(t->display);
    // A manager takes the position asked of a window it framed for its frame's corner.
    // The frame goes there, and the client area inside it.
    const FrameExtents e = ExtentsOf(*t).value_or(FrameExtents{});
    XMoveWindow(t->display, t->window, x - e.left, y - e.top);
    XSync(t->display, False);
    for (int waited = 0; waited < kMoveWaitMs; waited += kMovePollMs) {
        const std::optional<Point> now = OriginOf(*t);
        if (!now || (now->x == x && now->y == y)) break;
        SDL_Delay(kMovePollMs);
    }
    return true;
}

std::optional<WindowSize> DrawableSize(SDL_Window* window) {
    const std::optional<Target> t = GetTarget(window);
    if (!t) return std::nullopt;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(t->display, t->window, &root, &x, &y, &w, &h, &border, &depth)) return std::nullopt;
    return WindowSize{int32_t(w), int32_t(h)};
}

} // namespace os::x11
