// The level screen on the demo level, run in-process on the headless
// window and display with a fake clock: one running turn at 640x480 (one
// step, the zone check, the frame), the pointer-mode redraw over a freeze
// frame, and the placement of the entities' shared loops.
#include <benchmark/benchmark.h>

#include "BenchLevel.h"
#include "os/Clock.h"
#include "platform/DirtyRectSet.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "sim/SoundEnvironment.h"

namespace {

// Runs the program from the build directory with the level's loop replaced
// by work; false when the level did not start.
bool RunInLevel(LevelWork work) { return RunBenchLevel("level", BenchBackend::Headless, std::move(work)); }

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
