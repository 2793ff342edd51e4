// The menu in the whole program on the built demo data (headless window,
// display and fake clock), and its page layout.
#include <gtest/gtest.h>

#include <string>

#include "menu/EndPages.h"
#include "menu/PlainPages.h"
#include "MenuFixture.h"

namespace {

TEST_F(MenuTest, QuitConfirmedShowsTheGoodbyeAndEndsTheProgram) {
    // Escape: the quit confirmation; Escape: back to the main page; Escape
    // again, Enter: the goodbye picture; a key: the end.
    PushKeys({SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_A});
    const int result = RunDemo();
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gLevelsMade, 0);
    EXPECT_NE(ReportText().find("Menu initialization"), std::string::npos);
}

TEST_F(MenuTest, StartWalksTheDefaultLevelAndEscapeComesBackToTheMenu) {
    gLevelScript = nullptr; // the level's own loop
    std::string started;
    gBeforeLevelStart = [&](ScriptedLevel& level) { started = level.result->GetName(); };
    // Enter: the start page; Enter: character physics and the default
    // level; Escape in the level; then quit from the main page.
    PushKeys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN,
              SDL_SCANCODE_RETURN});
    const int result = RunDemo();
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gLevelsMade, 1);
    EXPECT_EQ(started.substr(started.size() - 8), "Prez.bsp");
    const std::string report = ReportText();
    EXPECT_NE(report.find("Loading default BSP file name"), std::string::npos) << report;
    EXPECT_EQ(gSettings.ReadInt("GameMode", "Player Type", -1), 0);
}

TEST(MenuLayout, FourButtonsAreCentredWithTheirTopAt156) {
    MenuScreen screen(nullptr);
    MainMenuPage page(&screen);
    ASSERT_EQ(screen.widgets.Count(), 4u);
    Rect r{};
    screen.widgets[0]->GetScreenRect(&r);
    EXPECT_EQ(r.top, 156);
    screen.widgets[3]->GetScreenRect(&r);
    EXPECT_EQ(r.bottom, 324);
}

TEST(MenuLayout, AnEmptyListIsNotMoved) {
    MenuScreen screen(nullptr);
    MenuPage page(&screen);
    page.CenterVertically();
    EXPECT_EQ(screen.widgets.Count(), 0u);
}

TEST(MenuLayout, LevelListColumns) {
    struct Case {
        uint32_t files, index;
        Rect want;
    } cases[] = {
            {8, 7, {40, 272, 600, 306}},    // one column of 560
            {9, 8, {40, 306, 320, 340}},    // two columns, all nine in the first
            {10, 9, {320, 34, 600, 68}},    // the tenth heads the second column
            {30, 26, {412, 306, 598, 340}}, // three columns of 186
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        const Rect r = LevelListButtonRect(c.index, c.files);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

} // namespace
