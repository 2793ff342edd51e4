// The program's mouse: SDL's relative mouse mode while acquired, its events
// seen through the event translator's observer, and the cursor's places
// that SDL passes over there (os/x11/X11.h).
#pragma once
#include "os/MouseDevice.h"

namespace os {

class SdlMouse : public MouseDevice {
protected:
    bool WindowHasFocus() const override;
    void ApplyGrab(bool on) override;
};

} // namespace os
