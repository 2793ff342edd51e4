// The layers' picture: coverage from the two grounds, premultiplied colour,
// and the rectangle of what changed from one frame to the next.
#include <gtest/gtest.h>

#include <array>

#include "gfx2d/LayerPicture.h"

namespace {

void Put(Surface s, int32_t x, int32_t y, uint16_t v) {
    reinterpret_cast<uint16_t*>(s.pixels + ptrdiff_t(y) * s.pitch)[x] = v;
}

std::array<uint8_t, 4> RgbaAt(const LayerPicture& p, int32_t x, int32_t y) {
    const uint8_t* at = p.Rgba() + (size_t(y) * size_t(p.Width()) + size_t(x)) * 4;
    return {at[0], at[1], at[2], at[3]};
}

// One frame: pixels drawn the same over both grounds, and one drawn half
// through (what a blend gives over black and over white).
struct Drawn {
    int32_t x, y;
    uint16_t overBlack, overWhite;
};

Rect Frame(LayerPicture& p, int32_t w, int32_t h, std::initializer_list<Drawn> drawn) {
    p.Begin(w, h);
    for (const Drawn& d : drawn) {
        Put(p.Ground(0), d.x, d.y, d.overBlack);
        Put(p.Ground(1), d.x, d.y, d.overWhite);
    }
    return p.Finish();
}

TEST(LayerPicture, CoverageAndColourFollowFromTheTwoGrounds) {
    LayerPicture p;
    // Opaque red; half-covering dark red (half of white shows: 15 of 31
    // red, 32 of 63 green, 15 of 31 blue added); untouched.
    const uint16_t halfOverWhite = uint16_t((16 + 15) << 11 | 32 << 5 | 15);
    Frame(p, 4, 2, {{0, 0, 0xF800, 0xF800}, {1, 0, 16 << 11, halfOverWhite}});
    EXPECT_EQ(RgbaAt(p, 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const auto half = RgbaAt(p, 1, 0);
    EXPECT_EQ(half[0], 132); // the colour over black, already weighted
    EXPECT_EQ(half[1], 0);
    EXPECT_NEAR(half[3], 127, 3);
    EXPECT_EQ(RgbaAt(p, 2, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(p.AlphaAt(2, 1), 0);
}

TEST(LayerPicture, OnlyTheChangedRectangleIsReported) {
    LayerPicture p;
    const Drawn dot{5, 3, 0x07E0, 0x07E0};
    EXPECT_EQ(Frame(p, 16, 8, {dot}), (Rect{0, 0, 16, 8})) << "the first frame is new throughout";
    EXPECT_EQ(Frame(p, 16, 8, {dot}), (Rect{0, 0, 0, 0})) << "nothing changed";
    // The dot moves: both places change.
    EXPECT_EQ(Frame(p, 16, 8, {{9, 6, 0x07E0, 0x07E0}}), (Rect{5, 3, 10, 7}));
    EXPECT_EQ(p.AlphaAt(5, 3), 0);
    EXPECT_EQ(p.AlphaAt(9, 6), 255);
    EXPECT_EQ(Frame(p, 16, 8, {{9, 6, 0x07E0, 0x07E0}}), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(Frame(p, 8, 8, {}), (Rect{0, 0, 8, 8})) << "a new size is new throughout";
    EXPECT_EQ(Frame(p, 0, 0, {}), (Rect{0, 0, 0, 0}));
}

} // namespace
