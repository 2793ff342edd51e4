#include "os/BoxPlacement.h"

#include <gtest/gtest.h>

namespace {

// A 400x114 box on screens of several sizes, over an owner's window or
// none: centred over it, whole on the screen however the screen or the
// owner stands (a screen shrunk under a box placed before).
TEST(BoxPlacement, OverItsOwnerAndWholeOnTheScreen) {
    struct Case {
        const char* what;
        os::WindowSize screen;
        bool hasOwner;
        os::WindowRect owner;
        int32_t x, y;
    };
    const os::WindowSize box{400, 114};
    const Case cases[] = {
            {"no owner: the screen's centre", {1280, 1024}, false, {}, 440, 455},
            {"over the owner's window", {1280, 1024}, true, {100, 50, 740, 530}, 220, 233},
            {"an owner near the right and bottom edges", {1280, 1024}, true, {1000, 900, 1640, 1380}, 880, 910},
            {"an owner off the left and top", {1280, 1024}, true, {-600, -400, 40, 80}, 0, 0},
            {"the screen shrunk under a full-screen owner", {640, 480}, true, {0, 0, 1280, 1024}, 240, 366},
            {"the screen shrunk, no owner", {640, 480}, false, {}, 120, 183},
            {"a screen narrower than the box", {320, 240}, true, {0, 0, 320, 240}, 0, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const os::BoxSpot at = os::PlaceBox(c.screen, box, c.hasOwner ? &c.owner : nullptr);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

} // namespace
