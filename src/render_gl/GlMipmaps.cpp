/*
 * Averages each level of a chain held in one buffer into the next. BuildMipmaps checks the size
 * with IsMipChainSize, steps past the levels before firstLevel, then halves level after level down
 * to the last one MipLevelCount gives.
 */
#include "render_gl/GlMipmaps.h"

#include <cstddef>

int32_t MipLevelCount(int32_t width, int32_t height) {
    int32_t levels = 0;
    while (levels < 30 && ((1 << levels) <= width || (1 << levels) <= height)) ++levels;
    return levels;
}

bool IsMipChainSize(int32_t width, int32_t height) {
    constexpr int32_t kLongestSide = 1 << 29;
    // A power of two shares no bit with itself minus one; 6 & 5 is 4, so 6 fails.
    const auto fits = [](int32_t side) { return side >= 1 && side <= kLongestSide && (side & (side - 1)) == 0; };
    return fits(width) && fits(height);
}

bool BuildMipmaps(uint8_t* chain, int32_t width, int32_t height, int firstLevel, int bytesPerTexel) {
    if (!chain || !IsMipChainSize(width, height) || firstLevel < 0 || bytesPerTexel < 1) return false;
    const int32_t levels = MipLevelCount(width, height);
    const size_t bpt = size_t(bytesPerTexel);
    uint8_t* level = chain;
    // The loop's own l < levels check keeps an oversized firstLevel from stepping past the chain's
    // end.
    for (int l = 0; l < firstLevel && l < levels; ++l)
        level += size_t(MipSide(width, l)) * size_t(MipSide(height, l)) * bpt;
    for (int l = firstLevel; l + 1 < levels; ++l) {
        const int32_t w = MipSide(width, l), h = MipSide(height, l);
        const int32_t nw = MipSide(width, l + 1), nh = MipSide(height, l + 1);
        uint8_t* next = level + size_t(w) * size_t(h) * bpt;
        for (int32_t y = 0; y < nh; ++y)
            for (int32_t x = 0; x < nw; ++x) {
                const int32_t x0 = 2 * x, y0 = 2 * y;
                // A side already at 1 has no second row or column. Going from 4 x 1 to 2 x 1
                // averages only two texels, so the shift is 1.
                const bool hasX1 = x0 + 1 < w, hasY1 = y0 + 1 < h;
                const int count = (hasX1 ? 2 : 1) * (hasY1 ? 2 : 1);
                const int shift = count == 4 ? 2 : count == 2 ? 1 : 0;
                for (size_t c = 0; c < bpt; ++c) {
                    unsigned sum = level[(size_t(y0) * size_t(w) + size_t(x0)) * bpt + c];
                    if (hasX1) sum += level[(size_t(y0) * size_t(w) + size_t(x0 + 1)) * bpt + c];
                    if (hasY1) sum += level[(size_t(y0 + 1) * size_t(w) + size_t(x0)) * bpt + c];
                    if (hasX1 && hasY1) sum += level[(size_t(y0 + 1) * size_t(w) + size_t(x0 + 1)) * bpt + c];
                    // The shift divides the sum and rounds it down.
                    next[(size_t(y) * size_t(nw) + size_t(x)) * bpt + c] = uint8_t(sum >> shift);
                }
            }
        level = next;
    }
    return true;
}
