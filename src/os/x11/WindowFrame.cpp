#include "os/x11/WindowFrame.h"

#include <SDL.h>

#include "os/x11/Target.h"

namespace os {

#if defined(ZOR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// How long a window manager may take to move a window as asked: a move it
// refuses must not hold the program.
constexpr int kMoveWaitMs = 250;
constexpr int kMovePollMs = 5;

bool ClientOrigin(const x11::Target& t, int* x, int* y) {
    ::Window child = 0;
    return XTranslateCoordinates(t.display, t.window, t.root, 0, 0, x, y, &child) != 0;
}

// The window's ancestor just below the root: the manager's frame when it
// put the window into one, else the window itself.
::Window TopLevel(const x11::Target& t) {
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

// False (extents 0) when the frame does not hold the window whole: a read
// that failed, or a manager that moves and sizes the frame about on its own
// (from or to an icon), the window in it standing nowhere yet.
bool Extents(const x11::Target& t, FrameExtents* out) {
    *out = {};
    const ::Window top = TopLevel(t);
    if (top == t.window) return true;
    ::Window root = 0;
    int fx = 0, fy = 0, cx = 0, cy = 0, ix = 0, iy = 0;
    unsigned int fw = 0, fh = 0, fb = 0, cw = 0, ch = 0, cb = 0, depth = 0;
    if (!XGetGeometry(t.display, top, &root, &fx, &fy, &fw, &fh, &fb, &depth) ||
        !XGetGeometry(t.display, t.window, &root, &ix, &iy, &cw, &ch, &cb, &depth) || !ClientOrigin(t, &cx, &cy))
        return false;
    // The frame's outer corner, border included, against the client area's.
    const int outerW = int(fw + 2 * fb), outerH = int(fh + 2 * fb);
    FrameExtents e;
    e.left = cx - fx;
    e.top = cy - fy;
    e.right = fx + outerW - (cx + int(cw));
    e.bottom = fy + outerH - (cy + int(ch));
    if (e.left < 0 || e.top < 0 || e.right < 0 || e.bottom < 0) return false;
    *out = e;
    return true;
}

} // namespace

bool ReadClientOrigin(SDL_Window* window, int* x, int* y) {
    x11::Target t;
    if (!x11::GetTarget(window, &t)) return false;
    x11::ErrorTrap trap(t.display);
    return ClientOrigin(t, x, y);
}

bool ReadFrameExtents(SDL_Window* window, FrameExtents* extents) {
    x11::Target t;
    if (!x11::GetTarget(window, &t)) return false;
    x11::ErrorTrap trap(t.display);
    return Extents(t, extents);
}

bool MoveClientTo(SDL_Window* window, int x, int y) {
    x11::Target t;
    if (!x11::GetTarget(window, &t)) return false;
    x11::ErrorTrap trap(t.display);
    // A manager takes the position asked of a window it framed for its
    // frame's corner: the frame goes there and the client area inside it.
    FrameExtents e;
    Extents(t, &e);
    XMoveWindow(t.display, t.window, x - e.left, y - e.top);
    XSync(t.display, False);
    int nowX = 0, nowY = 0;
    for (int waited = 0; waited < kMoveWaitMs; waited += kMovePollMs) {
        if (!ClientOrigin(t, &nowX, &nowY) || (nowX == x && nowY == y)) break;
        SDL_Delay(kMovePollMs);
    }
    return true;
}

#else

bool ReadClientOrigin(SDL_Window*, int*, int*) { return false; }
bool ReadFrameExtents(SDL_Window*, FrameExtents*) { return false; }
bool MoveClientTo(SDL_Window*, int, int) { return false; }

#endif

} // namespace os
