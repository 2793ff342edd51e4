// The view port and its bands for the shrink steps, as a table.
#include <gtest/gtest.h>

#include "sim/ViewLayout.h"

namespace {

struct LayoutCase {
    int32_t w, h, bpp, step;
    int32_t x, y, width, height, xBytes;
};

TEST(ViewLayout, PortAndBandsForEachStep) {
    const LayoutCase cases[] = {
            {640, 480, 16, 3, 48, 36, 544, 408, 96},
            {640, 480, 16, 0, 0, 0, 640, 480, 0},
            {640, 480, 16, 15, 240, 180, 160, 120, 480},
            // 5-5-5 pixels are two bytes too.
            {640, 480, 15, 3, 48, 36, 544, 408, 96},
            // At 320 x 240 the port keeps a size above 0: steps past 9 act as 9.
            {320, 240, 16, 9, 144, 108, 32, 24, 288},
            {320, 240, 16, 10, 144, 108, 32, 24, 288},
            {320, 240, 16, 15, 144, 108, 32, 24, 288},
            {320, 240, 16, -2, 0, 0, 320, 240, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp << " step " << c.step);
        const ViewLayout v = ComputeViewLayout(c.w, c.h, c.bpp, c.step);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        EXPECT_EQ(v.xBytes, c.xBytes);
        // Top, bottom, left, right fill exactly what the port leaves.
        const ViewBand* b = v.bands;
        EXPECT_EQ((ViewBand{0, 0, c.w, c.y}).height, b[0].height);
        EXPECT_EQ(b[0].x, 0);
        EXPECT_EQ(b[0].width, c.w);
        EXPECT_EQ(b[1].y, c.y + c.height);
        EXPECT_EQ(b[1].height, c.y);
        EXPECT_EQ(b[2].x, 0);
        EXPECT_EQ(b[2].y, c.y);
        EXPECT_EQ(b[2].width, c.x);
        EXPECT_EQ(b[2].height, c.height);
        EXPECT_EQ(b[3].x, c.x + c.width);
        EXPECT_EQ(b[3].width, c.x);
        int64_t area = int64_t(v.width) * v.height;
        for (const ViewBand& band : v.bands) area += int64_t(band.width) * band.height;
        EXPECT_EQ(area, int64_t(c.w) * c.h);
    }
}

TEST(ViewLayout, ThePortsRightBandAtSizeThreeStandsAt592) {
    const ViewLayout v = ComputeViewLayout(640, 480, 16, 3);
    EXPECT_EQ(v.bands[3].x, 592);
    EXPECT_EQ(v.bands[3].height, 408);
    EXPECT_EQ(v.bands[0].height, 36);
}

} // namespace
