// The demo level drawn by the software renderer at the three display
// sizes, turning on the spot at the player start (the surfaces of the turn
// are cached after its first lap); by the OpenGL renderer on an offscreen
// window (SDL_VIDEODRIVER=offscreen unless set), each frame finished by the
// driver, without and with its light passes; and by the software renderer
// along the walk through every room on a clock of its own, judged against
// the affine fill ceiling of the same run.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDir.h"
#include "measure/FrameBench.h"
#include "measure/OpenSpaceWalk.h"
#include "os/Clock.h"
#include "os/sdl/SdlBackend.h"
#include "os/sdl/SdlWindow.h"
#include "render/CurrentRenderer.h"
#include "render/RenderLevel.h"
#include "render/RenderView.h"
#include "render/Renderer.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/OpenGlLibrary.h"
#include "render_gl/OpenGlServices.h"
#include "render_gl/RendererGL.h"
#include "render_sl/RendererLoadHooks.h"
#include "world/BspKey.h"
#include "world/EntityDef.h"
#include "world/WorldLoadHooks.h"

namespace {

void BM_RenderDemoLevel(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0));
    const int32_t h = int32_t(state.range(1));
    const std::string dir = ProgramDir();
    RenderLevelOptions options;
    options.textureDirs = {dir + "/data/"};
    options.key = kDefaultBspKey;
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    if (!OpenRenderLevel((dir + "/bsp/Prez.bsp").c_str(), options)) {
        state.SkipWithError("the demo level did not open");
        CloseRenderLevel();
        return;
    }
    float origin[3] = {};
    uint16_t angles[3] = {};
    GetPlayerStart(origin, angles);
    std::vector<uint16_t> pixels(size_t(w) * size_t(h));
    uint32_t frame = 0;
    for (auto _ : state) {
        uint16_t a[3] = {angles[0], angles[1], uint16_t(angles[2] + (frame++ % 64) * 1024)};
        RenderLevelFrame(pixels.data(), w, h, Vector3{origin[0], origin[1], origin[2]}, a);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    CloseRenderLevel();
}
BENCHMARK(BM_RenderDemoLevel)->Args({640, 480})->Args({1024, 768})->Args({1600, 1200})->Unit(benchmark::kMillisecond);

constexpr int32_t kWalkRuns = 3;

// The frame targets of the walk (a 99th percentile within 1.7 times the
// median, no page fault after the first frame) as counters, beside the fill
// ceiling and the copy of a frame; three walks of 1000 frames at 640x480
// from a freshly opened level, the clock stepping 20 ms before each frame,
// every frame ranked by its fastest walk.
void BM_SoftwareWalk(benchmark::State& state) {
    constexpr int32_t w = 640;
    constexpr int32_t h = 480;
    const std::string dir = ProgramDir();
    RenderLevelOptions options;
    options.textureDirs = {dir + "/data/"};
    options.key = kDefaultBspKey;
    os::Clock::UseFake();
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    if (!OpenRenderLevel((dir + "/bsp/Prez.bsp").c_str(), options)) {
        state.SkipWithError("the demo level did not open");
        CloseRenderLevel();
        os::Clock::UseReal();
        return;
    }
    float origin[3] = {};
    uint16_t angles[3] = {};
    GetPlayerStart(origin, angles);
    const std::vector<WalkPoint> path = PlanOpenSpaceWalk(origin, angles, 1000);
    std::vector<uint16_t> pixels(size_t(w) * size_t(h));
    const std::string level = dir + "/bsp/Prez.bsp";
    auto restart = [&] {
        CloseRenderLevel();
        os::Clock::SetFakeElapsed(0);
        return OpenRenderLevel(level.c_str(), options) == 1;
    };
    FrameBenchSummary summary;
    for (auto _ : state) {
        const FrameBenchResult result = RunFrameBenchRuns(kWalkRuns, restart, path, pixels.data(), w, h, 20);
        summary = SummarizeFrameBench(result);
        if (!result.frames.empty()) {
            state.counters["median_fps"] = 1.0 / std::max(result.frames[summary.median].seconds, 1e-12);
            state.counters["p99_fps"] = 1.0 / std::max(result.frames[summary.p99].seconds, 1e-12);
        }
    }
    state.counters["fill_fps"] = 1.0 / std::max(summary.fillSeconds, 1e-12);
    state.counters["memcpy_fps"] = 1.0 / std::max(summary.copySeconds, 1e-12);
    state.counters["p99_over_median"] = summary.p99OverMedian;
    state.counters["median_of_fill"] = summary.medianShareOfFill;
    state.counters["faults_after_first"] = double(summary.faultsAfterFirst);
    if (path.empty()) state.SkipWithError("no walk from the player start");
    CloseRenderLevel();
    os::Clock::UseReal();
}
BENCHMARK(BM_SoftwareWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderDemoLevelGL(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0));
    const int32_t h = int32_t(state.range(1));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Renderer* const saved = gCurrentRenderer.Drawing();
    os::SdlWindow window;
    os::WindowSpec spec;
    spec.width = w;
    spec.height = h;
    spec.opengl = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !window.Create(spec) || !gOpenGlLibrary.Load("opengl.dll") ||
        !gRendererGL.AttachWindow(&window, os::SdlGlContextCalls())) {
        state.SkipWithError("no OpenGL context");
        gOpenGlLibrary.Unload();
        return;
    }
    InstallOpenGlServices();
    InstallModelTextureHooks();
    FillOpenGlLoadHooks(&gWorldLoadHooks);
    gRendererGL.options.useLighting = int32_t(state.range(2));
    const std::string dir = ProgramDir();
    RenderLevelOptions options;
    options.textureDirs = {dir + "/data/"};
    options.key = kDefaultBspKey;
    options.renderer = &gRendererGL;
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    if (!OpenRenderLevel((dir + "/bsp/Prez.bsp").c_str(), options) || gCurrentRenderer.Drawing() != &gRendererGL) {
        state.SkipWithError("the demo level did not open for OpenGL");
    } else {
        float origin[3] = {};
        uint16_t angles[3] = {};
        GetPlayerStart(origin, angles);
        uint32_t frame = 0;
        for (auto _ : state) {
            uint16_t a[3] = {angles[0], angles[1], uint16_t(angles[2] + (frame++ % 64) * 1024)};
            RenderView(WholeScreenViewport(w, h, nullptr, 0), Vector3{origin[0], origin[1], origin[2]}, a);
            gRendererGL.Present(nullptr);
            gGl.glFinish();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    CloseRenderLevel();
    gRendererGL.ReleaseContext();
    gRendererGL.options = GlOptions{};
    gRendererGL.contextReady = 0;
    gCurrentRenderer.SetDrawing(saved);
    gOpenGlLibrary.Unload();
}
// Sides, then useLighting.
BENCHMARK(BM_RenderDemoLevelGL)->Args({640, 480, 0})->Args({640, 480, 1})->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
