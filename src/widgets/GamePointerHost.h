// The pointer widget's host in the program: window mode and client area
// from gGame and the main window, the mouse and keyboard acquisition of
// gGame, and the hand-over to the system cursor.
#pragma once
#include "widgets/PointerWidget.h"

class GamePointerHost : public PointerHost {
public:
    bool IsWindowed() override;
    Rect ClientRect() override;
    void SetMouseAcquired(int on) override;
    void SetKeyboardAcquired(int on) override;
    void ReleaseCursorAt(int32_t x, int32_t y) override;
};

extern GamePointerHost gGamePointerHost;
