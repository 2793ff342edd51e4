/*
 * Checks ProfilerReport's table, built from the global per-slot arrays gProfilerTicks and
 * gProfilerCounts. Each test redirects the report to a temporary file and compares its lines. Both
 * arrays start each test zeroed. Rows sort by total ticks, largest first, with ties in slot order,
 * and the last column is each total's share of the Largest figure. When ZOR_PROFILE is on, a final
 * test times nested ProfilerSection scopes.
 */
#include "core/Profiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/Report.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs after the SavedGlobal members are constructed, so they see the arrays before
        // these zeros.
        std::fill(gProfilerTicks, gProfilerTicks + PROFILER_SLOTS, 0);
        std::fill(gProfilerCounts, gProfilerCounts + PROFILER_SLOTS, 0);
    }
    // The report lines one ProfilerReport writes.
    std::vector<std::string> ReportLines() {
        TempDir dir;
        ReportRedirect((dir / "report.txt").c_str());
        ProfilerReport();
        ReportRedirect(nullptr);
        std::vector<std::string> lines;
        std::istringstream in(dir.Read("report.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Built from the global arrays when the fixture is constructed, before SetUp clears them.
    SavedGlobal<uint64_t[PROFILER_SLOTS]> savedTicks{gProfilerTicks}, savedCounts{gProfilerCounts};
};

TEST_F(ProfilerTest, TableListsSlotsLargestFirstInSixtyFourBitColumns) {
    gProfilerTicks[PR_Profile] = 7;
    gProfilerTicks[PR_Profile1] = 3;
    gProfilerTicks[RendererSL_DrawET] = 0x100000010ull; // beyond 32 bits
    gProfilerCounts[RendererSL_DrawET] = 5000000000ull;
    gProfilerTicks[PR_draw_spans] = 0x80000000ull; // a signed 32-bit difference would misorder this
    gProfilerCounts[PR_draw_spans] = 12;
    gProfilerTicks[PR_merge_rgb] = 1000; // ties with slot 4: slot order
    gProfilerTicks[PR_bsp_render_model] = 1000;
    gProfilerCounts[PR_bsp_render_model] = 2;
    gProfilerCounts[PR_merge_rgb] = 3;

    // Six header lines, then one row per slot: the label padded to 30 columns, the count, the
    // total, and the total divided by the Largest figure, e.g. 2147483648 / 4294967296 = 0.500000.
    const std::vector<std::string> expected = {
            "",
            "",
            "%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
            "Functions                      -      Count",
            "7, -4",
            "Largest 4294967296.000000",
            "RendererSL_DrawET              - 5000000000: 4294967312   1.000000",
            "PR_draw_spans                  -         12: 2147483648   0.500000",
            "PR_bsp_render_model            -          2:       1000   0.000000",
            "PR_merge_rgb                   -          3:       1000   0.000000",
            "PR_Profile                     -          0:          7   0.000000",
            "PR_Profile1                    -          0:          3   0.000000",
            "PR_DEFAULT                     -          0:          0   0.000000",
            "PR_Profile2                    -          0:          0   0.000000",
            "PR_view_draw                   -          0:          0   0.000000",
            "RendererSL_JoinETable          -          0:          0   0.000000",
    };
    EXPECT_EQ(ReportLines(), expected);
}

TEST_F(ProfilerTest, EmptyTableShowsEverySlotWithCountZero) {
    const std::vector<std::string> lines = ReportLines();
    // Six header lines and one row per slot make 16 lines.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[5], "Largest 0.000000");
    for (uint32_t slot = 0; slot < PROFILER_SLOTS; ++slot) {
        // All totals equal: slot order. Nothing to divide by: a share of 0,
        // never the text of a not-a-number.
        const std::string& line = lines[6 + slot];
        const std::string prefix = std::string(ProfilerLabelTable[slot]);
        EXPECT_EQ(line.substr(0, prefix.size()), prefix);
        // Labels are padded to 30 characters, so the rest of each row starts at column 30.
        EXPECT_EQ(line.substr(30), " -          0:          0   0.000000") << line;
    }
}

TEST_F(ProfilerTest, TotalsBelowSixteenTicksGiveSharesOfZero) {
    gProfilerTicks[PR_draw_spans] = 9; // rounds down to a largest total of 0
    gProfilerCounts[PR_draw_spans] = 1;
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[5], "Largest 0.000000");
    // The row keeps its real count and total; only the share is 0.
    EXPECT_EQ(lines[6], "PR_draw_spans                  -          1:          9   0.000000");
}

#if defined(ZOR_PROFILE) && ZOR_PROFILE
// volatile keeps the loop from being removed, so each section spends measurable ticks.
void Work(int n) {
    volatile int sink = 0;
    for (int i = 0; i < n; ++i) sink = sink + i;
}

TEST_F(ProfilerTest, NestedSectionCountsInItsSlotAndInTheEnclosingOne) {
    {
        ProfilerSection outer(PR_view_draw);
        Work(20000);
        for (int i = 0; i < 3; ++i) {
            ProfilerSection inner(PR_draw_spans);
            Work(20000);
        }
        Work(20000);
    }
    EXPECT_EQ(gProfilerCounts[PR_view_draw], 1u);
    EXPECT_EQ(gProfilerCounts[PR_draw_spans], 3u);
    EXPECT_GT(gProfilerTicks[PR_draw_spans], 0u);
    // The outer section's time includes the three inner ones, so its total is larger.
    EXPECT_GT(gProfilerTicks[PR_view_draw], gProfilerTicks[PR_draw_spans]);
    // Slots that no section used keep a count of 0.
    for (uint32_t slot : {PR_DEFAULT, PR_Profile, PR_merge_rgb, RendererSL_DrawET})
        EXPECT_EQ(gProfilerCounts[slot], 0u);
}
#endif

} // namespace
