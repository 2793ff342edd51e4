#include "render_gl/GlScreenMapping.h"

#include <cmath>

GlRect GlScreenMapping::Screen() const {
    GlRect r;
    if (gameWidth <= 0 || gameHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return r;
    // Width over height compared without division: the side that limits wins.
    if (int64_t(drawableWidth) * gameHeight <= int64_t(drawableHeight) * gameWidth) {
        r.width = drawableWidth;
        r.height = int32_t(int64_t(drawableWidth) * gameHeight / gameWidth);
    } else {
        r.height = drawableHeight;
        r.width = int32_t(int64_t(drawableHeight) * gameWidth / gameHeight);
    }
    r.x = (drawableWidth - r.width) / 2;
    r.y = (drawableHeight - r.height) / 2;
    return r;
}

GlRect GlScreenMapping::Map(int32_t x, int32_t y, int32_t width, int32_t height) const {
    const GlRect s = Screen();
    GlRect r;
    if (s.width <= 0) return r;
    const double sx = double(s.width) / gameWidth;
    const double sy = double(s.height) / gameHeight;
    // Edges are mapped, not sizes, so neighbouring rectangles meet exactly.
    const auto edgeX = [&](int32_t v) { return s.x + int32_t(std::lround(v * sx)); };
    const auto edgeY = [&](int32_t v) { return s.y + int32_t(std::lround(v * sy)); };
    const int32_t bottom = gameHeight - y - height;
    r.x = edgeX(x);
    r.width = edgeX(x + width) - r.x;
    r.y = edgeY(bottom);
    r.height = edgeY(bottom + height) - r.y;
    return r;
}
