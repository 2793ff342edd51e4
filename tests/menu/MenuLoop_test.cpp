// The menu's own loop in the whole program: how often it turns while
// nothing happens, and what it holds across display changes.
#include <gtest/gtest.h>

#include <vector>

#include "MenuFixture.h"
#include "gfx2d/GraphicServer.h"
#include "menu/ControlsPage.h"
#include "os/Clock.h"

namespace {

struct TurnCounts {
    int turns = 0;
    int polls = 0;
    bool rowWaiting = false;
};

// Counts the menu's turns over a stretch of fake time after it opened,
// idle or with a row of the controls page waiting for a key all along.
class TurnCountingMenu : public MenuScreen {
public:
    static constexpr uint32_t kSpanMs = 1000;
    static constexpr int kTurnLimit = 100000; // a menu that spins ends too

    static inline bool nextRowWaits = false;
    static inline TurnCounts last;

    explicit TurnCountingMenu(ScreenResult* r) : MenuScreen(r), rowWaits(nextRowWaits) { last = TurnCounts{}; }
    int OnEvent(const Message* m) override {
        if (m->type == MEV_CAPTURE_POLL && opened) ++counts.polls;
        const int handled = MenuScreen::OnEvent(m);
        if (m->type == MEV_OPENED) {
            opened = true;
            openedAt = os::Clock::TimeGetTime();
            if (rowWaits) {
                page.reset();
                page = MakeMenuPage(8, this);
                const Message row{MEV_ROW_FIRST, 0, 0};
                MenuScreen::OnEvent(&row);
            }
        }
        return handled;
    }
    void ShiftTime(uint32_t idleMs) override {
        MenuScreen::ShiftTime(idleMs);
        if (!opened) return;
        if (os::Clock::TimeGetTime() - openedAt < kSpanMs && ++counts.turns < kTurnLimit) return;
        auto* controls = dynamic_cast<ControlsPage*>(page.get());
        counts.rowWaiting = controls && controls->selectedRow == 0;
        last = counts;
        if (result) result->SetCode(ST_OK);
        quitFlag = 1;
    }

private:
    const bool rowWaits;
    bool opened = false;
    uint32_t openedAt = 0;
    TurnCounts counts;
};

// A row waiting for a key looks at the key state as often as an idle menu
// turns, and the turns between wait as idle ones do: over the same fake
// time it makes no more turns than the idle menu (one per 16 ms at most).
TEST_F(MenuTest, ARowWaitingForAKeyTurnsNoMoreThanAnIdleMenu) {
    gMakeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> { return std::make_unique<TurnCountingMenu>(r); };
    constexpr int kMostTurns = TurnCountingMenu::kSpanMs / MenuScreen::kTurnWaitMs + 1;
    TurnCountingMenu::nextRowWaits = false;
    RunAgain();
    const TurnCounts idle = TurnCountingMenu::last;
    TurnCountingMenu::nextRowWaits = true;
    RunAgain();
    const TurnCounts waiting = TurnCountingMenu::last;

    EXPECT_GT(idle.turns, 0);
    EXPECT_LE(idle.turns, kMostTurns);
    EXPECT_FALSE(idle.rowWaiting);
    EXPECT_TRUE(waiting.rowWaiting);
    EXPECT_LE(waiting.turns, idle.turns);
    // Still polling all along: about once a turn.
    EXPECT_GE(waiting.polls, waiting.turns - 2);
}

} // namespace
