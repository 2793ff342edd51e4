// The mouse pointer every screen embeds: a sprite drawn at its hot point
// that follows the mouse and, in a window, gives the cursor back to the
// desktop when it leaves its limits.
#pragma once
#include "widgets/Widget.h"

// What the pointer needs of the window it lives in. The default does
// nothing and reports full screen; the window layer installs its own.
class PointerHost {
public:
    virtual ~PointerHost() = default;
    virtual bool IsWindowed() { return false; }
    // The client area in desktop coordinates, in frame pixels: its left-top
    // corner with the frame's size (right and bottom exclusive).
    virtual Rect ClientRect() { return Rect{0, 0, 0, 0}; }
    virtual void SetMouseAcquired(int) {}
    virtual void SetKeyboardAcquired(int) {}
    // Makes the arrow cursor current and shows the system cursor at the
    // desktop point (in the frame pixels of ClientRect).
    virtual void ReleaseCursorAt(int32_t, int32_t) {}
};

// The host every pointer uses; null restores the default.
void SetPointerHost(PointerHost* host);
PointerHost& GetPointerHost();

class PointerWidget : public Widget {
public:
    PointerWidget() = default;
    void Init(uint32_t pixmapId);
    int Draw() override;
    // Unclamped in a window with releaseAtEdge set, where leaving the
    // limits releases the cursor; otherwise clamped as the base does.
    void MoveBy(int32_t dx, int32_t dy) override;
    void SavePosition() override { Widget::SavePosition(); }

    // States of EV_LEFT_BUTTON and EV_RIGHT_BUTTON (0x80 pressed); invalidate.
    virtual void SetButton1(uint32_t state);
    virtual void SetButton2(uint32_t state);
    virtual uint32_t GetButton1() const { return button1; }
    virtual uint32_t GetButton2() const { return button2; }
    virtual void SetMarked();
    virtual void ClearMarked();

    uint32_t releaseAtEdge = 0;

protected:
    uint32_t button2 = 0;
    uint32_t button1 = 0;
    uint32_t marked = 0;
};
