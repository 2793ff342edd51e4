/*
 * Keeps per-slot tick and count totals in two global arrays that ProfilerSection fills. On request
 * it writes them to the report sorted by ticks, each with its share of the largest total. Both
 * arrays have static storage, so they start at zero.
 */
#include "core/Profiler.h"

#include <algorithm>
#include <cinttypes>

#include "core/Report.h"

uint64_t gProfilerTicks[PROFILER_SLOTS];
uint64_t gProfilerCounts[PROFILER_SLOTS];

const char* const ProfilerLabelTable[PROFILER_SLOTS + 1] = {
        "PR_DEFAULT",   "PR_Profile",   "PR_Profile1",   "PR_Profile2",       "PR_bsp_render_model",
        "PR_merge_rgb", "PR_view_draw", "PR_draw_spans", "RendererSL_DrawET", "RendererSL_JoinETable",
        "PR_LAST",
};

// Ties fall back to slot order, so the sort gives a strict, repeatable order.
bool CompareProfilerTotals(uint32_t first, uint32_t second) {
    if (gProfilerTicks[first] != gProfilerTicks[second]) return gProfilerTicks[first] > gProfilerTicks[second];
    return first < second;
}

void ProfilerReport() {
    Report("\n\n%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%");
    Report("%-30s - %10s", "Functions", "Count");

    uint32_t order[PROFILER_SLOTS];
    for (uint32_t i = 0; i < PROFILER_SLOTS; ++i) order[i] = i;
    std::sort(order, order + PROFILER_SLOTS, CompareProfilerTotals);

    // Logs slot 1's ticks and the signed difference of slot 2 minus slot 1, which is negative when
    // slot 2 has fewer ticks.
    Report("%" PRIu64 ", %" PRId64, gProfilerTicks[1], static_cast<int64_t>(gProfilerTicks[2] - gProfilerTicks[1]));
    // The largest total rounded down to a multiple of 16.
    const float largest = static_cast<float>(gProfilerTicks[order[0]] >> 4) * 16.0f;
    Report("Largest %f", largest);
    for (uint32_t slot : order) {
        // With nothing timed yet (or less than 16 ticks) there is no largest
        // total to divide by: every share is 0 rather than not-a-number.
        const double share =
                largest > 0 ? static_cast<double>(gProfilerTicks[slot]) / static_cast<double>(largest) : 0.0;
        // A largest total of 1000 ticks gives largest 992, so that slot's share comes to about
        // 1.008, just above 1.
        Report("%-30s - %10" PRIu64 ": %10" PRIu64 " %10f", ProfilerLabelTable[slot], gProfilerCounts[slot],
               gProfilerTicks[slot], share);
    }
}
