// The pixmap button (frames for normal, highlighted and pressed) and the
// hot spot, an invisible button whose owner sets its rectangle.
#pragma once
#include "widgets/Widget.h"

class ButtonWidget : public Widget {
public:
    ButtonWidget() = default;
    // Init, then placed where its pixmap says.
    ButtonWidget(uint32_t pixmapId, uint32_t eventType);
    void Init(uint32_t pixmapId, uint32_t eventType);
    // Frame 1 highlighted (with two frames or more), frame 2 pressed (with
    // three), else frame 0.
    int Draw() override;
    // A change invalidates before it is stored.
    virtual void SetHighlight(uint32_t flag);
    virtual uint32_t GetHighlight() const { return highlight; }
    virtual uint32_t GetEvent() const { return event; }
    virtual void SetPressed(uint32_t flag);
    virtual uint32_t GetPressed() const { return pressed; }

protected:
    uint32_t event = 0;
    uint32_t highlight = 0;
    uint32_t pressed = 0;
};

class HotSpotWidget : public ButtonWidget {
public:
    explicit HotSpotWidget(uint32_t eventType);
    int Draw() override { return 1; }
};
