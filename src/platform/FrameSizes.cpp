/*
 * Hands the frame size table and the first frame to os, as a display's size list and as a window's
 * size.
 */
#include "platform/FrameSizes.h"

#include <iterator>

os::FrameSizes ProgramFrameSizes() { return {{std::begin(kFrameSizes), std::end(kFrameSizes)}, kFirstFrame}; }

os::WindowSpec FirstFrameWindowSpec() {
    os::WindowSpec spec;
    spec.width = int(kFirstFrame.width);
    spec.height = int(kFirstFrame.height);
    return spec;
}
