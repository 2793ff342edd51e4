// One presented frame through the display layer of gGame on the headless
// display, full screen with three buffers and the soft buffer, the whole
// frame dirty: lock, repaint, copy list into the back buffer, unlock, flip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/Geometry.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "os/headless/HeadlessDisplay.h"
#include "platform/DirtyRectSet.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"

namespace {

void BM_PresentGameFrame(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    ReportRedirect("/dev/null");
    // The display layer reads and writes its settings: keep them off the
    // user's own.
    gSettings.SetFilePath("/tmp/zor_present_bench_settings.reg");
    os::HeadlessDisplayConfig config;
    config.frames = ProgramFrameSizes();
    config.desktop = {1920, 1280, 16, {0, 0, 1920, 1240}, 60};
    os::HeadlessDisplay display(config);
    display.SetCaptureLimit(1);
    // The display alone: no window.
    os::Backend displayOnly = os::IdleBackend();
    displayOnly.display = &display;
    InstallBackend(displayOnly);
    gGame.forceThreeBuffers = 1;
    gGame.forceSoftBuffer = 1;
    gSettings.WriteInt("GameMode", "Game In Window", 0);
    if (!gGame.InitDirectDraw() || !gGame.SetDisplayMode(w, h, 16, 0)) {
        state.SkipWithError("display could not be set up");
        gGame.ReleaseDirectDraw();
        RemoveBackend();
        return;
    }
    std::vector<uint16_t> frame(size_t(w) * size_t(h));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
    const Rect all{WIDGET_COORD_BIAS, WIDGET_COORD_BIAS, WIDGET_COORD_BIAS + w, WIDGET_COORD_BIAS + h};
    for (auto _ : state) {
        SurfaceDesc desc;
        if (!gGame.LockDrawSurface(&desc)) {
            state.SkipWithError("lock failed");
            break;
        }
        gDirtyRects.Current().Add(&all);
        gDirtyRects.BuildLists();
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(desc.pixels) + ptrdiff_t(y) * desc.pitch, &frame[size_t(y) * w],
                        size_t(w) * 2);
        gDirtyRects.NextBuffer();
        gGame.UnlockDrawSurface();
        gGame.Present();
    }
    gGame.ReleaseDirectDraw();
    RemoveBackend();
    gSettings.SetFilePath("");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_PresentGameFrame)->Args({640, 480})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
