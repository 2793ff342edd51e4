// Plain rectangles, points and sizes exchanged by the widgets, the
// dirty-rectangle lists and the 2-D server's clip rectangles.
#pragma once
#include <cstdint>

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct Point {
    int32_t x;
    int32_t y;
};

struct Size {
    int32_t width;
    int32_t height;
};
