/*
 * Builds the idle backend once, on the first call, and returns that same instance to every caller.
 */
#include "os/Backend.h"

#include "os/headless/HeadlessBackend.h"
#include "os/headless/HeadlessMouse.h"

namespace os {

const Backend& IdleBackend() {
    static headless::HeadlessMouse mouse;
    static const Backend idle = [] {
        Backend b;
        b.mouse = &mouse;
        b.gl = headless::HeadlessGlContextCalls();
        b.showBox = ShowSdlMessageBox;
        return b;
    }();
    return idle;
}

} // namespace os
