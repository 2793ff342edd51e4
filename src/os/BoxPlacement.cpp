/*
 * Centres a box over a rectangle, then clamps its corner so the box stays on the screen.
 */
#include "os/BoxPlacement.h"

#include <algorithm>

namespace os {

BoxSpot PlaceBox(const WindowSize& screen, const WindowSize& box, const WindowRect* owner) {
    const WindowRect over = owner ? *owner : WindowRect{0, 0, screen.width, screen.height};
    const int32_t x = over.left + (over.right - over.left - box.width) / 2;
    const int32_t y = over.top + (over.bottom - over.top - box.height) / 2;
    // For example, on a screen 800 wide a box 1000 wide has the bound max(0, −200) = 0, so x
    // becomes 0.
    return {std::clamp(x, 0, std::max(0, screen.width - box.width)),
            std::clamp(y, 0, std::max(0, screen.height - box.height))};
}

} // namespace os
