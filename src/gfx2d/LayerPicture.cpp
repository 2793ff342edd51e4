#include "gfx2d/LayerPicture.h"

#include <algorithm>
#include <cstring>

namespace {

// A 5-6-5 channel widened to 8 bits by repeating its high bits.
uint8_t Widen5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
uint8_t Widen6(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

} // namespace

void LayerPicture::Begin(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const size_t count = size_t(width) * size_t(height);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        resized_ = true;
        for (auto& g : last_) g.assign(count, 0);
        rgba_.assign(count * 4, 0);
    }
    grounds_[0].assign(count, kBlack);
    grounds_[1].assign(count, kWhite);
}

Surface LayerPicture::Ground(int ground) {
    std::vector<uint16_t>& g = grounds_[ground ? 1 : 0];
    return Surface{reinterpret_cast<uint8_t*>(g.data()), width_, height_, 16, width_ * 2,
                   Rect{0, 0, width_, height_},          0};
}

Rect LayerPicture::Finish() {
    Rect changed{width_, height_, 0, 0};
    const size_t rowBytes = size_t(width_) * 2;
    for (int32_t y = 0; y < height_; ++y) {
        const size_t at = size_t(y) * size_t(width_);
        const uint16_t *b = &grounds_[0][at], *w = &grounds_[1][at];
        const uint16_t *lb = &last_[0][at], *lw = &last_[1][at];
        if (!resized_ && std::memcmp(b, lb, rowBytes) == 0 && std::memcmp(w, lw, rowBytes) == 0) continue;
        int32_t left = 0, right = width_;
        if (!resized_) {
            while (b[left] == lb[left] && w[left] == lw[left]) ++left;
            while (b[right - 1] == lb[right - 1] && w[right - 1] == lw[right - 1]) --right;
        }
        changed.left = std::min(changed.left, left);
        changed.right = std::max(changed.right, right);
        changed.top = std::min(changed.top, y);
        changed.bottom = y + 1;
    }
    resized_ = false;
    if (changed.left >= changed.right) return Rect{0, 0, 0, 0};
    Convert(changed);
    // This frame becomes the one the next is compared with; the old
    // buffers are cleared anew by the next Begin.
    for (int g = 0; g < 2; ++g) grounds_[g].swap(last_[g]);
    return changed;
}

void LayerPicture::Convert(const Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            const size_t at = size_t(y) * size_t(width_) + size_t(x);
            const uint32_t b = grounds_[0][at], w = grounds_[1][at];
            uint8_t* to = &rgba_[at * 4];
            // Over black the pixel is the layers' own colour, already
            // weighted by their coverage; the green channel (six bits)
            // tells best how much of the white ground shows through.
            to[0] = Widen5(b >> 11);
            to[1] = Widen6((b >> 5) & 63);
            to[2] = Widen5(b & 31);
            const int32_t through = std::clamp(int32_t((w >> 5) & 63) - int32_t((b >> 5) & 63), 0, 63);
            to[3] = b == w ? 255 : uint8_t(255 - (through * 255 + 31) / 63);
        }
}
