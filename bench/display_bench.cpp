// One presented frame: lock the drawing buffer, copy a frame into it,
// unlock, present (no vsync), in the headless display and in the SDL
// display under the offscreen and the x11 drivers. Beside the SDL display,
// the cheapest present a bare SDL2 program makes of the same frame: it draws
// straight into a locked RGB565 streaming texture and lets SDL letterbox it
// into the window, so the two differ only in what the display adds.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "os/headless/HeadlessDisplay.h"
#include "os/sdl/SdlDisplay.h"
#include "platform/FrameSizes.h"

namespace {

std::vector<uint16_t> Frame(int32_t w, int32_t h) {
    std::vector<uint16_t> frame(size_t(w) * size_t(h));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
    return frame;
}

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
    const std::vector<uint16_t> frame = Frame(w, h);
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

// The bare program: one renderer (the one SDL picks, as the display's),
// one streaming texture in the frame's format, SDL's own letterbox.
void PresentBare(benchmark::State& state, SDL_Window* window) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture || SDL_RenderSetLogicalSize(renderer, w, h) != 0) {
        state.SkipWithError("no texture");
    } else {
        const std::vector<uint16_t> frame = Frame(w, h);
        for (auto _ : state) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
                state.SkipWithError("lock failed");
                break;
            }
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch), frame.data() + size_t(y) * w,
                            size_t(w) * 2);
            SDL_UnlockTexture(texture);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
        state.SetItemsProcessed(state.iterations());
    }
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
}

enum class Presenter { Display, Bare };

// SDL video under driver, kept between cases of the same driver: starting
// the x11 driver over and over now and then fails to connect on a busy
// machine, so a start is tried a few times.
bool UseVideoDriver(const std::string& driver) {
    static std::string running;
    if (running == driver) return true;
    if (!running.empty()) SDL_VideoQuit();
    running.clear();
    constexpr int kStartTries = 3;
    for (int i = 0; i < kStartTries; ++i) {
        if (SDL_VideoInit(driver.c_str()) == 0) {
            running = driver;
            return true;
        }
        SDL_Delay(100);
    }
    return false;
}

// A hidden window of the frame's size; skipped with the reason when the
// driver cannot start (x11 needs DISPLAY to name a running X server).
void PresentSdl(benchmark::State& state, const char* driver, Presenter presenter) {
    if (!UseVideoDriver(driver)) {
        state.SkipWithError((std::string("no SDL video under ") + driver + ": " + SDL_GetError()).c_str());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, int(state.range(0)), int(state.range(1)), SDL_WINDOW_HIDDEN);
    if (!window) {
        state.SkipWithError("no window");
    } else if (presenter == Presenter::Bare) {
        PresentBare(state, window);
    } else {
        std::unique_ptr<os::SdlDisplay> display = os::SdlDisplay::Create(window, ProgramFrameSizes(), false);
        if (display)
            PresentFrames(state, *display);
        else
            state.SkipWithError("no renderer");
    }
    if (window) SDL_DestroyWindow(window);
}

void BM_PresentHeadless(benchmark::State& state) {
    os::HeadlessDisplayConfig config;
    config.frames = ProgramFrameSizes();
    os::HeadlessDisplay display(config);
    display.SetCaptureLimit(1);
    PresentFrames(state, display);
}

void BM_PresentSdlOffscreen(benchmark::State& state) { PresentSdl(state, "offscreen", Presenter::Display); }
void BM_PresentBareSdlOffscreen(benchmark::State& state) { PresentSdl(state, "offscreen", Presenter::Bare); }
void BM_PresentSdlX11(benchmark::State& state) { PresentSdl(state, "x11", Presenter::Display); }
void BM_PresentBareSdlX11(benchmark::State& state) { PresentSdl(state, "x11", Presenter::Bare); }

} // namespace

BENCHMARK(BM_PresentHeadless)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSdlOffscreen)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentBareSdlOffscreen)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSdlX11)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentBareSdlX11)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
