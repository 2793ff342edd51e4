// Points and lines plotted by the software renderer into the drawing area,
// clipped to the view of the frame's camera. Nothing in the system draws
// them; they complete the renderer interface.
#include <algorithm>
#include <cmath>

#include "render/View.h"
#include "render_sl/RendererSL.h"

namespace {

// The drawable bounds: the camera's view, within the stored viewport.
bool ViewBounds(float* width, float* height) {
    if (!gRenderCamera || !gRenderViewport.target) return false;
    *width = float(std::min(gRenderCamera->viewport.viewWidth, gRenderViewport.viewWidth));
    *height = float(std::min(gRenderCamera->viewport.viewHeight, gRenderViewport.viewHeight));
    return *width > 0 && *height > 0;
}

void Plot(int32_t x, int32_t y, uint16_t colour) {
    auto* target = static_cast<uint16_t*>(gRenderViewport.target);
    target[int64_t(y) * gRenderViewport.pitch / 2 + x] = colour;
}

// Moves a along a -> b onto the bound `limit` of axis `axis`.
void MoveTo(float* a, const float* b, int axis, float limit) {
    const float t = (limit - a[axis]) / (b[axis] - a[axis]);
    for (int i = 0; i < 3; ++i) a[i] = i == axis ? limit : a[i] + (b[i] - a[i]) * t;
}

} // namespace

void RendererSL::DrawPoint(const float* point, uint16_t colour) {
    float width = 0;
    float height = 0;
    if (!ViewBounds(&width, &height)) return;
    const float x = point[0];
    const float y = point[1];
    if (!(x >= 0 && x < width && y >= 0 && y < height)) return;
    Plot(int32_t(x), int32_t(y), colour);
}

int32_t RendererSL::ClipSegment(float* a, const float* b) const {
    float width = 0;
    float height = 0;
    if (!ViewBounds(&width, &height)) return 0;
    const float bounds[2] = {width, height};
    for (int axis = 0; axis < 2; ++axis) {
        if (a[axis] < 0) {
            if (b[axis] < 0) return 0;
            MoveTo(a, b, axis, 0.0f);
        } else if (a[axis] >= bounds[axis]) {
            if (b[axis] >= bounds[axis]) return 0;
            MoveTo(a, b, axis, bounds[axis] - 1.0f);
        }
    }
    return 1;
}

void RendererSL::DrawLine(const float* from, const float* to, uint16_t colour) {
    float width = 0;
    float height = 0;
    if (!ViewBounds(&width, &height)) return;
    float a[3] = {from[0], from[1], from[2]};
    float b[3] = {to[0], to[1], to[2]};
    ClipSegment(a, b);
    ClipSegment(b, a);
    auto inside = [&](const float* p) { return p[0] >= -0.4f && p[0] < width && p[1] >= -0.4f && p[1] < height; };
    if (!inside(a) || !inside(b)) return;
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    // Plotted positions are clamped: the clipped ends may lie at -0.4.
    const int32_t maxX = int32_t(width) - 1;
    const int32_t maxY = int32_t(height) - 1;
    if (std::fabs(dx) > std::fabs(dy)) {
        const float step = dy / std::fabs(dx);
        float y = a[1];
        for (int32_t x = int32_t(a[0]); x < int32_t(b[0]); ++x, y += step) {
            Plot(std::clamp(x, 0, maxX), std::clamp(int32_t(y), 0, maxY), colour);
        }
    } else if (dy != 0) {
        const float step = dx / std::fabs(dy);
        float x = a[0];
        for (int32_t y = int32_t(a[1]); y < int32_t(b[1]); ++y, x += step) {
            Plot(std::clamp(int32_t(x), 0, maxX), std::clamp(y, 0, maxY), colour);
        }
    }
}
