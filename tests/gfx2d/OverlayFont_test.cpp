/*
 * Tests DrawOverlayText and OverlayTextWidth by drawing into a Canvas and measuring the bounding
 * box of one colour with Box. Each canvas row has three guard pixels past its width, so a glyph
 * drawn past the right edge shows up in the buffer instead of wrapping silently. The three tests
 * check that each printable glyph stays inside its cell, that the longest overlay lines fit their
 * repaint rectangle, and that drawing clips to both the buffer and a clip rectangle.
 */
#include "gfx2d/OverlayFont.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A 16-bit buffer whose rows carry guard pixels beyond the width.
struct Canvas {
    int32_t width, height, pitchPixels;
    std::vector<uint16_t> pixels;
    // Pitch is width + 3, leaving three guard pixels at the end of every row; Draw passes it in
    // bytes (pitchPixels * 2) for 16-bit pixels.
    Canvas(int32_t w, int32_t h) : width(w), height(h), pitchPixels(w + 3), pixels(size_t(w + 3) * h, 0) {}
    void Draw(int32_t x, int32_t y, const char* text, uint16_t colour, const Rect* clip = nullptr) {
        DrawOverlayText(reinterpret_cast<uint8_t*>(pixels.data()), pitchPixels * 2, width, height, x, y, text, colour,
                        clip);
    }
    // The box of pixels of that colour: left, top, right, bottom (exclusive); empty: right = 0.
    Rect Box(uint16_t colour, bool* outside = nullptr) const {
        // Starting at left = top = 1 << 30 and right = bottom = 0 means a colour that never
        // appears leaves right at 0, which callers test for emptiness.
        Rect b{1 << 30, 1 << 30, 0, 0};
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < pitchPixels; ++x) {
                if (pixels[size_t(y * pitchPixels + x)] != colour) continue;
                // Columns at or past width are guard pixels, so a match there means drawing
                // overran the row.
                if (x >= width && outside) *outside = true;
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
            }
        return b;
    }
};

} // namespace

TEST(OverlayFont, EveryGlyphFitsItsCellAndTheVisibleOnesDiffer) {
    std::set<std::vector<uint16_t>> shapes;
    for (int c = 32; c <= 126; ++c) {
        Canvas canvas(40, 40);
        const char text[2] = {char(c), 0};
        canvas.Draw(10, 10, text, 0xFFFF);
        const Rect b = canvas.Box(0xFFFF);
        if (c == ' ') {
            EXPECT_EQ(b.right, 0);
            continue;
        }
        ASSERT_GT(b.right, 0) << "glyph " << char(c) << " is empty";
        EXPECT_GE(b.left, 10) << char(c);
        // Right is exclusive, so right <= 10 + advance - 1 leaves at least one blank column before
        // the next glyph starts at 10 + kOverlayAdvance.
        EXPECT_LE(b.right, 10 + kOverlayAdvance - 1) << char(c) << ": no gap to the next glyph";
        EXPECT_GE(b.top, 10) << char(c);
        EXPECT_LE(b.bottom, 10 + kOverlayLineHeight) << char(c);
        // The whole buffer is the key, so a repeated buffer means two characters drew the same
        // pixels.
        EXPECT_TRUE(shapes.insert(canvas.pixels).second) << "glyph " << char(c) << " looks like another";
    }
}

TEST(OverlayFont, LongestOverlayLineFitsTheRepaintRectangle) {
    // The overlay's repaint rectangle is (10, 40)-(130, 88); text is drawn
    // in shadow at x = 11 and again at x = 10, lines at 40, 56 and 72.
    const char* lines[] = {"1600x1200x16-16  3M", "FPS 999  99999", "FPM 999  99999 59"};
    Canvas canvas(640, 480);
    for (int i = 0; i < 3; ++i) {
        // The + 1 allows for the shadow drawn one pixel to the right; 120 is the rectangle's
        // width, 130 - 10.
        EXPECT_LE(OverlayTextWidth(lines[i]) + 1, 120) << lines[i];
        canvas.Draw(11, 40 + 16 * i, lines[i], 1);
        canvas.Draw(10, 40 + 16 * i, lines[i], 2);
    }
    for (uint16_t colour : {uint16_t(1), uint16_t(2)}) {
        const Rect b = canvas.Box(colour);
        EXPECT_GE(b.left, 10);
        EXPECT_GE(b.top, 40);
        EXPECT_LE(b.right, 130);
        EXPECT_LE(b.bottom, 88);
    }
}

TEST(OverlayFont, ClipsToTheBufferAndTheClipRectangle) {
    struct Case {
        int32_t x, y;
    };
    // Positions partly off each edge, far outside the buffer, and near the int32 maximum.
    const Case cases[] = {{-7, -5}, {-3, 4}, {10, 9}, {14, 2}, {-100000, 0}, {0, 100000}, {2147483000, 0}};
    for (const Case& c : cases) {
        Canvas canvas(16, 12);
        canvas.Draw(c.x, c.y, "W#@\x01\xff", 0xFFFF);
        bool outside = false;
        canvas.Box(0xFFFF, &outside);
        EXPECT_FALSE(outside) << c.x << "," << c.y;
    }
    Canvas canvas(40, 20);
    const Rect clip{3, 5, 9, 12};
    canvas.Draw(0, 0, "MMMM", 0xFFFF, &clip);
    const Rect b = canvas.Box(0xFFFF);
    EXPECT_GE(b.left, 3);
    EXPECT_GE(b.top, 5);
    EXPECT_LE(b.right, 9);
    EXPECT_LE(b.bottom, 12);
    // Requires some pixels to be drawn, so the bounds above are not met merely by an empty box.
    EXPECT_GT(b.right, 0);
}
