// The frame bench's judgement of a run: ranks by processor time, the fill
// ceiling's median and the page faults that count against the target.
#include "measure/FrameBench.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameBenchSummary, RanksFramesAndCountsFaultsAfterTheFirst) {
    FrameBenchResult r;
    // 101 frames of 1..101 ms in a scrambled order; fills of 0.5 ms except
    // two slow ones, which must not move the median fill.
    for (int i = 0; i < 101; ++i) {
        FrameBenchFrame f;
        f.seconds = double((i * 37) % 101 + 1) * 1e-3;
        f.fillSeconds = i == 3 || i == 4 ? 1.0 : 0.5e-3;
        r.frames.push_back(f);
    }
    r.frames[0].counts.pageFaults = 900; // the first frame's own faults are not judged
    r.frames[7].counts.pageFaults = 2;
    r.frames[9].counts.pageFaults = 1;
    r.frames[9].eyeInWall = true;
    const FrameBenchSummary s = SummarizeFrameBench(r);
    EXPECT_DOUBLE_EQ(r.frames[s.median].seconds, 51e-3);
    EXPECT_DOUBLE_EQ(r.frames[s.p99].seconds, 100e-3);
    EXPECT_DOUBLE_EQ(r.frames[s.worst].seconds, 101e-3);
    EXPECT_DOUBLE_EQ(s.fillSeconds, 0.5e-3);
    EXPECT_NEAR(s.p99OverMedian, 100.0 / 51.0, 1e-12);
    EXPECT_NEAR(s.medianShareOfFill, 0.5 / 51.0, 1e-12);
    EXPECT_EQ(s.faultsAfterFirst, 3);
    EXPECT_EQ(s.framesWithFaults, 2);
    EXPECT_EQ(s.framesInWall, 1);
}

TEST(FrameBenchSummary, EmptyRunGivesZeros) {
    const FrameBenchSummary s = SummarizeFrameBench(FrameBenchResult{});
    EXPECT_EQ(s.median, 0u);
    EXPECT_EQ(s.faultsAfterFirst, 0);
    EXPECT_EQ(s.p99OverMedian, 0.0);
}

TEST(FrameBenchRuns, EachFrameIsItsFastestRunWithTheMostFaultsOfAny) {
    auto run = [](std::vector<double> ms, std::vector<int64_t> faults, double fillMs) {
        FrameBenchResult r;
        r.runs = 1;
        for (size_t i = 0; i < ms.size(); ++i) {
            FrameBenchFrame f;
            f.seconds = ms[i] * 1e-3;
            f.fillSeconds = fillMs * 1e-3;
            f.copySeconds = fillMs * 1e-4;
            f.counts.surfacesBuilt = int64_t(ms[i]); // tells which run a frame came from
            f.counts.pageFaults = faults[i];
            r.frames.push_back(f);
        }
        return r;
    };
    const FrameBenchResult fastest =
            FastestOfRuns({run({3, 9, 2}, {5, 0, 0}, 0.4), run({4, 1, 8}, {0, 0, 2}, 0.3), run({7, 2}, {0, 1}, 0.5)});
    EXPECT_EQ(fastest.runs, 3);
    ASSERT_EQ(fastest.frames.size(), 2u); // the shortest run's frames
    const double ms[] = {3, 1};
    const int64_t faults[] = {5, 1};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(fastest.frames[i].seconds, ms[i] * 1e-3) << i;
        EXPECT_EQ(fastest.frames[i].counts.surfacesBuilt, int64_t(ms[i])) << i;
        EXPECT_EQ(fastest.frames[i].counts.pageFaults, faults[i]) << i;
        EXPECT_DOUBLE_EQ(fastest.frames[i].fillSeconds, 0.3e-3) << i;
        EXPECT_DOUBLE_EQ(fastest.frames[i].copySeconds, 0.3e-4) << i;
    }
    EXPECT_EQ(FastestOfRuns({}).frames.size(), 0u);
}

} // namespace
