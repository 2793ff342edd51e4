// The menu in the whole program on the built demo data (headless window,
// display and fake clock), and its page layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "gfx2d/GraphicServer.h"
#include "gfx2d/Surface.h"
#include "menu/EndPages.h"
#include "menu/PlainPages.h"
#include "models/ModelList.h"
#include "os/EventSource.h"
#include "platform/MainWindow.h"
#include "platform/Startup.h"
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

// Started from a working directory that is not its own, the program finds
// what the level needs beside itself (the texture file, the models): Enter,
// Enter on the menu and a walk up the hall.
TEST_F(MenuTest, StartedFromAnotherDirectoryEnterEnterWalksIntoTheDemoLevel) {
    const std::filesystem::path elsewhere = temp / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::current_path(elsewhere);
    int modelFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(buildDir + "/model"))
        if (entry.path().extension() == ".mdl") ++modelFiles;
    int modelsListed = -1;
    float walked = 0;
    gLevelScript = [&](ScriptedLevel& level) {
        modelsListed = gModelList.Count();
        const auto turnsFor = [&](uint32_t ms) {
            const uint32_t until = os::Clock::TimeGetTime() + ms;
            while (!level.quitFlag && int32_t(os::Clock::TimeGetTime() - until) < 0) level.RunTurn();
        };
        turnsFor(200);
        Vector3 start, there;
        level.player->GetPosition(&start);
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_UP, true));
        turnsFor(600);
        source.Push(os::headless::KeyEvent(SDL_SCANCODE_UP, false));
        turnsFor(100);
        level.player->GetPosition(&there);
        walked = std::hypot(there.x - start.x, there.y - start.y);
    };
    PushKeys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN});
    const int result = RunDemo();
    const std::string report = ReportText();
    EXPECT_EQ(ProcessExitCode(result), 0) << report;
    EXPECT_EQ(gLevelsMade, 1);
    EXPECT_EQ(report.find("Cannot initialize kel"), std::string::npos) << report;
    EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
    EXPECT_GT(walked, 50.0f);
    EXPECT_GT(modelFiles, 0);
    EXPECT_EQ(modelsListed, modelFiles);
}

template <typename P>
std::string Name() {
    return typeid(P).name();
}

// The pointer goes the same way after a mouse's relative steps and after
// the places of a device that gives positions only (which SDL's relative
// mode has no step of): its first place says where it starts from. A tap
// (the move, the press and the release read together, as a touch screen
// sends them) presses where the move went.
struct MenuPointerCase {
    bool positions;
    bool tap;
};

class MenuPointerTest : public MenuTest, public testing::WithParamInterface<MenuPointerCase> {};

TEST_P(MenuPointerTest, MainToConfigurationAndBackWithTheMouse) {
    using os::headless::ButtonEvent;
    using os::headless::RelativeMotionEvent;
    const bool positions = GetParam().positions;
    // A tap's move, press and release come at once.
    const uint32_t pressAfter = GetParam().tap ? 0 : 100, releaseAfter = GetParam().tap ? 0 : 150;
    // A device's places are the screen's: where the frame shows on it is
    // seen in a run of the menu first.
    os::WindowRect client{};
    os::FramePlacement placement{};
    if (positions)
        RunMenu([&](ScriptedMenu&) {
            client = gMainWindow->ClientRect();
            placement = MainWindowPlacement();
        });
    Point pointer{100, 100}; // the stored place the menu starts at
    const auto moveTo = [&](Point to, uint32_t at) {
        if (positions) {
            int32_t x = 0, y = 0;
            placement.ToDrawable(to.x, to.y, &x, &y);
            source.Push(os::PointerPositionEvent(client.left + x, client.top + y), at);
        } else {
            source.Push(RelativeMotionEvent(to.x - pointer.x, to.y - pointer.y), at);
        }
        pointer = to;
    };
    // The first place only says where the cursor is.
    if (positions) moveTo({500, 400}, 900);
    // Onto the second button of the main page ...
    moveTo({320, 220}, 1000);
    source.Push(ButtonEvent(SDL_BUTTON_LEFT, true), 1000 + pressAfter);
    source.Push(ButtonEvent(SDL_BUTTON_LEFT, false), 1000 + releaseAfter);
    // ... then onto the last button of the configuration page.
    moveTo({320, 345}, 2000);
    source.Push(ButtonEvent(SDL_BUTTON_LEFT, true), 2000 + pressAfter);
    source.Push(ButtonEvent(SDL_BUTTON_LEFT, false), 2000 + releaseAfter);
    PushKeys({SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_A}, 2200);
    // A click that missed leaves the run elsewhere: a level started ends at
    // once, and a close request long after ends a menu left waiting.
    gLevelScript = [](ScriptedLevel&) {};
    source.Push(os::headless::QuitEvent(), 60000);
    const int result = RunAgain();
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gLevelsMade, 0);
    const std::vector<std::string> want = {Name<MainMenuPage>(), Name<ConfigurationPage>(), Name<MainMenuPage>(),
                                           Name<QuitConfirmPage>(), Name<GoodbyePage>()};
    EXPECT_EQ(ScriptedMenu::pagesShown, want);
    EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "XPosition", 0), 320);
    EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "YPosition", 0), 345);
}

INSTANTIATE_TEST_SUITE_P(MenuPointer, MenuPointerTest,
                         testing::Values(MenuPointerCase{false, false}, MenuPointerCase{true, false},
                                         MenuPointerCase{false, true}, MenuPointerCase{true, true}),
                         [](const testing::TestParamInfo<MenuPointerCase>& info) {
                             return std::string(info.param.positions ? "Positions" : "Steps") +
                                    (info.param.tap ? "Tapped" : "Clicked");
                         });

TEST_F(MenuTest, StoredPointerAndHiddenLogo) {
    struct Case {
        int32_t x, y, hide;
        Point pointer, animation;
        bool logo;
    } cases[] = {
            {5000, 5000, 0, {610, 450}, {510, 335}, true},
            {-20, 30, 1, {0, 30}, {510, 385}, false},
            {INT32_MAX, INT32_MIN, 0, {610, 0}, {510, 335}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const size_t reportedBefore = ReportText().size();
        PresetSettings([&] {
            gSettings.WriteInt("MenuMousePosition", "XPosition", c.x);
            gSettings.WriteInt("MenuMousePosition", "YPosition", c.y);
            gSettings.WriteInt("Copyright Status", "Hide Tessaron", c.hide);
        });
        RunMenu([&](ScriptedMenu& menu) {
            Point at{};
            menu.pointerWidget.GetScreenPos(&at);
            EXPECT_EQ(at.x, c.pointer.x);
            EXPECT_EQ(at.y, c.pointer.y);
            ASSERT_NE(menu.animation, nullptr);
            menu.animation->GetScreenPos(&at);
            EXPECT_EQ(at.x, c.animation.x);
            EXPECT_EQ(at.y, c.animation.y);
            EXPECT_EQ(menu.logo.IsVisible() != 0, c.logo);
        });
        // Each number moved onto the screen says so; 30 needs no line.
        const std::string report = ReportText().substr(reportedBefore);
        const std::string section = std::string("\" in HKEY_CURRENT_USER\\Software\\") + gSettings.company + "\\" +
                                    gSettings.game + "\\MenuMousePosition is ";
        EXPECT_NE(report.find("Settings: value \"XPosition" + section + std::to_string(c.x) + ", outside 0 to 610; " +
                              std::to_string(c.pointer.x) + " is used\n"),
                  std::string::npos)
                << report;
        EXPECT_EQ(report.find("\"YPosition" + section) != std::string::npos, c.y != 30) << report;
    }
}

// The pointer may stand up to the margin past the right and bottom edges;
// what the menu keeps of it is what the next start reads, with no line.
TEST_F(MenuTest, APointerPastTheEdgeIsKeptAsTheNextStartReadsIt) {
    RunMenu([&](ScriptedMenu& menu) {
        menu.PointTo(660, 505);
        Point at{};
        menu.pointerWidget.GetScreenPos(&at);
        EXPECT_GT(at.x, 610);
        EXPECT_GT(at.y, 450);
    });
    EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "XPosition", 0), 610);
    EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "YPosition", 0), 450);
    const size_t reportedBefore = ReportText().size();
    RunMenu([&](ScriptedMenu& menu) {
        Point at{};
        menu.pointerWidget.GetScreenPos(&at);
        EXPECT_EQ(at.x, 610);
        EXPECT_EQ(at.y, 450);
    });
    const std::string report = ReportText().substr(reportedBefore);
    EXPECT_EQ(report.find("MenuMousePosition is "), std::string::npos) << report;
}

// The pointer starts at the resting cursor, which the last run's relative
// mode may have left anywhere over the window: a start and quit with the
// pointer untouched keeps the stored position as it was; a pointer moved is
// stored where it was left.
TEST_F(MenuTest, AnUntouchedPointerLeavesTheStoredPositionAsItWas) {
    PresetSettings([] {
        gSettings.WriteInt("MenuMousePosition", "XPosition", 539);
        gSettings.WriteInt("MenuMousePosition", "YPosition", 442);
    });
    const auto cursorRestsAt = [](ScriptedMenu& menu, int32_t x, int32_t y) {
        const Message at{EV_POINTER_AT, x, y};
        menu.OnEvent(&at);
        Point shown{};
        menu.pointerWidget.GetScreenPos(&shown);
        EXPECT_EQ(shown, (Point{x, y}));
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunMenu([&](ScriptedMenu& menu) { cursorRestsAt(menu, 320, 240); });
        EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "XPosition", 0), 539);
        EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "YPosition", 0), 442);
    }
    RunMenu([&](ScriptedMenu& menu) {
        cursorRestsAt(menu, 320, 240);
        menu.PointTo(330, 250);
    });
    EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "XPosition", 0), 330);
    EXPECT_EQ(gSettings.ReadInt("MenuMousePosition", "YPosition", 0), 250);
}

// Every picture and font the menu and the level load is in the built file.
TEST_F(MenuTest, TheDemoDataHoldsWhatTheMenuAndTheLevelLoad) {
    RunMenu([&](ScriptedMenu&) {
        for (int32_t set : {2, 3, 4}) EXPECT_EQ(GraphicServer::LoadSet(set), 1) << set;
        EXPECT_EQ(GraphicServer::LoadFont(3), 1);
        struct Pixmap {
            int32_t id;
            int32_t minFrames;
        } pixmaps[] = {{1, 1}, {2, 1}, {3, 1}, {7, 1}, {19, 1}, {30, 1}, {31, 2}, {32, 1}, {33, 1}, {34, 1}, {35, 1}};
        for (const Pixmap& p : pixmaps) EXPECT_GE(GraphicServer::GetFrameCount(p.id), p.minFrames) << p.id;
        Size s{};
        GraphicServer::GetPixmapRect(nullptr, &s, 0, 32, 0);
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 480);
        GraphicServer::GetPixmapRect(nullptr, &s, 0, 33, 0);
        EXPECT_LE(s.height, 34);
        GraphicServer::GetPixmapRect(nullptr, &s, 0, 34, 0);
        EXPECT_EQ(s.width, 240);
        // The animation fits where it stands, either way.
        GraphicServer::GetPixmapRect(nullptr, &s, 0, 31, 0);
        EXPECT_LE(510 + s.width, 640);
        EXPECT_LE(385 + s.height, 480);
        int32_t x = 0, y = 0;
        GraphicServer::GetPixmapPosition(35, &x, &y, 0);
        EXPECT_TRUE(x > 0 || y > 0);
        // The Polish letters have glyphs in every menu font.
        const char polish[] = "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
        for (int32_t font : {3, 4, 5, 6, 7}) {
            GraphicServer::PushFont(font);
            for (const char* c = polish; *c; ++c) {
                const char one[2] = {*c, 0};
                int32_t w = 0, h = 0;
                GraphicServer::MeasureTextExact(one, &w, &h, -1);
                EXPECT_GT(w, 0) << font << " " << int(uint8_t(*c));
            }
            GraphicServer::PopTextState();
        }
        GraphicServer::UnloadFont(3);
        for (int32_t set : {2, 3, 4}) GraphicServer::UnloadSet(set);
    });
}

// The start page's choice of the level file, from the physics button to
// the level's start: the level gets the file, the menu ended with code 4.
struct StartCase {
    const char* arguments;
    int showList;
    const char* report;
    const char* file; // the end of the chosen name
};

class StartPageTest : public MenuTest {
protected:
    // Leaves the one level of this name in the list found at start-up.
    static bool ListOnly(const char* name) {
        for (uint32_t i = 0; i < gBspFiles.Count(); ++i) {
            if (std::strcmp(gBspFiles[i]->name, name) != 0) continue;
            BspFileName* kept = gBspFiles.Release(i);
            gBspFiles.Clear();
            gBspFiles.Append(kept);
            return true;
        }
        return false;
    }
    void Start(const StartCase& c) {
        std::string started;
        int code = -1;
        gBeforeLevelStart = [&](ScriptedLevel& level) { started = level.result->GetName(); };
        gLevelScript = [](ScriptedLevel&) {};
        PresetSettings([&] { gSettings.WriteInt("Path", "Show File List", c.showList); });
        gMenuScript = [&](ScriptedMenu& menu) {
            // The list shows the demo level alone, however many levels the
            // build directory holds (the page lists only the first 27).
            if (c.showList) {
                ASSERT_TRUE(ListOnly("Prez.bsp"));
            }
            menu.Show(10);
            menu.Send(EV_ENTER);
            menu.Pump();
            if (c.showList) {
                ASSERT_NE(dynamic_cast<BspFileListPage*>(menu.page.get()), nullptr);
                menu.Send(MEV_FILE_FIRST + 100); // no such entry: nothing
                menu.Pump();
                EXPECT_EQ(menu.quitFlag, 0u);
                Widget* entry = menu.Find("Prez.bsp");
                ASSERT_NE(entry, nullptr) << "the demo level is not among the listed levels";
                ClickWidget(menu, entry);
            }
            // The start waits 300 ms.
            os::Clock::Advance(301);
            menu.Pump();
            EXPECT_EQ(menu.quitFlag, 1u);
            code = static_cast<int>(menu.result->GetCode());
        };
        RunDemo(c.arguments);
        EXPECT_EQ(code, static_cast<int>(ST_START_LEVEL));
        ASSERT_GE(started.size(), std::strlen(c.file));
        EXPECT_EQ(started.substr(started.size() - std::strlen(c.file)), c.file);
        EXPECT_EQ(gSettings.ReadInt("GameMode", "Player Type", -1), 0);
        if (c.report) {
            EXPECT_NE(ReportText().find(c.report), std::string::npos);
        }
    }
};

// The argument text is upper-cased; the file is found whatever its case.
TEST_F(StartPageTest, TheCommandLineNamesTheFile) {
    Start({"bsp/prez.bsp", 0, "Loading BSP file name from command line", "BSP/PREZ.BSP"});
}

TEST_F(StartPageTest, TheListChoosesTheFile) { Start({"", 1, nullptr, "bsp\\Prez.bsp"}); }

TEST_F(StartPageTest, AnArgumentNamingNoFileGivesTheDefault) {
    Start({"no-such-file.bsp", 0, "Loading default BSP file name", "bsp\\Prez.bsp"});
}

// The bounding box of the pixels a caption changes on a grey surface.
constexpr uint16_t kGrey = 0x8410;
Rect InkOf(int32_t font, const char* text, int32_t x, int32_t y) {
    std::vector<uint16_t> pixels(200 * 100, kGrey);
    Surface target{reinterpret_cast<uint8_t*>(pixels.data()), 200, 100, 16, 400, Rect{0, 0, 200, 100}, 0};
    GraphicServer::SetTarget(&target);
    GraphicServer::PushFont(font);
    GraphicServer::DrawText(text, x, y, -1);
    GraphicServer::PopTextState();
    GraphicServer::SetTarget(nullptr);
    Rect ink{200, 100, -1, -1};
    for (int32_t py = 0; py < 100; ++py)
        for (int32_t px = 0; px < 200; ++px)
            if (pixels[size_t(py) * 200 + size_t(px)] != kGrey) {
                ink.left = std::min(ink.left, px);
                ink.top = std::min(ink.top, py);
                ink.right = std::max(ink.right, px + 1);
                ink.bottom = std::max(ink.bottom, py + 1);
            }
    return ink;
}

// The widgets draw a caption's shadow font 7 pixels right of and below
// the caption: the shadow must still sit just beside the letters.
TEST_F(MenuTest, ShadowFontsSitBesideTheirText) {
    RunMenu([&](ScriptedMenu&) {
        for (int32_t font : {4, 6}) {
            SCOPED_TRACE(font);
            const Rect text = InkOf(font, "Menu", 20, 20);
            const Rect shadow = InkOf(font + 1, "Menu", 27, 27);
            ASSERT_LT(text.left, text.right);
            ASSERT_LT(shadow.left, shadow.right);
            const int32_t dx = (shadow.left + shadow.right) - (text.left + text.right);
            const int32_t dy = (shadow.top + shadow.bottom) - (text.top + text.bottom);
            // Centres (doubled) 1 to 3 pixels right of and below the text's.
            EXPECT_GE(dx, 2);
            EXPECT_LE(dx, 6);
            EXPECT_GE(dy, 2);
            EXPECT_LE(dy, 6);
        }
    });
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

template <typename P>
std::unique_ptr<MenuPage> MakePage(MenuScreen* screen) {
    return std::make_unique<P>(screen);
}

// Every page constructor centres its widgets in the 480 lines: the union's
// top and bottom are as far from the edges (the halving truncates). Without
// the menu's pictures loaded the goodbye picture is empty at (0, 0), so
// only centring moves it.
TEST(MenuLayout, PageConstructorsCentreTheirWidgets) {
    const struct {
        const char* page;
        std::unique_ptr<MenuPage> (*make)(MenuScreen*);
    } pages[] = {
            {"main", MakePage<MainMenuPage>},
            {"quit", MakePage<QuitConfirmPage>},
            {"start", MakePage<StartSimulationPage>},
            {"goodbye", MakePage<GoodbyePage>},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        MenuScreen screen(nullptr);
        const std::unique_ptr<MenuPage> page = p.make(&screen);
        ASSERT_GT(screen.widgets.Count(), 0u);
        int32_t top = 480, bottom = 0;
        for (uint32_t i = 0; i < screen.widgets.Count(); ++i) {
            Rect r{};
            screen.widgets[i]->GetScreenRect(&r);
            top = std::min(top, r.top);
            bottom = std::max(bottom, r.bottom);
        }
        EXPECT_EQ(top, (top - bottom + 480) / 2);
    }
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
