// The pixel block of the surface cache: lowest-first pieces, and runs given
// back joining their neighbours so that long pieces fit again.
#include "render_sl/SurfacePixelBlock.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

namespace {

TEST(SurfacePixelBlock, TakesLowestFitAndJoinsRunsGivenBack) {
    SurfacePixelBlock block(100, 8);
    ASSERT_EQ(block.Take(100), 0);
    EXPECT_EQ(block.Pixels(99)[0], 0); // touched (and zero) from the start
    block.Give(0, 100);
    const int32_t a = block.Take(30);
    const int32_t b = block.Take(30);
    const int32_t c = block.Take(30);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(c, 60);
    EXPECT_EQ(block.Take(11), -1); // 10 left
    EXPECT_EQ(block.Take(0), -1);

    block.Give(a, 30);
    block.Give(c, 30);
    EXPECT_EQ(block.FreePixels(), 70);
    EXPECT_EQ(block.LongestFreeRun(), 40); // c joined the tail run
    EXPECT_EQ(block.Take(35), 60);         // the first run of 30 is too short
    EXPECT_EQ(block.Take(20), 0);          // lowest fit
    block.Give(b, 30);                     // joins 20..30 and 30..60
    EXPECT_EQ(block.LongestFreeRun(), 40);
    EXPECT_EQ(block.Take(40), 20);
    EXPECT_EQ(block.FreePixels(), 5);

    block.Give(-5, 10); // not a piece of the block: ignored
    block.Give(95, 10);
    EXPECT_EQ(block.FreePixels(), 5);
}

TEST(SurfacePixelBlock, EveryOrderOfGivingBackEndsInOneRun) {
    const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
    for (const auto& order : orders) {
        SurfacePixelBlock block(64, 4);
        int32_t offsets[4];
        for (int i = 0; i < 4; ++i) offsets[i] = block.Take(16);
        for (int i : order) block.Give(offsets[i], 16);
        EXPECT_EQ(block.LongestFreeRun(), 64) << order[0] << order[1] << order[2] << order[3];
        EXPECT_EQ(block.Take(64), 0);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A read of a piece given back is a read of freed memory to the sanitizer.
TEST(SurfacePixelBlock, FreeRunsArePoisonedForTheSanitizer) {
    SurfacePixelBlock block(64, 4);
    EXPECT_TRUE(__asan_address_is_poisoned(block.Pixels(40)));
    const int32_t a = block.Take(32);
    const int32_t b = block.Take(32);
    EXPECT_FALSE(__asan_address_is_poisoned(block.Pixels(a + 31)));
    block.Give(a, 32);
    for (int32_t p = a; p < a + 32; p += 4) EXPECT_TRUE(__asan_address_is_poisoned(block.Pixels(p))) << p;
    EXPECT_FALSE(__asan_address_is_poisoned(block.Pixels(b))); // its neighbour is still in use
    EXPECT_EQ(block.Take(16), a);
    EXPECT_FALSE(__asan_address_is_poisoned(block.Pixels(a + 15)));
}
#endif

} // namespace
