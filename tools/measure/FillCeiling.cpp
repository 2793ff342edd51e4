/*
 * Provides two fixed workloads over 16-bit pixels: a textured fill along rotated axes from a
 * pseudo-random 256 x 256 texture built once on first use, and a plain copy.
 */
#include "measure/FillCeiling.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const std::vector<uint16_t>& FillTexture() {
    static const std::vector<uint16_t> texture = [] {
        std::vector<uint16_t> t(256 * 256);
        uint32_t h = 12345;
        for (auto& v : t) {
            h = h * 1103515245u + 12345u;
            v = uint16_t(h >> 16);
        }
        return t;
    }();
    return texture;
}

} // namespace

void AffineTexturedFill(uint16_t* pixels, int32_t width, int32_t height, double turn) {
    const uint16_t* texels = FillTexture().data();
    const int32_t ds = int32_t(std::lround(std::cos(turn) * 65536.0 * 0.75));
    const int32_t dt = int32_t(std::lround(std::sin(turn) * 65536.0 * 0.75));
    for (int32_t y = 0; y < height; ++y) {
        uint32_t s = uint32_t(-dt * y);
        uint32_t t = uint32_t(ds * y);
        uint16_t* row = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            // s and t are 16.16 fixed point; t's integer low byte picks the row and s's the
            // column, wrapping every 256 texels. At turn 0, ds is 49152 (0.75 texel), so pixel 4
            // reads column 3.
            row[x] = texels[((t >> 8) & 0xff00u) | ((s >> 16) & 0xffu)];
            s += uint32_t(ds);
            t += uint32_t(dt);
        }
    }
}

void CopyFrame(uint16_t* to, const uint16_t* from, int32_t width, int32_t height) {
    std::memcpy(to, from, size_t(width) * size_t(height) * sizeof(uint16_t));
}
