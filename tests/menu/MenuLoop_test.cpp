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
    gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
        return std::make_unique<TurnCountingMenu>(r);
    };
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

// The reference counts of every set and palette of the open metaset.
std::vector<int> GraphicsCounts() {
    constexpr int32_t kSets = 64, kPalettes = 256; // beyond the metaset's: 0
    std::vector<int> counts;
    for (int32_t n = 1; n <= kSets; ++n) counts.push_back(GraphicServer::GetSetRefCount(n));
    for (int32_t n = 1; n <= kPalettes; ++n) counts.push_back(GraphicServer::GetPaletteRefCount(n));
    return counts;
}

// The counts before the menu starts and after its run has ended.
class GraphicsCountingMenu : public ScriptedMenu {
public:
    using ScriptedMenu::ScriptedMenu;
    int Run() override {
        before = GraphicsCounts();
        const int ran = ScriptedMenu::Run();
        after = GraphicsCounts();
        return ran;
    }
    static inline std::vector<int> before, after;
};

// Every window-mode toggle loads the menu's sets and fonts afresh for the
// new display: what the menu held is given back first, so no count grows,
// and at the menu's end every count is where it was before the menu. The
// toggles here open the picture file again (which drops every set); the
// display's notice alone, without that, must not grow the counts either.
TEST_F(MenuTest, WindowModeTogglesLeaveTheGraphicsCountsAsTheyWere) {
    gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
        auto menu = std::make_unique<GraphicsCountingMenu>(r, gMenuScript);
        gMenuScript = nullptr;
        return menu;
    };
    constexpr int kToggles = 3;
    constexpr int kReloadNotice = 4;
    std::vector<int> open, toggled, noticed;
    RunMenu([&](ScriptedMenu& menu) {
        open = GraphicsCounts();
        const uint32_t windowed = gGame.windowed;
        for (int i = 0; i < kToggles; ++i) ASSERT_EQ(gGame.ToggleWindowMode(), 1) << i;
        EXPECT_NE(gGame.windowed, windowed);
        toggled = GraphicsCounts();
        for (int i = 0; i < kToggles; ++i) menu.OnDisplayEvent(kReloadNotice);
        noticed = GraphicsCounts();
    });
    ASSERT_FALSE(open.empty());
    EXPECT_NE(open, GraphicsCountingMenu::before) << "the menu holds its graphics while open";
    EXPECT_EQ(toggled, open);
    EXPECT_EQ(noticed, open);
    EXPECT_EQ(GraphicsCountingMenu::after, GraphicsCountingMenu::before);
}

// A close request from the window manager (a task bar, a logout) reaches a
// window that has not the focus: the menu, which takes one message a turn,
// ends at once all the same, not when the focus comes back.
TEST_F(MenuTest, AnUnfocusedMenuAnswersACloseRequestAtOnce) {
    using os::headless::QuitEvent;
    using os::headless::WindowEvent;
    constexpr uint32_t kUnfocusAt = 1000, kCloseAt = 1500, kRefocusAt = 60000;
    constexpr uint32_t kAnswerWithinMs = 2000;
    static bool menuOpened;
    menuOpened = false;
    gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
        menuOpened = true;
        return std::make_unique<ScriptedMenu>(r, nullptr); // the menu's own loop, waiting for the user
    };
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kUnfocusAt);
    source.Push(QuitEvent(), kCloseAt);
    // Only a menu that waits for the focus sees this one.
    source.Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), kRefocusAt);
    const uint32_t start = os::Clock::TimeGetTime();
    const int result = RunAgain();

    EXPECT_TRUE(menuOpened);
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gAppActive, 0) << "the menu waited for the focus";
    EXPECT_EQ(source.Pending(), 1u);
    EXPECT_LT(os::Clock::TimeGetTime() - start, kCloseAt + kAnswerWithinMs);
}

} // namespace
