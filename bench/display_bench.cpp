// One presented frame: lock the drawing buffer, copy a frame into it,
// unlock, present (no vsync), in the headless and the SDL offscreen display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "os/headless/HeadlessDisplay.h"
#include "os/sdl/SdlDisplay.h"

namespace {

void PresentFrames(benchmark::State& state, os::Display& display) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    os::Surface* primary = nullptr;
    os::Surface* soft = nullptr;
    if (display.SetCooperativeLevel(os::CooperativeLevel::Normal) != os::DisplayResult::Ok ||
        display.CreateWindowPrimary(w, h, &primary) != os::DisplayResult::Ok ||
        display.CreateSoftBuffer(w, h, &soft) != os::DisplayResult::Ok) {
        state.SkipWithError("surfaces could not be made");
        return;
    }
    std::vector<uint16_t> frame(size_t(w) * h);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
    for (auto _ : state) {
        os::SurfaceDesc desc{};
        if (display.Lock(soft, &desc) != os::DisplayResult::Ok) {
            state.SkipWithError("lock failed");
            break;
        }
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(desc.pixels + size_t(y) * desc.pitch, frame.data() + size_t(y) * w, size_t(w) * 2);
        display.Unlock(soft);
        display.Blt(primary, 0, 0, soft, nullptr);
    }
    display.Release(soft);
    display.Release(primary);
    state.SetItemsProcessed(state.iterations());
}

void BM_PresentHeadless(benchmark::State& state) {
    os::HeadlessDisplay display;
    display.SetCaptureLimit(1);
    PresentFrames(state, display);
}

void BM_PresentSdlOffscreen(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, int(state.range(0)), int(state.range(1)), SDL_WINDOW_HIDDEN);
    if (window) {
        std::unique_ptr<os::SdlDisplay> display = os::SdlDisplay::Create(window, false);
        if (display)
            PresentFrames(state, *display);
        else
            state.SkipWithError("no renderer");
        display.reset();
        SDL_DestroyWindow(window);
    } else {
        state.SkipWithError("no window");
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

BENCHMARK(BM_PresentHeadless)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSdlOffscreen)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
