// Where a frame of the display mode's size shows in a window's drawing
// area: scaled to the largest size of its own aspect that fits, centred,
// the rest black bars. The software presentation, the OpenGL viewports and
// the pointer all go through it, so they agree on every pixel.
#pragma once
#include <cstdint>

#include "os/Display.h"

namespace os {

// How the frame's pixels are spread over the drawable pixels of its area.
enum class FrameFilter { Nearest, Linear };

struct FramePlacement {
    int32_t frameWidth = 0, frameHeight = 0;
    // In drawable pixels, y from the top; empty when a size is not positive.
    DisplayRect area{0, 0, 0, 0};

    static FramePlacement Fit(int32_t frameWidth, int32_t frameHeight, int32_t drawableWidth, int32_t drawableHeight);

    bool Empty() const { return area.right <= area.left || area.bottom <= area.top; }
    // The frame pixel under a drawable pixel (outside the frame on a bar).
    void ToFrame(int32_t x, int32_t y, int32_t* frameX, int32_t* frameY) const;
    // Where a frame pixel's left-top edge lies in the drawable; frame
    // coordinates outside the frame map outside the area.
    void ToDrawable(int32_t frameX, int32_t frameY, int32_t* x, int32_t* y) const;
    // The drawable pixel lies on the frame, not on a bar.
    bool Shows(int32_t x, int32_t y) const {
        return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
    }
    // At a whole multiple of its size each frame pixel is repeated as it
    // stands, sharp. At any other scale nearest sampling drops or doubles
    // whole rows and columns (a thin stroke of the text goes), so the
    // frame is filtered.
    FrameFilter Filter() const;
};

} // namespace os
