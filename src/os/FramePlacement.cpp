/*
 * Works out where a frame sits, letterboxed, inside a drawable, and converts points between frame
 * and drawable pixels. Both conversions use the same 64-bit floor-rounded scaling, so they round
 * the same way. Fit picks the limiting side and centres the scaled area. ToFrame and ToDrawable
 * use that area, and Filter picks sharp or smoothed sampling depending on whether the area is a
 * whole multiple of the frame.
 */
#include "os/FramePlacement.h"

namespace os {

namespace {

// a × b / c rounded towards minus infinity, in 64 bits (c > 0).
int32_t ScaleFloor(int64_t a, int64_t b, int64_t c) {
    // The product is taken in 64 bits so that a coordinate times a size cannot overflow. C++
    // division truncates toward zero, so a negative product with a remainder is stepped down by
    // one. Example: -7×1/2 gives q=-3 and remainder -1, so the result is -4.
    const int64_t p = a * b;
    const int64_t q = p / c;
    return int32_t(p % c != 0 && p < 0 ? q - 1 : q);
}

} // namespace

FramePlacement FramePlacement::Fit(int32_t frameWidth, int32_t frameHeight, int32_t drawableWidth,
                                   int32_t drawableHeight) {
    FramePlacement p;
    p.frameWidth = frameWidth;
    p.frameHeight = frameHeight;
    // A non-positive size leaves area all zeros, so Empty() is true and both conversions pass
    // coordinates through unchanged.
    if (frameWidth <= 0 || frameHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return p;
    // Example: a 640×480 frame in 1920×1080 gives 1920×480=921600 > 1080×640=691200, so height
    // limits. Then w = 1080×640/480 = 1440 and the area spans x 240..1680, y 0..1080.
    int32_t w = drawableWidth, h = drawableHeight;
    // Width over height compared without division: the side that limits wins.
    if (int64_t(drawableWidth) * frameHeight <= int64_t(drawableHeight) * frameWidth)
        h = ScaleFloor(drawableWidth, frameHeight, frameWidth);
    else
        w = ScaleFloor(drawableHeight, frameWidth, frameHeight);
    // Halving rounds down, so an odd leftover pixel goes to the right or bottom bar.
    p.area.left = (drawableWidth - w) / 2;
    p.area.top = (drawableHeight - h) / 2;
    p.area.right = p.area.left + w;
    p.area.bottom = p.area.top + h;
    return p;
}

// Points left of or above the area give negative offsets, and floor rounding keeps them below zero
// rather than truncating them into frame pixel 0.
void FramePlacement::ToFrame(int32_t x, int32_t y, int32_t* frameX, int32_t* frameY) const {
    if (Empty()) {
        *frameX = x;
        *frameY = y;
        return;
    }
    *frameX = ScaleFloor(int64_t(x) - area.left, frameWidth, area.right - area.left);
    *frameY = ScaleFloor(int64_t(y) - area.top, frameHeight, area.bottom - area.top);
}

void FramePlacement::ToDrawable(int32_t frameX, int32_t frameY, int32_t* x, int32_t* y) const {
    if (Empty()) {
        *x = frameX;
        *y = frameY;
        return;
    }
    *x = area.left + ScaleFloor(frameX, area.right - area.left, frameWidth);
    *y = area.top + ScaleFloor(frameY, area.bottom - area.top, frameHeight);
}

FrameFilter FramePlacement::Filter() const {
    if (Empty()) return FrameFilter::Nearest;
    // Example: a 640-wide frame in a 1440-wide area is 2.25×, so Linear. In a 1280-wide area it is
    // exactly 2×, which gives Nearest if the height also divides.
    const bool whole = (area.right - area.left) % frameWidth == 0 && (area.bottom - area.top) % frameHeight == 0;
    return whole ? FrameFilter::Nearest : FrameFilter::Linear;
}

} // namespace os
