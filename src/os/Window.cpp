/*
 * Moves the cursor counter and has the backend apply the result.
 */
#include "os/Window.h"

namespace os {

int Window::ShowCursor(bool show) {
    cursorCounter_ += show ? 1 : -1;
    ApplyCursor(CursorVisible());
    return cursorCounter_;
}

} // namespace os
