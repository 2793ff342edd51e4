// Where a message box stands on the screen: centred over its owner's window
// when it has one, else over the screen, and whole on the screen, which may
// change size while the box shows (its corner at 0, 0 where the box is the
// larger).
#pragma once
#include "os/Window.h"

namespace os {

struct BoxSpot {
    int32_t x = 0, y = 0;
};

// owner: the owner window's rectangle on the screen, null for none.
BoxSpot PlaceBox(const WindowSize& screen, const WindowSize& box, const WindowRect* owner);

} // namespace os
