// The level screen on the demo level, run in-process on the headless
// window and display with a fake clock: one running turn at 640x480 (one
// step, the zone check, the frame), the pointer-mode redraw over a freeze
// frame, and the placement of the entities' shared loops.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "HeadlessProgram.h"
#include "core/StatusCode.h"
#include "join/JoinSubsystems.h"
#include "os/Clock.h"
#include "os/EventTranslator.h"
#include "os/MessageBox.h"
#include "os/headless/HeadlessDisplay.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/HeadlessWindow.h"
#include "os/headless/ScriptedEventSource.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/InputDevices.h"
#include "platform/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/Startup.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "sim/SoundEnvironment.h"

namespace {

using LevelWork = std::function<void(LevelScreen&)>;
LevelWork gWork;
bool gWorkRan = false;

// A level whose loop is the benchmark's work.
class BenchLevel : public LevelScreen {
public:
    using LevelScreen::LevelScreen;
    int Run() override {
        if (!StartLevel()) return 0;
        RunOneTurn(); // the start message: out of pointer mode
        gWork(*this);
        gWorkRan = true;
        EndLevel();
        if (result) result->SetCode(ST_OK);
        return 1;
    }
};

// The menu's place: it starts the default level at once.
class BenchMenu : public Screen {
public:
    using Screen::Screen;
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        if (!result) return 0;
        result->SetName((std::string(gBspDir) + "Prez.bsp").c_str());
        result->SetCode(ST_START_LEVEL);
        return 1;
    }
};

// Runs the program from the build directory with the level's loop replaced
// by work; false when the level did not start.
bool RunInLevel(LevelWork work) {
    gWorkRan = false;
    if (!RunHeadlessProgram("level", [&] {
            gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
                return std::make_unique<BenchMenu>(r);
            };
            gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
                return std::make_unique<BenchLevel>(r);
            };
            gWork = std::move(work);
            gWorkRan = false;
        }))
        return false;
    return gWorkRan;
}

void BM_LevelRunningTurn(benchmark::State& state) {
    const bool ran = RunInLevel([&](LevelScreen& level) {
        for (auto _ : state) {
            os::Clock::Advance(10); // one step due per turn at 100 per second
            level.RunOneTurn();
        }
    });
    if (!ran) state.SkipWithError("the demo level did not start");
    state.counters["turns/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelRunningTurn)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_LevelRedrawWithFreezeFrame(benchmark::State& state) {
    const bool ran = RunInLevel([&](LevelScreen& level) {
        level.rendererSize = 2;
        level.LayoutView();
        level.pointerMode = 1;
        level.EnterModal();
        for (auto _ : state) {
            // The whole screen, as after a dialog's first paint.
            gDirtyRects.MarkAll();
            level.Redraw();
        }
        level.LeaveModal();
        level.pointerMode = 0;
    });
    if (!ran) state.SkipWithError("the demo level did not start");
}
BENCHMARK(BM_LevelRedrawWithFreezeFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_LevelUpdateEntityLoops(benchmark::State& state) {
    const bool ran = RunInLevel([&](LevelScreen& level) {
        Vector3 eye;
        level.player->GetEyePosition(&eye);
        Angles angles;
        uint16_t turn = 0;
        for (auto _ : state) {
            angles.yaw = turn += 512;
            eye.x += 0.5f;
            level.soundEnvironment->UpdateEntityLoops(eye, angles);
        }
    });
    if (!ran) state.SkipWithError("the demo level did not start");
}
BENCHMARK(BM_LevelUpdateEntityLoops)->Iterations(100000)->Unit(benchmark::kMicrosecond);

} // namespace
