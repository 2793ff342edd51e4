// Plain rectangle, point and size records exchanged by widgets, dirty
// rectangle lists and clip rectangles. Widget rectangles and points carry
// WIDGET_COORD_BIAS on both axes; clip rectangles and screen positions
// do not.
#pragma once
#include <cstdint>

// Right and bottom are exclusive.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int32_t x;
    int32_t y;
    bool operator==(const Point&) const = default;
};

struct Size {
    int32_t width;
    int32_t height;
    bool operator==(const Size&) const = default;
};

// Added to both axes of widget coordinates, so that positions a little
// off the screen's top left stay positive.
constexpr int32_t WIDGET_COORD_BIAS = 50000;
