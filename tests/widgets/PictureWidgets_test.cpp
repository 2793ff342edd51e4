// Pictures, the animated picture, tiled pictures, progress bars, sliders
// and colour boxes.
#include "WidgetFixture.h"
#include "os/Clock.h"
#include "widgets/ColorBoxWidget.h"
#include "widgets/PictureWidget.h"
#include "widgets/ProgressBarWidget.h"
#include "widgets/SliderWidget.h"

namespace {

class PictureTest : public WidgetTest {
protected:
    // This is the tile pixmap's colour. Row(y, colour) returns the first and one-past-last columns
    // of that colour in row y, or (-1, -1) when there are none.
    static constexpr uint32_t kTileBlue = 0x0000C8;
};

TEST_F(PictureTest, AnimatedPictureStepsOnTheClockAndPostsItsRedraw) {
    OpenFixture();
    os::Clock::UseFake(0x10000000u, 0);
    AnimatedPictureWidget w(kThreeFrames);
    w.SetInterval(50);
    w.MoveToScreen(0, 0);
    Dirty();
    std::vector<int> frames;
    int redraws = 0;
    for (int step = 0; step < 8; ++step) { // due at once, then every 50 ms
        w.Update();
        frames.push_back(w.GetFrame());
        Message m;
        while (gMessageQueue.Get(&m)) redraws += m.type == EV_REDRAW_URGENT;
        os::Clock::Advance(25);
    }
    // Each 25 ms step is half the interval, so the frame moves on every second step and wraps
    // after the third frame. Only these four moves post an urgent redraw.
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 0, 0, 1, 1}));
    EXPECT_EQ(redraws, 4);
    EXPECT_EQ(Dirty().size(), 8u) << "each step invalidates";
    os::Clock::UseReal();

    AnimatedPictureWidget none(999); // no such pixmap: no frames
    none.Update();
    EXPECT_EQ(none.GetFrame(), 0);
}

TEST_F(PictureTest, TiledPictureAnchorsItsGridAtTheScreenOrigin) {
    OpenFixture();
    Target(120, 40);
    TiledPictureWidget w;
    const Rect r = Biased(37, 3, 37 + 40, 3 + 20);
    w.Init(&r, kTile);
    w.Draw();
    EXPECT_EQ(Row(10, kTileBlue), std::make_pair(-1, -1)) << "no size yet: nothing drawn";
    w.SetSize(40, 20);
    w.Draw();
    EXPECT_EQ(Row(10, kTileBlue), std::make_pair(37, 77)) << "clipped to its rectangle";
    // Rows 2 and 23 lie just outside the rectangle, so the tile is clipped vertically too.
    EXPECT_EQ(Pixel(37, 2), 0u);
    EXPECT_EQ(Pixel(37, 23), 0u);
}

TEST_F(PictureTest, ProgressBarValuesAndFill) {
    OpenFixture();
    Target(200, 30);
    const Rect r = Biased(10, 5, 110, 21);
    ProgressBarWidget bar(&r, kTile);
    EXPECT_EQ(bar.GetMax(), 10);
    // SetValue keeps the value between 0 and max - 1: -3 becomes 0 and 10 becomes 9.
    bar.SetValue(-3);
    EXPECT_EQ(bar.GetValue(), 0);
    bar.SetValue(10);
    EXPECT_EQ(bar.GetValue(), 9);
    bar.SetMax(5);
    EXPECT_EQ(bar.GetValue(), 9) << "not clamped again until the next SetValue";
    bar.SetMax(10);

    const struct {
        int32_t value, max;
        int end; // last column drawn + 1
    } cases[] = {{5, 10, 10 + 80}, {0, 10, 10 + 16}, {9, 10, 110}, {0, 0, 110}};
    for (const auto& c : cases) {
        // The target is cleared before every draw, so Row sees only this case's fill.
        std::fill(pixels.begin(), pixels.end(), 0);
        bar.SetMax(c.max);
        // With max 0 SetValue is skipped, so the 9 left by the previous case stays.
        if (c.max) bar.SetValue(c.value);
        bar.Draw();
        EXPECT_EQ(Row(8, kTileBlue), std::make_pair(10, c.end)) << c.value << " of " << c.max;
    }
}

TEST_F(PictureTest, SliderValuesFromThePointerAndItsThumb) {
    OpenFixture();
    const Rect r = Biased(0, 0, 200, 30);
    SliderWidget s(&r, kThumb, 0);
    const int32_t left = r.left;
    const struct {
        int32_t x, value;
    } cases[] = {{left + 10, 0}, {left + 190, 9}, {left + 100, 5}, {left - 50, 0}, {left + 500, 9}};
    for (const auto& c : cases) {
        s.SetValueFromX(c.x);
        EXPECT_EQ(s.GetValue(), c.value) << c.x - left;
    }
    Message m;
    EXPECT_EQ(gMessageQueue.Get(&m), 0) << "event 0 posts nothing";

    // A non-zero event number comes back as the type of the message posted when the value is set
    // from the pointer.
    SliderWidget posting(&r, kThumb, 555);
    posting.SetValueFromX(left + 100);
    ASSERT_EQ(gMessageQueue.Get(&m), 1);
    EXPECT_EQ(m.type, 555u);

    s.SetValue(5);
    EXPECT_EQ(s.ThumbOffset(), 90);
    Target(220, 40);
    s.Draw();
    EXPECT_EQ(Row(15, 0x00C800), std::make_pair(90, 110)) << "thumb centred vertically at its offset";
    EXPECT_EQ(Pixel(100, 9), 0u);
    // The thumb is 20 wide at offset 90 (columns 90 to 110). In the 30-high track it starts at row
    // 10, so row 9 stays black.
    EXPECT_EQ(Pixel(100, 10), 0x00C800u);

    // No room to move: the thumb stays left, the value 0.
    s.SetMax(0);
    EXPECT_EQ(s.ThumbOffset(), 0);
    s.SetValueFromX(left + 150);
    EXPECT_EQ(s.GetValue(), 0);
    const Rect narrow = Biased(0, 0, 20, 10);
    // A track only as wide as the thumb leaves no travel, so both the value and the offset stay 0.
    SliderWidget tight(&narrow, kThumb, 0);
    tight.SetValueFromX(narrow.left + 15);
    EXPECT_EQ(tight.GetValue(), 0);
    EXPECT_EQ(tight.ThumbOffset(), 0);
}

TEST_F(PictureTest, ColourBoxTintsWhatLiesUnderIt) {
    OpenFixture();
    Target(20, 10);
    // Every byte is 200, so the background reads 0xC8C8C8 and any change under the box shows.
    std::fill(pixels.begin(), pixels.end(), 200);
    ColorBoxWidget box;
    box.Init(Rgb{0, 0, 0});
    box.SetSize(10, 10);
    box.MoveToScreen(5, 0);
    box.Draw();
    EXPECT_EQ(Pixel(4, 5), 0xC8C8C8u);
    const uint32_t p = Pixel(5, 5);
    EXPECT_NE(p, 0xC8C8C8u);
    EXPECT_NE(p, 0u) << "mixed, not covered";
    // The box covers x 5 to 14, so columns 4 and 15 keep the background.
    EXPECT_EQ(Pixel(15, 5), 0xC8C8C8u);
}

} // namespace
