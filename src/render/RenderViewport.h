// Where a renderer draws: the screen's size, the view's rectangle on it,
// and the target with its pitch in bytes.
#pragma once
#include <cstdint>

// Screen width, screen height, view x, view y, view width, view height,
// target and pitch in bytes, in the order SetViewport receives them.
struct RenderViewport {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t viewX = 0;
    int32_t viewY = 0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    void* target = nullptr;
    int32_t pitch = 0;
};
