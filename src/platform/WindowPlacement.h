// Where the main window goes: the stored "XPosition"/"YPosition" of its
// outer frame, kept on the desktop's work area. Every presentation (window,
// full screen, full window) places the window by it before it goes full
// screen, so the software and the OpenGL windows open at the same place,
// and stay there when a full screen is not granted.
#pragma once
#include <cstdint>

#include "os/Display.h"

// Moves the main window's frame to the stored position kept on workArea.
void PlaceMainWindow(const os::DisplayRect& workArea);
