#include "platform/WindowPlacement.h"

#include "core/Settings.h"
#include "platform/MainWindow.h"

int32_t KeepOnWorkArea(int64_t stored, int32_t frameSize, int32_t farEdge) {
    // In 64 bits: a stored value near the ends of the range cannot wrap.
    int64_t v = stored;
    if (v + frameSize > farEdge) v = int64_t(farEdge) - frameSize;
    if (v <= 0) v = 0;
    return int32_t(v);
}

void PlaceMainWindow(const os::DisplayRect& workArea) {
    if (!gMainWindow || !gMainWindow->IsOpen()) return;
    // The stored position is the outer frame's, as the window mode saves it.
    const os::WindowRect frame = gMainWindow->FrameRect();
    const os::WindowRect client = gMainWindow->ClientRect();
    const int32_t x =
            KeepOnWorkArea(gSettings.ReadInt("GameMode", "XPosition", 0), frame.right - frame.left, workArea.right);
    const int32_t y =
            KeepOnWorkArea(gSettings.ReadInt("GameMode", "YPosition", 0), frame.bottom - frame.top, workArea.bottom);
    gMainWindow->SetPosition(x + (client.left - frame.left), y + (client.top - frame.top));
}
