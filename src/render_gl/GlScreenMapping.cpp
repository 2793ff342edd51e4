/*
 * Turns the software presentation's frame placement, counted from the top, into OpenGL rectangles
 * counted from the bottom, then scales rectangles of the game screen onto it. Map calls Screen,
 * which calls Placement.
 */
#include "render_gl/GlScreenMapping.h"

#include <cmath>

os::FramePlacement GlScreenMapping::Placement() const {
    return os::FramePlacement::Fit(gameWidth, gameHeight, drawableWidth, drawableHeight);
}

GlRect GlScreenMapping::Screen() const {
    // The presentation's own placement, turned to rows from the bottom.
    const os::FramePlacement p = Placement();
    GlRect r;
    if (p.Empty()) return r;
    r.x = p.area.left;
    // Flipped from the bottom edge: an area ending at row 550 of a 600-row drawable starts 50 rows
    // up.
    r.y = drawableHeight - p.area.bottom;
    r.width = p.area.right - p.area.left;
    r.height = p.area.bottom - p.area.top;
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
    // Game y counts from the top, so the lower edge is measured up from the game screen's bottom.
    const int32_t bottom = gameHeight - y - height;
    r.x = edgeX(x);
    r.width = edgeX(x + width) - r.x;
    r.y = edgeY(bottom);
    r.height = edgeY(bottom + height) - r.y;
    return r;
}
