// A small profiler: timed sections add processor time-stamp ticks and a
// count to one of ten labelled slots, and ProfilerReport appends the
// totals since start-up to the report. The sections sit in the hottest
// routines, so they are inline and call nothing; building with
// -DZOR_PROFILE=OFF compiles them out.
#pragma once
#include <cstdint>

#if defined(ZOR_PROFILE) && ZOR_PROFILE
#include <x86intrin.h>
#endif

enum ProfilerSlot : uint32_t {
    PR_DEFAULT,
    PR_Profile,
    PR_Profile1,
    PR_Profile2,
    PR_bsp_render_model,   // drawing a BSP model's faces
    PR_merge_rgb,          // the surface block builders
    PR_view_draw,          // the view's render call
    PR_draw_spans,         // every span routine
    RendererSL_DrawET,     // edge-table scan conversion
    RendererSL_JoinETable, // its active-edge merge step
    PR_LAST,               // end marker, never timed or reported
};

constexpr uint32_t PROFILER_SLOTS = PR_LAST;

// Ticks spent in each slot's sections, nested sections included, and the
// number of finished sections. Never reset.
extern uint64_t gProfilerTicks[PROFILER_SLOTS];
extern uint64_t gProfilerCounts[PROFILER_SLOTS];
extern const char* const ProfilerLabelTable[PROFILER_SLOTS + 1];

// The table's order: true when slot `first` goes before slot `second`,
// larger totals first, equal totals in slot order.
bool CompareProfilerTotals(uint32_t first, uint32_t second);
// Appends the profiler table to the report.
void ProfilerReport();

// Times the scope it lives in into one slot: `ProfilerSection s(PR_draw_spans);`.
struct ProfilerSection {
#if defined(ZOR_PROFILE) && ZOR_PROFILE
    explicit ProfilerSection(uint32_t slot) : slot(slot), start(__rdtsc()) {}
    ~ProfilerSection() {
        gProfilerTicks[slot] += __rdtsc() - start;
        gProfilerCounts[slot] += 1;
    }
    uint32_t slot;
    uint64_t start;
#else
    explicit ProfilerSection(uint32_t) {}
#endif
    ProfilerSection(const ProfilerSection&) = delete;
    ProfilerSection& operator=(const ProfilerSection&) = delete;
};
