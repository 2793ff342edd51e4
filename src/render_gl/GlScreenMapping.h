// Where the game's screen lies on the drawable, in OpenGL's terms: the
// frame placement of the software presentation (largest rectangle of the
// game's aspect, centred, black bars) with rows counted from the bottom;
// every viewport, scissor and pixel read goes through it.
#pragma once
#include <cstdint>

#include "os/FramePlacement.h"

struct GlRect {
    int32_t x = 0, y = 0, width = 0, height = 0; // drawable pixels, y from the bottom
};

struct GlScreenMapping {
    int32_t gameWidth = 0, gameHeight = 0;
    int32_t drawableWidth = 0, drawableHeight = 0;

    // The presentation's placement of the game screen, y from the top.
    os::FramePlacement Placement() const;
    // The whole game screen on the drawable.
    GlRect Screen() const;
    // A rectangle of the game screen (y from the top) on the drawable.
    GlRect Map(int32_t x, int32_t y, int32_t width, int32_t height) const;
};
