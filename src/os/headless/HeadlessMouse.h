// The mouse of tests: focus set by the test, items scripted directly or fed
// as SDL events, the grab recorded.
#pragma once
#include "os/MouseDevice.h"

namespace os::headless {

class HeadlessMouse : public MouseDevice {
public:
    // Scripted item, buffered as the device would have it (only while acquired).
    void Script(MouseObject object, int32_t data) {
        if (IsAcquired()) Push(object, data);
    }
    // The user went to another window and came back before the next read.
    void LoseInput() { OnFocusLost(); }

    bool focus = true;
    bool grabbed = false;
    int grabChanges = 0;

protected:
    bool WindowHasFocus() const override { return focus; }
    void ApplyGrab(bool on) override {
        grabbed = on;
        ++grabChanges;
    }
};

} // namespace os::headless
