// The software renderer's end of a view: the skipped rows of a view drawn
// at half vertical resolution filled from the rows above, and the screen
// warp, which copies the view from the bordered back buffer into the
// caller's drawing area through a slowly moving sine displacement.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "os/Clock.h"
#include "render_sl/RendererSL.h"

void RendererSL::LineCopy() {
    auto* target = static_cast<uint16_t*>(gRenderViewport.target);
    const int32_t width = gRenderViewport.viewWidth;
    const int32_t pitch = gRenderViewport.pitch / 2;
    if (!target || width <= 0 || pitch < width) return;
    for (int32_t i = 0; i < gRenderViewport.viewHeight / 2; ++i) {
        const uint16_t* from = target + int64_t(2 * i) * pitch;
        std::memcpy(target + int64_t(2 * i + 1) * pitch, from, size_t(width) * sizeof(uint16_t));
    }
}

void RendererSL::Warp() {
    const auto* source = static_cast<const uint16_t*>(gRenderViewport.target);
    auto* const realTarget = static_cast<uint16_t*>(realViewport_.target);
    if (!source || !realTarget || source != warpBuffer_.get()) return;
    const int32_t rows = gRenderViewport.viewHeight;
    const int32_t pitch = gRenderViewport.pitch / 2;
    std::vector<const uint16_t*> rowStart(size_t(std::max(rows, 0)));
    for (int32_t y = 0; y < rows; ++y) rowStart[size_t(y)] = source + int64_t(y) * pitch + kWarpBorder;

    const double now = double(os::Clock::MillisSinceStart());
    const int32_t a = int32_t((std::sin(now * 0.0005) + 0.5) * 8.0);
    const int32_t b = int32_t((std::sin(now * (1.0 / 3000.0)) + 0.5) * 8.0);
    // The displacements stay inside the border whatever the warp row holds.
    const int32_t* w0 = warpRows_.get();
    int32_t horizontal[256];
    int32_t vertical[256];
    for (int32_t k = 0; k < 256; ++k) {
        const int32_t shift = std::clamp(w0[k] >> 16, -kWarpBorder, kWarpBorder - 1);
        horizontal[(b + k) & 255] = shift;
        vertical[(a + k) & 255] = shift + kWarpBorder;
    }
    const int32_t width = std::min(realViewport_.viewWidth, pitch - 2 * kWarpBorder);
    const int32_t height = std::min(realViewport_.viewHeight, rows - 2 * kWarpBorder);
    const int32_t destPitch = realViewport_.pitch / 2;
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* dest = realTarget + int64_t(y) * destPitch;
        const int32_t dx = horizontal[y & 255];
        for (int32_t x = 0; x < width; ++x) dest[x] = rowStart[size_t(y + vertical[x & 255])][x + dx];
    }
}

void RendererSL::EndWorld() {
    if (verticalShift_ && lineCopy_) LineCopy();
    if (warpBorderOn_ && drawable_) Warp();
}
