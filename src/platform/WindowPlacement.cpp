#include "platform/WindowPlacement.h"

#include <algorithm>

#include "core/Settings.h"
#include "platform/MainWindow.h"

void PlaceMainWindow(const os::DisplayRect& workArea) {
    if (!gMainWindow || !gMainWindow->IsOpen()) return;
    // The stored position is the outer frame's, as the window mode saves it.
    // Kept on the work area: no further right or down than the frame fits,
    // and not left of or above 0 even when it does not fit.
    const os::WindowRect frame = gMainWindow->FrameRect();
    const os::WindowRect client = gMainWindow->ClientRect();
    const int32_t frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
    const int32_t x = gSettings.ReadIntInRange(setting::kWindowX, 0, 0, std::max(workArea.right - frameW, 0));
    const int32_t y = gSettings.ReadIntInRange(setting::kWindowY, 0, 0, std::max(workArea.bottom - frameH, 0));
    gMainWindow->SetPosition(x + (client.left - frame.left), y + (client.top - frame.top));
}
