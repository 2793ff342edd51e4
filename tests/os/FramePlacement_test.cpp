#include "os/FramePlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Area(const os::FramePlacement& p) {
    return {p.area.left, p.area.top, p.area.right, p.area.bottom};
}

} // namespace

TEST(FramePlacement, TheLargestCentredRectangleOfTheFramesAspect) {
    struct Case {
        int32_t fw, fh, dw, dh;
        std::vector<int32_t> area;
    };
    const Case cases[] = {
            {640, 480, 640, 480, {0, 0, 640, 480}},
            {640, 480, 1280, 1024, {0, 32, 1280, 992}}, // the desktop of the refused full screen
            {640, 480, 801, 480, {80, 0, 720, 480}},    // an odd bar: the extra pixel goes right
            {800, 600, 640, 480, {0, 0, 640, 480}},     // scaled down
            {640, 480, 0, 480, {0, 0, 0, 0}},
            {0, 0, 640, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Area(os::FramePlacement::Fit(c.fw, c.fh, c.dw, c.dh)), c.area)
                << c.fw << "x" << c.fh << " in " << c.dw << "x" << c.dh;
}

TEST(FramePlacement, PointsMapBothWaysAndBarsLieOutsideTheFrame) {
    const os::FramePlacement p = os::FramePlacement::Fit(640, 480, 1280, 1024);
    int32_t x = 0, y = 0;
    p.ToFrame(1279, 991, &x, &y);
    EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{639, 479}));
    p.ToFrame(0, 31, &x, &y); // the top bar: above the frame
    EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{0, -1}));
    EXPECT_FALSE(p.Shows(0, 31));
    EXPECT_TRUE(p.Shows(0, 32));
    p.ToDrawable(10, 20, &x, &y);
    EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{20, 72}));
    p.ToDrawable(-1, 480, &x, &y); // just outside the frame: just outside the area
    EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{-2, 992}));
    for (int32_t fx : {0, 1, 319, 639}) {
        p.ToDrawable(fx, fx % 480, &x, &y);
        int32_t bx = 0, by = 0;
        p.ToFrame(x, y, &bx, &by);
        EXPECT_EQ((std::vector<int32_t>{bx, by}), (std::vector<int32_t>{fx, fx % 480}));
    }
}

// Sharp pixels only where each is shown as a whole block; a frame shown
// smaller than itself, or at any other scale, is filtered.
TEST(FramePlacement, WholeMultiplesKeepSharpPixelsOtherScalesAreFiltered) {
    using os::FrameFilter;
    struct Case {
        int32_t fw, fh, dw, dh;
        FrameFilter filter;
    };
    const Case cases[] = {
            {640, 480, 640, 480, FrameFilter::Nearest},   // one to one
            {640, 480, 1280, 1024, FrameFilter::Nearest}, // twice, with bars
            {640, 480, 1920, 1440, FrameFilter::Nearest}, // three times
            {800, 600, 1600, 1200, FrameFilter::Nearest},
            {640, 480, 480, 640, FrameFilter::Linear},   // 0.75 on a portrait screen
            {640, 480, 320, 240, FrameFilter::Linear},   // a half: a whole fraction is no multiple
            {640, 480, 1024, 768, FrameFilter::Linear},  // 1.6
            {640, 480, 1279, 1024, FrameFilter::Linear}, // one pixel short of twice
            {800, 600, 640, 480, FrameFilter::Linear},
            {640, 480, 0, 480, FrameFilter::Nearest}, // nothing shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::FramePlacement::Fit(c.fw, c.fh, c.dw, c.dh).Filter(), c.filter)
                << c.fw << "x" << c.fh << " in " << c.dw << "x" << c.dh;
}
