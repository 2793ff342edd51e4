// The program's frame sizes: the eight the engine accepts, in its order,
// and the frame every start shows first (the menu's). os knows none of
// them: the displays it makes and the main window are handed them.
#pragma once
#include "os/Display.h"
#include "os/Window.h"

inline constexpr os::FrameSize kFrameSizes[8] = {{320, 240},  {512, 384},  {640, 480},   {800, 600},
                                                 {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};
// Also the size that stands in for a stored one the display cannot give.
inline constexpr os::FrameSize kFirstFrame = {640, 480};

// The sizes and the first frame as a display takes them.
os::FrameSizes ProgramFrameSizes();

// A window whose client area is the first frame, centred.
os::WindowSpec FirstFrameWindowSpec();
