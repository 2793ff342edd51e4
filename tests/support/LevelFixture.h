// The whole program run in-process over the demo data of the build, on the
// headless window, display, mouse and audio with the fake clock: every
// presented frame moves the clock on, so turns take time. A test either
// lets the level screen run its own loop (scripted keys) or replaces its
// loop with a script that drives single turns.
#pragma once
#include <functional>
#include <memory>

#include "os/headless/HeadlessAudio.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/SyntheticEvents.h"
#include "platform/AudioSetUp.h"
#include "platform/InstalledBackend.h"
#include "join/JoinSubsystems.h"
#include "sim/LevelScreen.h"
#include "sim/ParameterBlocks.h"
#include "sim/ParameterTables.h"
#include "sim/PhysicsBody.h"
#include "support/DemoData.h"
#include "support/HeadlessPlatform.h"
#include "support/SavedGlobal.h"
#include "support/Needs.h"
#include "world/EntityDef.h"

// The level's console without the console's commands: the parameter
// blocks get their defaults, as a fresh program's would.
inline std::unique_ptr<ConsoleLines> BareConsole(PhysicsBody*) {
    ApplyDefaults();
    return std::make_unique<ConsoleLines>();
}

// A display whose every presented frame takes some fake milliseconds.
class PacedDisplay : public os::HeadlessDisplay {
public:
    PacedDisplay() : HeadlessDisplay(ProgramDisplayConfig()) {}
    uint32_t frameMs = 10;

protected:
    void PresentFrame(const os::SurfaceDesc& frame) override {
        HeadlessDisplay::PresentFrame(frame);
        os::Clock::Advance(frameMs);
    }
};

// A level screen whose loop is the test's script (when there is one).
class ScriptedLevel : public LevelScreen {
public:
    using Script = std::function<void(ScriptedLevel&)>;
    ScriptedLevel(ScreenResult* r, Script s) : LevelScreen(r), script(std::move(s)) {}
    int Run() override {
        // What a test changes in the running program (the settings are the
        // program's once it runs).
        if (beforeStart) beforeStart(*this);
        if (!script) return LevelScreen::Run();
        if (!StartLevel()) return 0;
        script(*this);
        EndLevel();
        // The program ends after the scripted level.
        if (result) result->SetCode(ST_OK);
        return 1;
    }
    void RunTurn() { RunOneTurn(); }
    Script script;
    Script beforeStart;
};

inline ScriptedLevel::Script gLevelScript;
inline ScriptedLevel::Script gBeforeLevelStart;
inline int gLevelsMade = 0;

class LevelTest : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        buildDir = TestBuildDir();
        if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
        // The search paths start from the working directory, as the
        // program's do when it is started from its directory.
        savedDir = std::filesystem::current_path();
        std::filesystem::current_path(buildDir);
        os::Backend levelBackend = backend->Contract();
        levelBackend.display = &paced;
        levelBackend.mouse = &mouse;
        levelBackend.audio = &SharedAudio();
        InstallBackend(levelBackend);
        JoinSubsystems();
        // The level's tests go straight into the level: the stand-in
        // chooses it where the menu would wait for the user.
        gPlatformServices.makeMenuScreen = StartScreenDouble::Make;
        gLevelScript = nullptr;
        gBeforeLevelStart = nullptr;
        gLevelsMade = 0;
        gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            ++gLevelsMade;
            auto level = std::make_unique<ScriptedLevel>(r, gLevelScript);
            level->beforeStart = gBeforeLevelStart;
            return level;
        };
        gMakeLevelConsole = BareConsole;
        gSimulationParams = SimulationParams{};
    }
    void TearDown() override {
        gLevelScript = nullptr;
        gBeforeLevelStart = nullptr;
        if (!savedDir.empty()) std::filesystem::current_path(savedDir);
        HeadlessPlatform::TearDown();
    }
    // Runs the program from the build directory, where the demo data is.
    int RunDemo(const std::string& arguments = "") { return RunProgram(arguments, buildDir); }
    // Runs the program with the level loop replaced by the script.
    int RunScript(ScriptedLevel::Script script) {
        gLevelScript = std::move(script);
        return RunDemo();
    }

    std::string buildDir;
    std::filesystem::path savedDir;
    // What the set-up replaces and the program changes, put back after each test.
    SavedGlobal<LevelConsoleFactory> savedConsoleFactory{gMakeLevelConsole};
    SavedGlobal<SimulationParams> savedSimulation{gSimulationParams};
    PacedDisplay paced;
    os::headless::HeadlessMouse mouse;
    // One device for every test: the audio set-up keeps the output it made
    // for the first device it was given.
    static os::HeadlessAudio& SharedAudio() {
        static os::HeadlessAudio audio{22050};
        return audio;
    }
};
