// Merging a list of dirty rectangles that all fall together into one, as
// the invalidations of widgets redrawn in place pile up over many frames
// (a progress bar and a pointer over a long fast-forward replay).
#include <benchmark/benchmark.h>

#include "core/Geometry.h"
#include "platform/DirtyRectSet.h"

namespace {

void BM_MergeOverlappingDirtyRects(benchmark::State& state) {
    const auto n = uint32_t(state.range(0));
    const int32_t k = WIDGET_COORD_BIAS;
    DirtyRectList list;
    list.bounds = Rect{k, k, k + 640, k + 480};
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        for (uint32_t i = 0; i < n; ++i) {
            const int32_t x = int32_t(i % 7) * 3, y = int32_t(i % 5) * 2;
            const Rect r{k + 400 + x, k + 420 + y, k + 550 + x, k + 472 + y};
            list.Add(&r);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.MergeAll());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_MergeOverlappingDirtyRects)->RangeMultiplier(4)->Range(16, 16384);

} // namespace
