// The level's view port for a shrink step and the four border bands that
// fill the rest of the screen.
#pragma once
#include <cstdint>

struct ViewBand {
    int32_t x, y, width, height;
};

struct ViewLayout {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t xBytes = 0;  // left edge in bytes of the drawing surface
    ViewBand bands[4]{}; // top, bottom, left, right
};

// Step n shrinks the port by 32n x 24n around the centre; a step that would
// leave no pixel in either direction is lowered until one is left.
ViewLayout ComputeViewLayout(int32_t screenWidth, int32_t screenHeight, int32_t bitsPerPixel, int32_t step);
