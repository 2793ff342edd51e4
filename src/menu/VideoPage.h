// Page 6: the display mode of the next level, one button per full-screen
// and (where the desktop allows) windowed mode, and the triple-buffer and
// soft-buffer switches. Every choice is stored at once; the menu itself
// stays at 640 x 480.
#pragma once
#include "menu/MenuPage.h"

class Game;

class VideoPage : public MenuPage {
public:
    static constexpr uint32_t kWidths = 8;
    static constexpr int32_t kWidth[kWidths] = {320, 512, 640, 800, 1024, 1152, 1280, 1600};

    explicit VideoPage(MenuScreen* owner);
    int HandleEvent(const Message* m) override;

    TextButtonWidget* tripleBufferButton = nullptr;
    TextButtonWidget* softBufferButton = nullptr;
    TextButtonWidget* fullScreenButtons[kWidths] = {};
    TextButtonWidget* windowButtons[kWidths] = {};

private:
    // One group of mode buttons on a three-column grid from line top;
    // returns the line after the group.
    using ModeRow = void (Game::*)(uint32_t, int32_t*, int32_t*, int32_t*);
    int32_t AddModes(TextButtonWidget* (&buttons)[kWidths], uint32_t firstEvent, uint32_t count, ModeRow row,
                     int32_t top, bool chosen, int32_t resolution, bool* found);
};
