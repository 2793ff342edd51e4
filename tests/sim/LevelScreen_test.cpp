// The level screen on the demo level, run in-process: its start, the
// fixed steps, the zones, leaving the level, and what bad input does.
#include "support/LevelFixture.h"

#include <climits>
#include <string>
#include <vector>

#include "core/UiText.h"
#include "os/EventSource.h"
#include "os/MessageBox.h"
#include "platform/SoundSystem.h"
#include "platform/KeyTables.h"
#include "sim/SoundEnvironment.h"
#include "support/TestClock.h"
#include "world/Entity.h"
#include "world/SoundEntities.h"
#include "world/WorldArrays.h"
#include "writers/FontHeader.h"
#include "writers/MetasetWriter.h"

namespace {

using os::headless::KeyEvent;

constexpr uint8_t kKeyTurnRight = kKeyNum0; // the default "Turn Right" key

// Steps due now: the start moved back by ms, nothing run yet.
void DueIn(ScriptedLevel& level, uint32_t ms) {
    level.stepsDone = 0;
    level.simStart = Now() - ms;
}

void Send(LevelScreen& level, uint32_t type) {
    Message m{type, 0, 0};
    level.OnEvent(&m);
}

uint16_t Yaw(ScriptedLevel& level) {
    Angles a;
    level.player->GetAngles(&a);
    return a.yaw;
}

// Turns that take no frame time and 100 steps a second, the rate the level
// already runs at (so no change of rate is pending).
void AtOneHundredSteps(ScriptedLevel& level, PacedDisplay& paced) {
    paced.frameMs = 0;
    gSimulationParams.S_SIM_PER_SEC = 100;
    level.lastRate = 100;
}

// The mouse turns the view up and down, unreversed at speed 1, and the first
// turn has run: the next motion is spread over the steps that follow.
void MouseTurnsAtOneHundredSteps(ScriptedLevel& level, PacedDisplay& paced) {
    AtOneHundredSteps(level, paced);
    gControlParams.C_ANG_UD_MOUSE = 15.0f;
    gGame.useMouseControl = 1;
    gGame.reverseMouseUpDown = 0;
    gGame.mouseSpeed = 1.0f;
    DueIn(level, 0);
    level.Simulate();
}

TEST_F(LevelTest, TheFirstTurnSimulatesAndStepsFollowTheClock) {
    bool ran = false;
    RunScript([&](ScriptedLevel& level) {
        ran = true;
        ASSERT_TRUE(level.player);
        EXPECT_EQ(level.pointerMode, 1u);
        const uint32_t presented = paced.PresentedCount();
        level.RunTurn();
        // The start message ended pointer mode in the first turn's drain.
        EXPECT_EQ(level.pointerMode, 0u);
        EXPECT_GT(paced.PresentedCount(), presented);

        AtOneHundredSteps(level, paced);
        DueIn(level, 35);
        level.Simulate();
        EXPECT_EQ(level.stepsDone, 3);
        os::Clock::Advance(9);
        level.Simulate();
        EXPECT_EQ(level.stepsDone, 4);
        // Within the same 10 ms: no step.
        os::Clock::Advance(5);
        level.Simulate();
        EXPECT_EQ(level.stepsDone, 4);
    });
    EXPECT_TRUE(ran) << ReportText();
    EXPECT_EQ(gLevelsMade, 1);
}

TEST_F(LevelTest, SingleFrameModeRunsOneStepAndDropsTheRest) {
    RunScript([&](ScriptedLevel& level) {
        AtOneHundredSteps(level, paced);
        gSimulationParams.S_SINGLE_FRAME_MODE = 1;
        gControlParams.C_ANG_LR = 75.0f;
        gGame.keyState[kKeyTurnRight] = 0x80;
        const uint16_t before = Yaw(level);
        DueIn(level, 70);
        level.Simulate();
        EXPECT_EQ(level.stepsDone, 7);
        EXPECT_EQ(uint16_t(Yaw(level) - before), 75);
        gGame.keyState[kKeyTurnRight] = 0;
    });
}

TEST_F(LevelTest, ALongGapRunsAtMostAQuarterSecondAndTheRatesKeepWalking) {
    RunScript([&](ScriptedLevel& level) {
        AtOneHundredSteps(level, paced);
        gControlParams.C_ANG_LR = 75.0f;
        gGame.keyState[kKeyTurnRight] = 0x80;
        uint16_t before = Yaw(level);
        DueIn(level, 60000);
        level.Simulate();
        EXPECT_EQ(level.stepsDone, 6000);
        EXPECT_EQ(uint16_t(Yaw(level) - before), 25 * 75);
        // A new rate neither bursts nor freezes: each keeps walking.
        for (int32_t rate : {50, 200, 100}) {
            SCOPED_TRACE(rate);
            gSimulationParams.S_SIM_PER_SEC = rate;
            before = Yaw(level);
            level.Simulate();
            EXPECT_EQ(Yaw(level), before) << "no burst at the change";
            os::Clock::Advance(100);
            level.Simulate();
            const int32_t ran = uint16_t(Yaw(level) - before) / 75;
            EXPECT_GE(ran, rate / 10 - 1);
            EXPECT_LE(ran, rate / 10 + 1);
        }
        // A rate of 0 runs nothing, but the turn still draws.
        gSimulationParams.S_SIM_PER_SEC = 0;
        before = Yaw(level);
        os::Clock::Advance(100);
        const uint32_t presented = paced.PresentedCount();
        level.RunOneTurn();
        EXPECT_EQ(Yaw(level), before);
        EXPECT_GT(paced.PresentedCount(), presented);
        gGame.keyState[kKeyTurnRight] = 0;
    });
}

TEST_F(LevelTest, NoBurstAfterAReplayEnds) {
    RunScript([&](ScriptedLevel& level) {
        AtOneHundredSteps(level, paced);
        DueIn(level, 0);
        level.Simulate();
        const int32_t steps = level.stepsDone;
        // A replay of 20 s held the turns; the clock ran on.
        os::Clock::Advance(20000);
        level.OnReplayEnd();
        level.Simulate();
        EXPECT_EQ(level.stepsDone, steps);
        os::Clock::Advance(30);
        level.Simulate();
        EXPECT_EQ(level.stepsDone, steps + 3);
    });
}

TEST_F(LevelTest, MouseMotionSpreadsOverTheStepsAndWaitsForATurnWithSteps) {
    RunScript([&](ScriptedLevel& level) {
        MouseTurnsAtOneHundredSteps(level, paced);
        // n = 4, dy = 10: 150 / 4 truncated.
        mouse.Observe(os::headless::RelativeMotionEvent(0, 10));
        os::Clock::Advance(40);
        level.Simulate();
        EXPECT_EQ(level.control.dPitch, 37);
        // Two turns 5 ms apart: the first runs no step, its motion waits.
        os::Clock::Advance(5);
        mouse.Observe(os::headless::RelativeMotionEvent(0, 8));
        level.Simulate();
        EXPECT_EQ(level.control.dPitch, 0);
        os::Clock::Advance(5);
        mouse.Observe(os::headless::RelativeMotionEvent(0, 2));
        level.Simulate();
        EXPECT_EQ(level.control.dPitch, 150);
    });
}

// A device that gives positions only (no relative step of it in SDL's
// relative mode) turns the view as the same mouse step does.
TEST_F(LevelTest, APointerOfPositionsTurnsTheViewAsAMouseStepDoes) {
    RunScript([&](ScriptedLevel& level) {
        MouseTurnsAtOneHundredSteps(level, paced);
        // The first place says where the cursor stands; 10 lower is a step
        // of 10 (n = 4: 150 / 4 truncated).
        mouse.Observe(os::PointerPositionEvent(320, 240));
        mouse.Observe(os::PointerPositionEvent(320, 250));
        os::Clock::Advance(40);
        level.Simulate();
        EXPECT_EQ(level.control.dPitch, 37);
    });
}

TEST_F(LevelTest, OpposedKeysAndTheRightButtonsMouseLook) {
    RunScript([&](ScriptedLevel& level) {
        AtOneHundredSteps(level, paced);
        gGame.useMouseControl = 1;
        DueIn(level, 0);
        level.Simulate();
        const auto key = [](uint32_t action) { return gGame.bindings[action].keys[0]; };
        // Forward and backward: backward; left and right turns cancel.
        for (uint32_t action : {0u, 1u, 2u, 3u}) gGame.keyState[key(action)] = 0x80;
        os::Clock::Advance(10);
        level.Simulate();
        EXPECT_EQ(level.control.moveY, -gControlParams.C_VEL_FB);
        EXPECT_EQ(level.control.dYaw, 0);
        for (uint32_t action : {0u, 1u, 2u, 3u}) gGame.keyState[key(action)] = 0;
        // The right button is bound to "Mouse Look": vertical motion looks.
        mouse.Observe(os::headless::ButtonEvent(SDL_BUTTON_RIGHT, true));
        mouse.Observe(os::headless::RelativeMotionEvent(0, 10));
        os::Clock::Advance(10);
        level.Simulate();
        EXPECT_EQ(level.control.dPitch, 0);
        EXPECT_EQ(level.control.dLookPitch, int32_t(10 * gControlParams.C_ANG_LOOK_UD_MOUSE));
        mouse.Observe(os::headless::ButtonEvent(SDL_BUTTON_RIGHT, false));
    });
}

TEST_F(LevelTest, TheStartStandsInTheInfoZone) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        EXPECT_FALSE(level.infoPicture.IsVisible());
        gSound.byId[20].played = 0;
        level.stepsDone = 10;
        level.CheckMediaZones();
        EXPECT_FALSE(level.infoPicture.IsVisible()) << "no scan before 11 steps";
        level.stepsDone = 11;
        level.CheckMediaZones();
        EXPECT_TRUE(level.infoPicture.IsVisible());
        EXPECT_EQ(level.zones[0].active, 1u);
        ASSERT_NE(level.zones[0].media, nullptr);
        EXPECT_STREQ(level.zones[0].media->GetMediaName(), "page1");
        if (gSound.initialised) {
            EXPECT_EQ(gSound.byId[20].played, 1u);
        }
        // Out of the zone at the next scan.
        level.player->SetOrigin(-512, 256, 60);
        level.stepsDone = 22;
        level.CheckMediaZones();
        EXPECT_FALSE(level.infoPicture.IsVisible());
        EXPECT_EQ(level.zones[0].active, 0u);
    });
}

TEST_F(LevelTest, PointAndBadlyNumberedMediaEntitiesOpenNoZone) {
    RunScript([&](ScriptedLevel& level) {
        paced.frameMs = 0;
        // The media entity of the start's zone loses its volume, then gets
        // one beyond the level's models.
        level.stepsDone = 11;
        level.CheckMediaZones();
        MediaEntity* media = level.zones[0].media;
        ASSERT_NE(media, nullptr);
        for (int32_t model : {0, -1, gWorldModelCount, 100000}) {
            SCOPED_TRACE(model);
            const int32_t saved = media->brushModel;
            media->brushModel = model;
            level.stepsDone += 11;
            level.CheckMediaZones();
            EXPECT_EQ(level.zones[0].active, 0u);
            media->brushModel = saved;
        }
    });
}

TEST_F(LevelTest, EscapeGoesBackToTheStartScreenAndEnterStartsAgain) {
    gLevelScript = nullptr; // the level's own loop
    // Escape in the level, Enter on the start screen, Escape in the second
    // level, Escape on the start screen.
    // (Delays count from now.)
    const SDL_Scancode keys[] = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE};
    uint32_t at = 0;
    for (SDL_Scancode key : keys) {
        source.Push(KeyEvent(key, true), at += 1000);
        source.Push(KeyEvent(key, false), at += 10);
    }
    const int result = RunDemo();
    EXPECT_EQ(ProcessExitCode(result), 0);
    EXPECT_EQ(gLevelsMade, 2);
    const std::string report = ReportText();
    size_t levels = 0;
    for (size_t at = report.find("Loading BSP file "); at != std::string::npos;
         at = report.find("Loading BSP file ", at + 1))
        ++levels;
    EXPECT_EQ(levels, 2u) << report;
    EXPECT_EQ(report.find("BSP file not found."), std::string::npos);
    EXPECT_TRUE(os::TakeRecordedMessageBoxes().empty());
}

TEST_F(LevelTest, AMissingLevelEndsTheProgramWithStatus40AndNoBody) {
    gBeforeLevelStart = [](ScriptedLevel& level) {
        level.result->SetName((std::filesystem::current_path() / "bsp/NoSuchLevel.bsp").c_str());
    };
    bool scripted = false;
    const int result = RunScript([&](ScriptedLevel&) { scripted = true; });
    EXPECT_FALSE(scripted);
    EXPECT_NE(ProcessExitCode(result), 0);
    const std::string report = ReportText();
    EXPECT_NE(report.find("Loading BSP file "), std::string::npos);
    EXPECT_NE(report.find("NoSuchLevel.bsp"), std::string::npos);
    EXPECT_NE(report.find("BSP file not found."), std::string::npos);
    const auto boxes = os::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(gStatus.GetCode(), ST_BSP_READ);
}

// Without a readable texture file on the texture search path the level
// does not start: the program shows the loader's own box, then the status
// box, and ends.
TEST_F(LevelTest, NoReadableTextureFileShowsTheLoadersBoxThenTheStatusBox) {
    const struct {
        const char* what;
        const char* bytes; // null: no file
        size_t size;
    } cases[] = {
            {"missing", nullptr, 0},
            {"wrong magic", "KEL2\0\0\0\0\0\0\0\0\0\0\0\0", 16},
            {"short header", "KEL1\0\0\0\0", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kels = temp / (std::string("kels/") + c.what);
        std::filesystem::create_directories(kels);
        if (c.bytes) temp.Write(std::string("kels/") + c.what + "/kel.kel", std::string(c.bytes, c.size));
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        gSettings.WriteString("Path", "KELPath", kels.c_str());
        bool scripted = false;
        const int result = RunScript([&](ScriptedLevel&) { scripted = true; });
        EXPECT_FALSE(scripted);
        EXPECT_NE(ProcessExitCode(result), 0);
        EXPECT_EQ(gStatus.GetCode(), ST_BSP_READ);
        const auto boxes = os::TakeRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].title, "Error");
        // The loader's own line, then where it looked: the one directory set.
        EXPECT_EQ(boxes[0].text, "Cannot initialize kel kel.kel\n" + kels + "/kel.kel");
        EXPECT_EQ(boxes[0].kind, os::BoxKind::Information);
        EXPECT_EQ(boxes[1].text, GetUiText(22));
        EXPECT_EQ(boxes[1].kind, os::BoxKind::Error);
        ResetStartupState();
        StartScreenDouble::ResetFirstRun();
    }
}

// The texture file's box names each place it was looked for as the search
// took it: a directory given on the command line keeps its case there, as
// it does in the search.
TEST_F(LevelTest, TheTextureFilesBoxShowsADirectoryGivenAsItWasGiven) {
    std::filesystem::create_directories(temp / "Textures");
    gSettings.SetNames("Tessaron", "ZOR Presentation");
    gSettings.WriteString("Path", "KELPath", "$(zor)/Data/");
    gLevelScript = [](ScriptedLevel&) {};
    const int result = RunDemo("-def zor=" + temp / "Textures/Missing");
    EXPECT_NE(ProcessExitCode(result), 0);
    const auto boxes = os::TakeRecordedMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Cannot initialize kel kel.kel\n" + temp / "Textures/Missing/Data/kel.kel");
}

// A level screen that starts without a mouse device to switch.
class MouselessLevel : public LevelScreen {
public:
    using LevelScreen::LevelScreen;
    int Run() override {
        os::MouseDevice* saved = gGame.mouseDevice;
        gGame.mouseDevice = nullptr;
        started = StartLevel();
        gGame.mouseDevice = saved;
        return started;
    }
    static inline int started = -1;
};

TEST_F(LevelTest, AMissingPixmapSetEndsTheProgramWithStatus34) {
    bool scripted = false;
    gLevelScript = [&](ScriptedLevel&) { scripted = true; };
    // The fixture's small metaset beside a program in the temporary
    // directory holds none of the level's sets.
    RunProgram("", temp.path());
    EXPECT_FALSE(scripted);
    EXPECT_EQ(gLevelsMade, 1);
    EXPECT_EQ(gStatus.GetCode(), ST_SCREEN_GRAPHICS);
    EXPECT_EQ(os::TakeRecordedMessageBoxes().size(), 1u);
}

// A metaset beside the program with the level's sets (1 to 5, empty) and
// the first fonts, the level's font 3 among them or not.
void WriteLevelMetaset(const std::string& dir, int fonts) {
    writers::MetasetSpec spec;
    spec.setCount = 5;
    for (int i = 0; i < fonts; ++i) spec.fontHeaders.push_back(writers::MakeFontHeader({}));
    std::string error;
    ASSERT_TRUE(writers::WriteMetasetFile(spec, dir + "/data/P_GAME.BMB", &error)) << error;
}

// Without its font the level ends the program as it does without a set;
// with it, the same metaset gets the level past its graphics, and the
// program ends on the level file missing beside it.
TEST_F(LevelTest, AMissingFontEndsTheProgramWithStatus34) {
    const struct {
        int fonts;
        int status;
    } cases[] = {{2, ST_SCREEN_GRAPHICS}, {3, ST_BSP_READ}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fonts);
        ASSERT_NO_FATAL_FAILURE(WriteLevelMetaset(temp.path(), c.fonts));
        bool scripted = false;
        gLevelScript = [&](ScriptedLevel&) { scripted = true; };
        gLevelsMade = 0;
        RunProgram("", temp.path());
        EXPECT_FALSE(scripted);
        EXPECT_EQ(gLevelsMade, 1);
        EXPECT_EQ(gStatus.GetCode(), c.status);
        EXPECT_EQ(os::TakeRecordedMessageBoxes().size(), 1u);
        ResetStartupState();
        StartScreenDouble::ResetFirstRun();
    }
}

TEST_F(LevelTest, ARefusedMouseEndsTheLevelBlamingTheInput) {
    MouselessLevel::started = -1;
    gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
        return std::make_unique<MouselessLevel>(r);
    };
    RunDemo();
    EXPECT_EQ(MouselessLevel::started, 0);
    // The exit box names the input, not a failure of the screen's graphics
    // (which a failed run with its status left alone would show).
    EXPECT_EQ(gStatus.GetCode(), ST_DINPUT);
    const std::string inputText = gStatus.GetMessage();
    StatusCode graphics;
    graphics.SetCode(ST_SCREEN_GRAPHICS);
    EXPECT_NE(inputText, std::string(graphics.GetMessage()));
    const auto boxes = os::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, inputText);
}

// Each stored number outside its range is used at the nearer end of it,
// with a report line that names it.
TEST_F(LevelTest, StoredSizesAndPointerPositionsAreClamped) {
    struct Values {
        int32_t size, x, y;
    };
    struct Case {
        Values stored, used;
        std::vector<std::string> lines; // after "Settings: value "
    } cases[] = {
            {{99, 2000, 2000},
             {15, 610, 450},
             {"\"Renderer Size\" in @GameMode is 99, outside 0 to 15; 15 is used",
              "\"XPosition\" in @MenuMousePosition is 2000, outside 0 to 610; 610 is used",
              "\"YPosition\" in @MenuMousePosition is 2000, outside 0 to 450; 450 is used"}},
            {{-5, -50, -50},
             {0, 0, 0},
             {"\"Renderer Size\" in @GameMode is -5, outside 0 to 15; 0 is used",
              "\"XPosition\" in @MenuMousePosition is -50, outside 0 to 610; 0 is used",
              "\"YPosition\" in @MenuMousePosition is -50, outside 0 to 450; 0 is used"}},
            {{INT32_MIN, INT32_MAX, INT32_MIN},
             {0, 610, 0},
             {"\"Renderer Size\" in @GameMode is -2147483648, outside 0 to 15; 0 is used",
              "\"XPosition\" in @MenuMousePosition is 2147483647, outside 0 to 610; 610 is used",
              "\"YPosition\" in @MenuMousePosition is -2147483648, outside 0 to 450; 0 is used"}},
            {{INT32_MAX, 610, 450},
             {15, 610, 450},
             {"\"Renderer Size\" in @GameMode is 2147483647, outside 0 to 15; 15 is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size);
        const size_t reportedBefore = ReportText().size();
        gBeforeLevelStart = [&](ScriptedLevel&) {
            gSettings.WriteInt("GameMode", "Renderer Size", c.stored.size);
            gSettings.WriteInt("MenuMousePosition", "XPosition", c.stored.x);
            gSettings.WriteInt("MenuMousePosition", "YPosition", c.stored.y);
        };
        RunScript([&](ScriptedLevel& level) {
            EXPECT_EQ(level.rendererSize, c.used.size);
            Point at{};
            level.pointerWidget.GetScreenPos(&at);
            EXPECT_EQ(at.x, c.used.x);
            EXPECT_EQ(at.y, c.used.y);
        });
        const std::string report = ReportText().substr(reportedBefore);
        const std::string sections =
                std::string("HKEY_CURRENT_USER\\Software\\") + gSettings.company + "\\" + gSettings.game + "\\";
        for (std::string line : c.lines) {
            line.replace(line.find('@'), 1, sections);
            EXPECT_NE(report.find("Settings: value " + line + "\n"), std::string::npos) << line << "\n" << report;
        }
        // Values in range have no line.
        size_t lines = 0;
        for (size_t at = report.find("Settings: value "); at != std::string::npos;
             at = report.find("Settings: value ", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines.size()) << report;
        ResetStartupState();
        StartScreenDouble::ResetFirstRun();
    }
}

TEST_F(LevelTest, UnwritableSettingsLoseNothingAndTheLevelRuns) {
    // The settings directory is a file: nothing can be written.
    const std::string config = temp / "config";
    std::filesystem::remove_all(config);
    temp.Write("config", "not a directory");
    bool ran = false;
    RunScript([&](ScriptedLevel& level) {
        ran = true;
        Send(level, EV_CYCLE_RENDERER_MODE);
        Send(level, EV_VIEW_SHRINK);
        level.RunTurn();
        EXPECT_EQ(level.rendererSize, 1);
        EXPECT_EQ(level.viewport.viewX, 16);
    });
    EXPECT_TRUE(ran);
}

} // namespace
