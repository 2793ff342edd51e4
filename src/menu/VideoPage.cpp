/*
 * Builds the video page: full-screen modes, then window modes when windowing is possible, laid out
 * as grids of three buttons, followed by the triple-buffer and soft-buffer toggles. Each width has
 * one slot per group, and its event is the group's first event plus the slot. Choosing a mode
 * stores the window flag and the width, and the toggles store their own settings.
 */
#include "menu/VideoPage.h"

#include <algorithm>
#include <cstdio>

#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/UiText.h"
#include "menu/MenuScreen.h"
#include "platform/Game.h"
#include "widgets/TextButtonWidget.h"

namespace {

// Three cells per row, starting at x = 50: lefts 50, 230 and 410.
constexpr int32_t kCellWidth = 180;
constexpr int32_t kColumns = 3;

// The slot of a width, -1 for a width the page has no button for.
int32_t WidthIndex(int32_t width) {
    for (uint32_t i = 0; i < VideoPage::kWidths; ++i)
        if (VideoPage::kWidth[i] == width) return static_cast<int32_t>(i);
    return -1;
}

} // namespace

// Returns the top of the first free line. Four modes fill one row of three and one of one, so
// lineTop rises by two rows. Three modes fill a row exactly, so it rises by one row and the final
// check adds nothing.
int32_t VideoPage::AddModes(TextButtonWidget* (&buttons)[kWidths], uint32_t firstEvent, uint32_t count, ModeRow row,
                            int32_t lineTop, bool chosen, int32_t resolution, bool* found) {
    // The cell stands on the current line; only its left edge moves along it.
    int32_t column = 0, cellLeft = 50;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t w = 0, h = 0, bpp = 0;
        (gGame.*row)(i, &w, &h, &bpp);
        const int32_t slot = WidthIndex(w);
        // The display layer lists only the eight sizes, once each; anything
        // else would have no event of its own.
        if (slot < 0 || buttons[slot]) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%dx%d", w, h);
        buttons[slot] = AddOption({cellLeft, lineTop, cellLeft + kCellWidth, lineTop + kRowHeight}, text, nullptr,
                                  firstEvent + static_cast<uint32_t>(slot));
        // A mode is pressed only when its group is the stored one and its width equals the stored
        // resolution; found tells the constructor a mode matched.
        if (chosen && w == resolution) {
            buttons[slot]->SetPressed(1);
            *found = true;
        }
        cellLeft += kCellWidth;
        if (++column == kColumns) {
            column = 0;
            cellLeft = 50;
            lineTop += kRowHeight;
        }
    }
    if (column != 0) lineTop += kRowHeight;
    return lineTop;
}

VideoPage::VideoPage(MenuScreen* o) : MenuPage(o) {
    AddOptionLabel(RowRect(0), GetUiText(45));
    int32_t line = kRowHeight;
    // A stored window choice that cannot be honoured is reset to 0, both in the settings and for
    // this page.
    int32_t inWindow = int32_t(Game::StoredWindowChoice());
    const bool canWindow = gGame.CanUseWindowMode() != 0;
    if (inWindow != 0 && !canWindow) {
        gSettings.WriteInt(setting::kGameInWindow, 0);
        inWindow = 0;
    }
    const int32_t resolution = gSettings.ReadInt(setting::kGameResolution);
    bool found = false;
    // Both groups are capped at kMaxDisplayModes.
    const uint32_t fullCount = std::min(gFullScreenModes.count, kMaxDisplayModes);
    line = AddModes(fullScreenButtons, MEV_FULL_SCREEN_FIRST, fullCount, &Game::GetFullScreenMode, line, inWindow == 0,
                    resolution, &found);
    const uint32_t windowCount = std::min(gGame.windowModeCount, kMaxDisplayModes);
    if (canWindow && windowCount != 0) {
        AddOptionLabel(RowRect(line), GetUiText(46));
        // The heading takes the current line, and the window modes start one row below it.
        line = AddModes(windowButtons, MEV_WINDOW_FIRST, windowCount, &Game::GetWindowMode, line + kRowHeight,
                        inWindow == 1, resolution, &found);
    }
    if (!found) {
        // A mark only: nothing is stored until the user picks a mode.
        TextButtonWidget* const defaults[] = {fullScreenButtons[2], windowButtons[2], fullScreenButtons[1],
                                              windowButtons[1]};
        for (TextButtonWidget* b : defaults)
            if (b) {
                b->SetPressed(1);
                break;
            }
    }
    tripleBufferButton = AddOption(RowRect(line), GetUiText(47), GetUiText2(48), MEV_TRIPLE_BUFFER);
    // A missing setting reads as on, for both buffer toggles.
    tripleBufferButton->SetPressed(gSettings.ReadInt(setting::kTripleBuffer, 1) ? 1 : 0);
    line += kRowHeight;
    softBufferButton = AddOption(RowRect(line), GetUiText(49), GetUiText2(50), MEV_SOFT_BUFFER);
    softBufferButton->SetPressed(gSettings.ReadInt(setting::kSoftBuffer, 1) ? 1 : 0);
    line += kRowHeight;
    AddBackButtons(line);
    Finish();
}

int VideoPage::HandleEvent(const Message* m) {
    const uint32_t t = m->type;
    // The range covers both groups, with the window events starting at MEV_WINDOW_FIRST. Every
    // button is released before the chosen one is pressed.
    if (t >= MEV_FULL_SCREEN_FIRST && t <= MEV_WINDOW_LAST) {
        for (uint32_t i = 0; i < kWidths; ++i) {
            if (fullScreenButtons[i]) fullScreenButtons[i]->SetPressed(0);
            if (windowButtons[i]) windowButtons[i]->SetPressed(0);
        }
        const bool window = t >= MEV_WINDOW_FIRST;
        const uint32_t slot = t - (window ? MEV_WINDOW_FIRST : MEV_FULL_SCREEN_FIRST);
        TextButtonWidget* b = window ? windowButtons[slot] : fullScreenButtons[slot];
        if (b) b->SetPressed(1);
        gSettings.WriteInt(setting::kGameInWindow, window ? 1 : 0);
        // Stores the width, kWidth[slot], which is what AddModes compares against the stored
        // resolution.
        gSettings.WriteInt(setting::kGameResolution, kWidth[slot]);
        return 1;
    }
    switch (t) {
        case MEV_TRIPLE_BUFFER:
            // Only the setting changes; nothing is applied to the display here.
            ToggleStored(tripleBufferButton, setting::kTripleBuffer);
            return 1;
        case MEV_SOFT_BUFFER:
            ToggleStored(softBufferButton, setting::kSoftBuffer);
            return 1;
        default:
            return HandleBack(t);
    }
}
