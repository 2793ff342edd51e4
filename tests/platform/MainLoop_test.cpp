#include "support/HeadlessPlatform.h"

#include <vector>

#include "core/Geometry.h"
#include "core/UiText.h"
#include "os/headless/SyntheticEvents.h"

namespace {

std::vector<uint32_t> gTables;
int gMenuRuns = 0;
int gLevelRuns = 0;

// The menu's stand-in: the first visit starts a level, the second quits.
class MenuDouble : public Screen {
public:
    explicit MenuDouble(ScreenResult* r) : Screen(r) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        Screen::Run();
        ++gMenuRuns;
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

class MainLoop : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        gTables.clear();
        gMenuRuns = gLevelRuns = 0;
        gSource = &source;
        gAcceleratorsChanged = [](uint32_t id) { gTables.push_back(id); };
        gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<MenuDouble>(r);
        };
        gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<LevelDouble>(r, *gSource);
        };
        ASSERT_TRUE(window.Create({}));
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
    UseDisplay(nullptr); // and no factory: no display can be made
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

TEST_F(MainLoop, AScreenThatFailsLeavesAStatusToShow) {
    gPlatformServices.makeMenuScreen = [](ScreenResult*) -> std::unique_ptr<Screen> { return nullptr; };
    EXPECT_EQ(RunProgram(""), 1);
    EXPECT_TRUE(gStatus.IsError());
    EXPECT_EQ(os::TakeRecordedMessageBoxes().size(), 1u);
}

} // namespace

// The level's size comes from "Game Resolution" through the width table: a
// width outside it runs at 640x480 and stays as it was; a size the display
// lacks runs at 640x480 and is written back as 640.
TEST_F(MainLoop, LevelResolutionFromTheSettings) {
    struct Case {
        int setting;
        Size level;
        int stored;
    };
    const Case cases[] = {
        {1000, {640, 480}, 1000},
        {800, {800, 600}, 800},
        {1600, {640, 480}, 640},  // 1600x1200 does not fit the 1920x1080 desktop
    };
    for (const Case& c : cases) {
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
    }
}
