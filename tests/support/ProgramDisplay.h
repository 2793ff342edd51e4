// The headless display's configuration as the program would make it: the
// program's frame sizes, the rest of the configuration's defaults.
#pragma once
#include "os/headless/HeadlessDisplay.h"
#include "platform/FrameSizes.h"

inline os::HeadlessDisplayConfig ProgramDisplayConfig() {
    os::HeadlessDisplayConfig config;
    config.frames = ProgramFrameSizes();
    return config;
}
