/*
 * Shrinks the screen by 32 x 24 pixels per step around the centre; the top and bottom bands span
 * the full width, the side bands only the port's height.
 */
#include "sim/ViewLayout.h"

#include <algorithm>

#include "gfx2d/Surface.h"

ViewLayout ComputeViewLayout(int32_t w, int32_t h, int32_t bitsPerPixel, int32_t step) {
    ViewLayout v;
    int32_t n = std::max(step, 0);
    // The caps keep at least one pixel: 640 x 480 at step 3 gives a 544 x 408 port at (48, 36); a
    // step of 25 is lowered to 19.
    n = std::min({n, (w - 1) / 32, (h - 1) / 24});
    n = std::max(n, 0);
    v.width = w - 32 * n;
    v.height = h - 24 * n;
    v.x = 16 * n;
    v.y = 12 * n;
    v.xBytes = v.x * BytesPerPixel(bitsPerPixel);
    v.bands[0] = {0, 0, w, v.y};
    v.bands[1] = {0, v.y + v.height, w, v.y};
    v.bands[2] = {0, v.y, v.x, v.height};
    v.bands[3] = {v.x + v.width, v.y, v.x, v.height};
    return v;
}
