// The size of a drawable as the libraries in the process ask it, whole even
// when the drawable is gone.
// Another client may destroy the program's window at any moment, between the
// program's last look at it and the first drawing of a frame among them.
// The GL library's software rasteriser then asks the window's size, keeps
// whatever its own uninitialised fields hold when the request fails, and its
// threads draw a picture of that size out of their buffers.
// A failed request here answers the smallest window there is (1x1 at 0, 0):
// the library draws one pixel, its picture put to the gone window fails
// quietly (the error rule passes over errors about the program's window).
// The program's own callers look at the status, which stays the library's.
// The definition stands before the display library's for every library
// loaded (the program exports it); it goes on to the display library's own.
#include <dlfcn.h>

#include <X11/Xlib.h>

namespace {

using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                               unsigned int*);

} // namespace

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
                               unsigned int* height, unsigned int* border, unsigned int* depth) {
    static const auto next = reinterpret_cast<GetGeometry>(dlsym(RTLD_NEXT, "XGetGeometry"));
    if (next && next(display, drawable, root, x, y, width, height, border, depth)) return True;
    *root = None;
    *x = *y = 0;
    *width = *height = 1;
    *border = 0;
    *depth = 0;
    return False;
}
