// A frame of the walk on the demo level under the OpenGL renderer, the
// whole program run in-process on an SDL offscreen window (Mesa's
// renderer), with no 2-D layer shown and with the console open over the
// view (standing still, or with the pointer moving every frame so the
// layers' picture changes), from where the walk starts; every
// frame ends with glFinish, so the time is the frame's drawing.
// LP_NUM_THREADS=0 gives the figures of one thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchLevel.h"
#include "core/Settings.h"
#include "platform/RendererChoice.h"
#include "render/Renderer.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "sim/LevelScreen.h"
#include "widgets/ConsoleDialog.h"

namespace {

// The program with OpenGL chosen, in a window; false when the level did
// not run under OpenGL.
bool RunGlLevel(LevelWork work) {
    return RunBenchLevel(
            "level-gl", BenchBackend::SdlOffscreen, std::move(work),
            [] {
                gSettings.SetNames(setting::kCompany, setting::kProgram);
                gSettings.WriteInt("GameMode", "Renderer", 1);
                gSettings.WriteString("Renderer Status\\OpenGL", "dll", "opengl.dll");
                gSettings.WriteInt("GameMode", "Game In Window", 1);
            },
            [] { return gRendererChoice.OpenGlDrawing(); });
}

// The frame picture of the console window.
constexpr uint32_t kConsoleFrame = 3;

enum Layers { kNoLayer = 0, kConsole = 1, kConsoleAndMovingPointer = 2 };

void BM_LevelFrameGL(benchmark::State& state) {
    const auto layers = Layers(state.range(0));
    const bool ran = RunGlLevel([&](LevelScreen& level) {
        std::unique_ptr<ConsoleDialog> console;
        if (layers == kNoLayer) {
            for (uint32_t i = 0; i < level.overlays.Count(); ++i)
                if (level.overlays[i]) level.overlays[i]->Hide();
            level.infoPicture.Hide();
            level.pointerWidget.Hide();
        } else {
            // The console's window built over the live view, as it stands
            // once opened.
            console = std::make_unique<ConsoleDialog>(&level, 20, 0, kConsoleFrame, level.console.get());
            console->Build();
            level.pointerWidget.Show();
        }
        uint32_t frame = 0;
        for (auto _ : state) {
            if (layers == kConsoleAndMovingPointer) level.pointerWidget.MoveBy(frame % 2 ? -3 : 3, 0);
            level.RenderFrame();
            gGl.glFinish();
            ++frame;
        }
        if (console) console->Clear();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    });
    if (!ran) state.SkipWithError("the demo level did not run under OpenGL");
}
BENCHMARK(BM_LevelFrameGL)
        ->Arg(kNoLayer)
        ->Arg(kConsole)
        ->Arg(kConsoleAndMovingPointer)
        ->Iterations(200)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

} // namespace
