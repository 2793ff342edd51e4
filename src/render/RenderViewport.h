// Where a renderer draws: the screen's size, the view's rectangle on it,
// and the target with its pitch in bytes. One value, made by the caller of
// RenderView and handed whole to the view and the renderer.
#pragma once
#include <cstdint>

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

// A view that fills a width x height screen, drawn into target.
inline RenderViewport WholeScreenViewport(int32_t width, int32_t height, void* target, int32_t pitch) {
    return RenderViewport{width, height, 0, 0, width, height, target, pitch};
}
