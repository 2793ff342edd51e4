// The demo level drawn by the software renderer at the three display
// sizes, turning on the spot at the player start (the surfaces of the turn
// are cached after its first lap).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ProgramDir.h"
#include "os/Clock.h"
#include "render_sl/RenderLevel.h"
#include "world/BspKey.h"
#include "world/EntityDef.h"

namespace {

void BM_RenderDemoLevel(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0));
    const int32_t h = int32_t(state.range(1));
    const std::string dir = ProgramDir();
    RenderLevelOptions options;
    options.textureDirs = {dir + "/data/"};
    options.key = kDefaultBspKey;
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

} // namespace
