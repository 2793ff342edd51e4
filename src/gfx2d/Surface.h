// A 2-D drawing target: a block of pixels of one depth and the rectangle to
// which drawing into it is clipped.
#pragma once
#include <cstdint>

#include "core/Geometry.h"

struct Surface {
    uint8_t* pixels;      // first byte of row 0; null: nothing is drawn
    int32_t width;        // pixels per row
    int32_t height;       // rows
    int32_t bitsPerPixel; // 8, 15, 16, 24 or 32
    int32_t pitch;        // bytes from one row to the next
    Rect clip;            // left and top inclusive, right and bottom exclusive
    int32_t refCount;     // pool surfaces: 1 in use, 0 free
};

// Bytes per pixel of a target depth: 1, 2, 2, 3, 4.
inline int BytesPerPixel(int bitsPerPixel) { return (bitsPerPixel + 7) / 8; }
