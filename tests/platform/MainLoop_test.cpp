#include "support/HeadlessPlatform.h"

#include <functional>
#include <vector>

#include "core/Geometry.h"
#include "core/UiText.h"
#include "os/headless/SyntheticEvents.h"
#include "platform/RendererChoice.h"

namespace {

std::vector<uint32_t> gTables;
int gMenuRuns = 0;
int gLevelRuns = 0;
// What changes under the first menu, before the level is chosen.
std::function<void()> gUnderTheMenu;
// A status the level, or the menu after it, fails with (0: none), as a
// screen that cannot go on leaves one.
uint32_t gLevelFailure = 0;
uint32_t gSecondMenuFailure = 0;

// The menu's stand-in: the first visit starts a level, the second quits.
class MenuDouble : public Screen {
public:
    explicit MenuDouble(ScreenResult* r) : Screen(r) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        Screen::Run();
        ++gMenuRuns;
        if (gMenuRuns == 2 && gSecondMenuFailure) {
            gStatus.SetCode(gSecondMenuFailure);
            return 0;
        }
        if (gMenuRuns == 1 && gUnderTheMenu) gUnderTheMenu();
        if (gMenuRuns == 1) {
            result->SetCode(ST_START_LEVEL);
            result->SetName("LEVEL.BSP");
        } else {
            result->SetCode(ST_OK);
        }
        return 1;
    }
};

Size gLevelSize{};
uint32_t gLevelWindowed = 0;
bool gLevelOpenGl = false;
bool gLevelCovers = false;

// The level's stand-in: runs until Escape, which it answers as the level
// does, keeping the result code.
class LevelDouble : public Screen {
public:
    LevelDouble(ScreenResult* r, os::headless::ScriptedEventSource& s) : Screen(r), source(s) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int OnEvent(const Message* m) override {
        if (m->type == EV_ESCAPE) {
            gMessageQueue.PostTimedCode(EV_QUIT_NOW, 3);
            return 1;
        }
        return Screen::OnEvent(m);
    }
    int Run() override {
        Screen::Run();
        ++gLevelRuns;
        gLevelSize = {gGame.GetWidth(), gGame.GetHeight()};
        gLevelWindowed = gGame.windowed;
        gLevelOpenGl = gRendererChoice.OpenGlChosen();
        gLevelCovers = gMainWindow && gMainWindow->IsFullscreenDesktop();
        if (gLevelFailure) {
            gStatus.SetCode(gLevelFailure);
            result->SetCode(ST_OK);
            return 0;
        }
        source.PushKeyPress(SDL_SCANCODE_ESCAPE);
        int turns = 0;
        RunScreenTurns(TurnLoop::kEveryMessage, nullptr, [this, &turns] {
            os::Clock::Advance(1);
            // A level that does not end within 100 turns fails the test.
            if (++turns == 100) quitFlag = 2;
        });
        return quitFlag == 1 ? 1 : 0;
    }
    os::headless::ScriptedEventSource& source;
};

os::headless::ScriptedEventSource* gSource = nullptr;

// An OpenGL library that loads and attaches to any window, and the settings
// where the program reads them; the globals are given back at the end.
struct OpenGlThatAttaches {
    OpenGlThatAttaches() {
        gOpenGl = OpenGlServices{};
        gOpenGl.loadLibrary = [](const char*) { return true; };
        gOpenGl.attachWindow = [](os::Window*, const os::GlContextCalls&) { return true; };
        gSettings.SetNames(setting::kCompany, setting::kProgram);
    }
    const SavedGlobal<OpenGlServices> savedGl{gOpenGl};
    const SavedGlobal<RendererChoice> savedChoice{gRendererChoice};
};

class MainLoop : public HeadlessPlatform {
protected:
    void TearDown() override {
        gUnderTheMenu = nullptr;
        gLevelFailure = gSecondMenuFailure = 0;
        HeadlessPlatform::TearDown();
    }
    void SetUp() override {
        HeadlessPlatform::SetUp();
        gTables.clear();
        gMenuRuns = gLevelRuns = 0;
        gUnderTheMenu = nullptr;
        gLevelFailure = gSecondMenuFailure = 0;
        gSource = &source;
        gAcceleratorsChanged = [](uint32_t id) { gTables.push_back(id); };
        gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<MenuDouble>(r);
        };
        gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<LevelDouble>(r, *gSource);
        };
        ASSERT_TRUE(window.Create(FirstFrameWindowSpec()));
    }
};

TEST_F(MainLoop, MenuLevelEscapeMenuQuitWithTheirAcceleratorTables) {
    ASSERT_EQ(gGame.Init(), 1);
    EXPECT_EQ(gGame.RunMainLoop(), 1);
    gGame.Shutdown();
    EXPECT_EQ(gMenuRuns, 2);
    EXPECT_EQ(gLevelRuns, 1);
    EXPECT_EQ(gTables, (std::vector<uint32_t>{107, 0, 108, 0, 107, 0}));
    EXPECT_FALSE(gStatus.IsError()) << ReportText();
}

// Any stored number but 0 is the choice of a window, read by one rule: a
// stored 2 is a window at the level's start as at the display's making, so
// the level start does not make the display again.
TEST_F(MainLoop, AStoredWindowChoiceOtherThanOneIsAWindowEverywhere) {
    for (int stored : {1, 2, -1}) {
        SCOPED_TRACE(stored);
        gMenuRuns = gLevelRuns = 0;
        gLevelWindowed = 0;
        gSettings.WriteInt("GameMode", "Game In Window", stored);
        const size_t reported = ReportText().size();
        ASSERT_EQ(gGame.Init(), 1);
        EXPECT_EQ(gGame.windowed, 1u);
        EXPECT_EQ(gGame.RunMainLoop(), 1);
        gGame.Shutdown();
        gGame.shutDown = 0;
        gGame.quitRequested = 0;
        EXPECT_EQ(gLevelRuns, 1);
        EXPECT_EQ(gLevelWindowed, 1u);
        const std::string report = ReportText().substr(reported);
        size_t made = 0;
        for (size_t p = report.find("DirectDraw Window mode selected."); p != std::string::npos;
             p = report.find("DirectDraw Window mode selected.", p + 1))
            ++made;
        EXPECT_EQ(made, 1u) << report;
    }
}

// A stored window choice that is no number is replaced by the one default
// of every read: the menu's display and the level's are windows, the store
// ends with that window, and the report tells of the text once.
TEST_F(MainLoop, AWindowChoiceThatIsNoNumberIsOneChoiceEverywhere) {
    for (const char* stored : {"abc", " "}) {
        SCOPED_TRACE(std::string("\"") + stored + "\"");
        gMenuRuns = gLevelRuns = 0;
        gLevelWindowed = 0;
        uint32_t menuWindowed = 0;
        gUnderTheMenu = [&menuWindowed] { menuWindowed = gGame.windowed; };
        gSettings.WriteString("GameMode", "Game In Window", stored);
        const size_t reported = ReportText().size();
        ASSERT_EQ(gGame.Init(), 1);
        EXPECT_EQ(gGame.RunMainLoop(), 1);
        gGame.Shutdown();
        gGame.shutDown = 0;
        gGame.quitRequested = 0;
        EXPECT_EQ(gLevelRuns, 1);
        EXPECT_EQ(menuWindowed, 1u);
        EXPECT_EQ(gLevelWindowed, 1u);
        char kept[Settings::kValueSize];
        gSettings.ReadString("GameMode", "Game In Window", kept, "");
        EXPECT_STREQ(kept, "1");
        const std::string report = ReportText().substr(reported);
        size_t told = 0;
        for (size_t p = report.find("\"Game In Window\""); p != std::string::npos;
             p = report.find("\"Game In Window\"", p + 1))
            ++told;
        EXPECT_EQ(told, 1u) << report;
    }
}

TEST_F(MainLoop, AFailedDisplayModeChangeEndsTheRunWithTheStatusBox) {
    // A 32-bit desktop leaves only full screen, whose mode is refused.
    display.SetDesktop({1920, 1080, 32, {0, 0, 1920, 1040}, 60});
    display.FailNext(os::DisplayOp::SetDisplayMode, 1000, os::DisplayResult::Failed);
    EXPECT_EQ(RunProgram(""), 1);
    EXPECT_EQ(gMenuRuns, 0);
    EXPECT_EQ(gStatus.GetCode(), ST_SET_DISPLAY_MODE);
    const std::vector<os::RecordedBox> boxes = os::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetUiText(3));
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Error);
    EXPECT_EQ(ProcessExitCode(1), 1);
}

TEST_F(MainLoop, AFailedInitEndsCleanlyAndIsShutDownOnce) {
    os::Backend noDisplay = backend->Contract(); // and no maker: no display can be made
    noDisplay.display = nullptr;
    InstallBackend(noDisplay);
    EXPECT_EQ(RunProgram(""), 1);
    EXPECT_EQ(gMenuRuns, 0);
    EXPECT_EQ(gGame.releaseCount, 1u);
    EXPECT_EQ(gGame.shutDown, 1u);
    const std::vector<os::RecordedBox> boxes = os::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetUiText(1));
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(MainLoop, ShutdownTwiceReportsTwiceAndReleasesOnce) {
    ASSERT_EQ(gGame.Init(), 1);
    gGame.Shutdown();
    gGame.Shutdown();
    EXPECT_EQ(gGame.releaseCount, 1u);
    const std::string report = ReportText();
    size_t lines = 0;
    for (size_t at = report.find("Game destruction ..."); at != std::string::npos;
         at = report.find("Game destruction ...", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
}

// The status a screen fails with is the one the stop shows, in either
// renderer, in a window and in full screen: the display made again after an
// OpenGL level (full screen asked of it) clears only a refused window's.
TEST_F(MainLoop, AScreensFailureStatusOutlivesTheDisplayMadeAgainAfterIt) {
    const OpenGlThatAttaches openGl;
    const uint32_t statuses[] = {ST_BSP_READ, ST_SCREEN_GRAPHICS, ST_DINPUT, ST_SURFACES, ST_DD_COOPERATIVE};
    for (const bool levelFails : {true, false})
        for (const uint32_t status : statuses)
            for (const int renderer : {0, 1})
                for (const int inWindow : {0, 1}) {
                    SCOPED_TRACE(testing::Message()
                                 << (levelFails ? "the level" : "the menu after the level") << " fails with " << status
                                 << ", renderer " << renderer << ", in window " << inWindow);
                    ResetStartupState();
                    gMenuRuns = gLevelRuns = 0;
                    gLevelFailure = levelFails ? status : 0;
                    gSecondMenuFailure = levelFails ? 0 : status;
                    gSettings.WriteInt("GameMode", "Renderer", renderer);
                    gSettings.WriteInt("GameMode", "Game In Window", inWindow);
                    EXPECT_EQ(RunProgram(""), 1);
                    EXPECT_EQ(gLevelRuns, 1);
                    EXPECT_EQ(gLevelOpenGl, renderer == 1);
                    EXPECT_EQ(gLevelWindowed, uint32_t(inWindow));
                    EXPECT_EQ(gMenuRuns, levelFails ? 1 : 2);
                    EXPECT_EQ(gStatus.GetCode(), status) << ReportText();
                    const std::vector<os::RecordedBox> boxes = os::TakeRecordedMessageBoxes();
                    ASSERT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes[0].text, gStatus.GetMessage());
                    EXPECT_EQ(ProcessExitCode(1), 1);
                }
}

TEST_F(MainLoop, AScreenThatFailsLeavesAStatusToShow) {
    gPlatformServices.makeMenuScreen = [](ScreenResult*) -> std::unique_ptr<Screen> { return nullptr; };
    EXPECT_EQ(RunProgram(""), 1);
    EXPECT_TRUE(gStatus.IsError());
    EXPECT_EQ(os::TakeRecordedMessageBoxes().size(), 1u);
}

} // namespace

// The level's size comes from "Game Resolution" through the width table: a
// width outside it runs at 640x480 and stays as it was; a size the display
// lacks runs at 640x480 and is written back as 640. Each replaced size is
// said in the report.
TEST_F(MainLoop, LevelResolutionFromTheSettings) {
    struct Case {
        int setting;
        Size level;
        int stored;
        std::string line;
    };
    const std::string section = std::string("\" in HKEY_CURRENT_USER\\Software\\") + gSettings.company + "\\" +
                                gSettings.game + "\\GameMode is ";
    const Case cases[] = {
            {1000,
             {640, 480},
             1000,
             "Settings: value \"Game Resolution" + section + "1000, not one of its choices; 640 is used"},
            {800, {800, 600}, 800, ""},
            // 1600x1200 does not fit the 1920x1080 desktop (the level is asked for in a window).
            {1600,
             {640, 480},
             640,
             "A window of 1600x1200 is not available: 640x480 is used and stored as \"Game Resolution\"."},
    };
    for (const Case& c : cases) {
        const size_t reported = ReportText().size();
        gMenuRuns = gLevelRuns = 0;
        gSettings.WriteInt("GameMode", "Game Resolution", c.setting);
        ASSERT_EQ(gGame.Init(), 1);
        EXPECT_EQ(gGame.RunMainLoop(), 1);
        gGame.Shutdown();
        gGame.shutDown = 0;
        gGame.quitRequested = 0;
        EXPECT_EQ(gLevelRuns, 1) << c.setting;
        EXPECT_EQ(gLevelSize, c.level) << c.setting;
        EXPECT_EQ(gSettings.ReadInt("GameMode", "Game Resolution", 0), c.stored) << c.setting;
        const std::string report = ReportText().substr(reported);
        if (c.line.empty())
            EXPECT_EQ(report.find(" is used"), std::string::npos) << report;
        else
            EXPECT_NE(report.find("\n" + c.line + "\n"), std::string::npos) << report;
    }
}

// A level asked for in a window runs when the window cannot be had: a size
// as large as the work area is no window size (and runs in the 640x480
// window), and a window refused when the level starts gives way to full
// screen at the chosen size, on a display set up for it.
TEST_F(MainLoop, ALevelAskedForInAWindowRunsWhenTheWindowCannotBeHad) {
    os::HeadlessDisplay& d = display;
    struct Case {
        const char* name;
        os::DesktopInfo desktop;
        int resolution;
        std::function<void()> underTheMenu;
        Size level;
        uint32_t windowed;
        int storedResolution;
        const char* line;
    };
    const os::DesktopInfo screen1280{1280, 1024, 16, {0, 0, 1280, 1024}, 60};
    const Case cases[] = {
            {"a window as large as the work area",
             screen1280,
             1280,
             nullptr,
             {640, 480},
             1,
             640,
             "A window of 1280x1024 is not available: 640x480 is used and stored as \"Game Resolution\"."},
            {"the desktop leaves 16 bits",
             screen1280,
             800,
             [&d] {
                 d.SetDesktop({1280, 1024, 32, {0, 0, 1280, 1024}, 60});
             },
             {800, 600},
             0,
             800,
             "Window mode is not possible on the desktop (work area 1280x1024, 32 bits per pixel): full screen is used "
             "and stored as \"Game In Window\"."},
            {"the window's surfaces cannot be made",
             screen1280,
             800,
             [&d] { d.FailNext(os::DisplayOp::CreateSurface, 1, os::DisplayResult::OutOfVideoMemory); },
             {800, 600},
             0,
             800,
             nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMenuRuns = gLevelRuns = 0;
        gLevelSize = {};
        gStatus.SetCode(ST_OK);
        display.SetDesktop(c.desktop);
        gUnderTheMenu = c.underTheMenu;
        gSettings.WriteInt("GameMode", "Game In Window", 1);
        gSettings.WriteInt("GameMode", "Game Resolution", c.resolution);
        ASSERT_EQ(gGame.Init(), 1);
        EXPECT_EQ(gGame.HasWindowMode(1280, 1024, 16), 0);
        EXPECT_EQ(gGame.HasWindowMode(1152, 864, 16), 1);
        EXPECT_EQ(gGame.RunMainLoop(), 1);
        gGame.Shutdown();
        gGame.shutDown = 0;
        gGame.quitRequested = 0;
        EXPECT_EQ(gLevelRuns, 1);
        EXPECT_EQ(gMenuRuns, 2);
        EXPECT_EQ(gLevelSize, c.level);
        EXPECT_EQ(gLevelWindowed, c.windowed);
        EXPECT_FALSE(gStatus.IsError()) << gStatus.GetCode() << "\n" << ReportText();
        EXPECT_EQ(gSettings.ReadInt("GameMode", "Game Resolution", 0), c.storedResolution);
        if (c.line) {
            EXPECT_NE(ReportText().find(std::string("\n") + c.line + "\n"), std::string::npos) << ReportText();
        }
        EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
    }
}

// A screen smaller than the 640x480 frame (a portrait one, or one smaller
// every way) takes the menu and the level in full screen, the window over
// the whole screen and the frame scaled into it, whatever the stored
// choice of a window and the renderer: nothing ends before the person does.
TEST_F(MainLoop, AScreenSmallerThanTheFrameShowsTheMenuAndTheLevelInFullScreen) {
    const OpenGlThatAttaches openGl;
    const os::DesktopInfo screens[] = {{480, 640, 16, {0, 0, 480, 640}, 60}, {320, 240, 16, {0, 0, 320, 240}, 60}};
    const char* const choices[] = {nullptr, "0", "1"};
    bool menuCovers = false;
    Size menuSize{};
    for (const os::DesktopInfo& screen : screens)
        for (const char* choice : choices)
            for (const int renderer : {0, 1}) {
                SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << ", \"Game In Window\" "
                                                << (choice ? choice : "missing") << ", renderer " << renderer);
                std::filesystem::remove(temp / "config/registry.reg");
                if (choice) gSettings.WriteString("GameMode", "Game In Window", choice);
                gSettings.WriteInt("GameMode", "Renderer", renderer);
                display.SetDesktop(screen);
                ResetStartupState();
                gMenuRuns = gLevelRuns = 0;
                menuCovers = gLevelCovers = false;
                menuSize = gLevelSize = {};
                gUnderTheMenu = [&] {
                    menuCovers = window.IsFullscreenDesktop();
                    menuSize = {gGame.GetWidth(), gGame.GetHeight()};
                };
                EXPECT_EQ(RunProgram(""), 1);
                EXPECT_EQ(ProcessExitCode(1), 0) << gStatus.GetCode() << "\n" << ReportText();
                EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
                EXPECT_EQ(gMenuRuns, 2);
                EXPECT_TRUE(menuCovers);
                EXPECT_EQ(menuSize, (Size{640, 480}));
                EXPECT_EQ(gLevelRuns, 1);
                EXPECT_TRUE(gLevelCovers);
                EXPECT_EQ(gLevelSize, (Size{640, 480}));
                EXPECT_EQ(gLevelWindowed, 0u);
                EXPECT_EQ(gLevelOpenGl, renderer == 1);
            }
}

// A display that truly offers no frame for the menu stops the program with
// a box that says so, and exit code 1.
TEST_F(MainLoop, ADisplayWithoutTheMenusFrameStopsWithItsBox) {
    os::HeadlessDisplayConfig config = ProgramDisplayConfig();
    config.modes = std::vector<os::VideoMode>{{800, 600, 16}};
    os::HeadlessDisplay only800(config);
    os::Backend changed = backend->Contract();
    changed.display = &only800;
    InstallBackend(changed);
    gSettings.SetNames(setting::kCompany, setting::kProgram);
    for (const char* choice : {"0", "1"}) {
        SCOPED_TRACE(choice);
        ResetStartupState();
        gMenuRuns = 0;
        gSettings.WriteString("GameMode", "Game In Window", choice);
        // The window is refused by the desktop's depth, so full screen is asked.
        only800.SetDesktop({1920, 1080, 32, {0, 0, 1920, 1040}, 60});
        EXPECT_EQ(RunProgram(""), 1);
        EXPECT_EQ(gMenuRuns, 0);
        EXPECT_EQ(gStatus.GetCode(), ST_DD_NO_MODE);
        const std::vector<os::RecordedBox> boxes = os::TakeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, GetUiText(2));
        EXPECT_EQ(ProcessExitCode(1), 1);
        EXPECT_NE(ReportText().find("\nDisplay Mode 640x480x16 is not offered.\n"), std::string::npos) << ReportText();
    }
    InstallBackend(backend->Contract());
}
