// Page 6: the display mode of the next level, one button per full-screen
// and (where the desktop allows) windowed mode, and the triple-buffer and
// soft-buffer switches. Every choice is stored at once; the menu itself
// stays at the first frame (kFirstFrame).
#pragma once
#include "menu/MenuPage.h"
#include "platform/FrameSizes.h"

#include <array>
#include <iterator>

class Game;

class VideoPage : public MenuPage {
public:
    static constexpr uint32_t kWidths = std::size(kFrameSizes);
    // The widths of the frame sizes, which "Game Resolution" stores.
    static constexpr std::array<int32_t, kWidths> kWidth = [] {
        std::array<int32_t, kWidths> widths{};
        for (uint32_t i = 0; i < kWidths; ++i) widths[i] = static_cast<int32_t>(kFrameSizes[i].width);
        return widths;
    }();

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
