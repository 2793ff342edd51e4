// The 2-D layers of a frame as one picture to lay over a view drawn by
// other means: the layers are drawn twice, over black and over white, by
// the ordinary 16-bit 5-6-5 drawing code, and every pixel's coverage
// follows from the two (blended pixels differ by what shows through).
// The result is kept as premultiplied R, G, B, A rows top-down, and only
// the rectangle that changed since the last frame is converted again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "gfx2d/Surface.h"

class LayerPicture {
public:
    static constexpr uint16_t kBlack = 0x0000;
    static constexpr uint16_t kWhite = 0xFFFF;

    // A frame of this size begins: both grounds are cleared. A new size
    // counts as a change of the whole picture.
    void Begin(int32_t width, int32_t height);
    // The 16-bit target of one ground (0 black, 1 white), clipped to the
    // whole picture.
    Surface Ground(int ground);
    // Ends the frame: returns the rectangle that differs from the last
    // frame (empty when nothing does) after converting it.
    Rect Finish();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Premultiplied R, G, B, A, four bytes per pixel, rows top-down.
    const uint8_t* Rgba() const { return rgba_.data(); }
    // The coverage of one pixel: 0 shows the view, 255 hides it.
    uint8_t AlphaAt(int32_t x, int32_t y) const { return rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3]; }

private:
    void Convert(const Rect& r);

    int32_t width_ = 0, height_ = 0;
    bool resized_ = true;
    std::vector<uint16_t> grounds_[2];
    std::vector<uint16_t> last_[2];
    std::vector<uint8_t> rgba_;
};
