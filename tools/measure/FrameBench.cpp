/*
 * Times each camera of a walk with the thread's processor time and the steady clock. It reads the
 * renderer's work counters and the process's page faults before and after each frame, so every
 * frame gets its own differences. After each frame, the same pixels get a timed affine fill and a
 * timed copy, the yardsticks the frame is read against. Several walks merge frame by frame into
 * the fastest of each, which the summary ranks by processor time and the printer reports against
 * the targets.
 */
#include "measure/FrameBench.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

#include "core/Profiler.h"
#include "core/Vector3.h"
#include "measure/FillCeiling.h"
#include "os/Clock.h"
#include "render/RenderLevel.h"
#include "render_sl/RendererSL.h"
#include "render_sl/TexturePages.h"

namespace {

// Minor plus major faults of the whole process so far; only differences between two calls are
// used.
int64_t PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_minflt) + int64_t(usage.ru_majflt);
}

// A snapshot of cumulative counters; a frame's counts are the snapshot after it minus the one
// before, except edges.
FrameBenchCounts Now() {
    RendererSL* r = SoftwareRenderer();
    FrameBenchCounts c;
    c.surfacesBuilt = r->Cache().SurfacesBuilt();
    c.pixelsLit = r->Cache().PixelsBuilt();
    c.pagesRead = int64_t(gKelPagesRead);
    c.spans = int64_t(gProfilerCounts[PR_draw_spans]);
    c.pageFaults = PageFaults();
    return c;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Processor time of the calling thread only, so time spent waiting for a processor is not counted.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The place of rank q (0 first .. 1 last) among n > 0 sorted values.
size_t RankPlace(size_t n, double q) { return std::min(n - 1, size_t(q * double(n - 1) + 0.5)); }

// The frame at rank q (0 fastest .. 1 slowest) of the frames after sorting by time.
size_t Rank(const std::vector<size_t>& bySeconds, double q) { return bySeconds[RankPlace(bySeconds.size(), q)]; }

double Fps(double seconds) { return seconds > 0 ? 1.0 / seconds : 0.0; }

} // namespace

FrameBenchResult RunFrameBench(const std::vector<WalkPoint>& path, uint16_t* pixels, int32_t width, int32_t height,
                               uint32_t stepMillis, const FrameDrawer& draw) {
    FrameBenchResult result;
    result.runs = 1;
    result.frames.reserve(path.size());
    RendererSL* renderer = SoftwareRenderer();
    // The frame the copy reads, touched before the walk.
    std::vector<uint16_t> copySource(size_t(width) * size_t(height));
    AffineTexturedFill(copySource.data(), width, height, 0.5);
    for (size_t i = 0; i < path.size(); ++i) {
        const WalkPoint& w = path[i];
        FrameBenchFrame f;
        // Clearance 4 around the eye; this only flags the frame and changes neither drawing nor
        // timing.
        f.eyeInWall = !IsOpenSpace(w.position, 4.0f);
        const Vector3 position{w.position[0], w.position[1], w.position[2]};
        // The clock moves its fixed step before counters and timers start, so its cost stays
        // outside the frame's time.
        os::Clock::Advance(stepMillis);
        // Counter snapshots sit outside the t0..t1 and c0..c1 windows, so reading them is not
        // timed as part of the frame.
        const FrameBenchCounts before = Now();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadSeconds();
        if (draw) {
            draw(position, w.angles);
        } else {
            RenderLevelFrame(pixels, width, height, position, w.angles);
        }
        const double c1 = ThreadSeconds();
        const auto t1 = std::chrono::steady_clock::now();
        // The after snapshot comes before t2, and the next frame's before snapshot comes after the
        // copy, so faults of the fill and copy are never counted.
        const FrameBenchCounts after = Now();
        const auto t2 = std::chrono::steady_clock::now();
        const double c2 = ThreadSeconds();
        // The turn changes by 0.01 radian per frame, so no fill repeats the last one; it writes
        // into the same pixels the frame used.
        AffineTexturedFill(pixels, width, height, double(i) * 0.01);
        const double c3 = ThreadSeconds();
        const auto t3 = std::chrono::steady_clock::now();
        CopyFrame(pixels, copySource.data(), width, height);
        const double c4 = ThreadSeconds();
        f.seconds = c1 - c0;
        f.fillSeconds = c3 - c2;
        f.copySeconds = c4 - c3;
        f.wallSeconds = Seconds(t0, t1);
        f.fillWallSeconds = Seconds(t2, t3);
        f.counts.surfacesBuilt = after.surfacesBuilt - before.surfacesBuilt;
        f.counts.pixelsLit = after.pixelsLit - before.pixelsLit;
        f.counts.pagesRead = after.pagesRead - before.pagesRead;
        f.counts.spans = after.spans - before.spans;
        f.counts.pageFaults = after.pageFaults - before.pageFaults;
        // Not a difference: the edge count the renderer holds after this frame.
        f.counts.edges = renderer->Edges().EdgeCount();
        result.frames.push_back(f);
    }
    return result;
}

FrameBenchResult FastestOfRuns(const std::vector<FrameBenchResult>& runs) {
    FrameBenchResult fastest;
    for (const FrameBenchResult& run : runs) {
        // The first run is taken whole; with no runs the result stays empty with runs 0.
        if (fastest.runs == 0) {
            fastest = run;
            fastest.runs = 1;
            continue;
        }
        ++fastest.runs;
        // A shorter run cuts the merged frames to its length, e.g. 300 and 298 frames give 298.
        const size_t n = std::min(fastest.frames.size(), run.frames.size());
        fastest.frames.resize(n);
        for (size_t i = 0; i < n; ++i) {
            FrameBenchFrame& f = fastest.frames[i];
            const FrameBenchFrame& g = run.frames[i];
            // Taken before the counts may be replaced below, so the fault count is the most of any
            // run, not the fastest run's.
            const int64_t faults = std::max(f.counts.pageFaults, g.counts.pageFaults);
            // Strictly less: on a tie the earlier run's time and counts stay.
            if (g.seconds < f.seconds) {
                f.seconds = g.seconds;
                f.wallSeconds = g.wallSeconds;
                f.counts = g.counts;
            }
            f.counts.pageFaults = faults;
            // Fill and copy minima are kept apart from the frame's own time, so they may come from
            // other runs.
            f.fillSeconds = std::min(f.fillSeconds, g.fillSeconds);
            f.fillWallSeconds = std::min(f.fillWallSeconds, g.fillWallSeconds);
            f.copySeconds = std::min(f.copySeconds, g.copySeconds);
        }
    }
    return fastest;
}

FrameBenchResult RunFrameBenchRuns(int32_t runs, const std::function<bool()>& restart,
                                   const std::vector<WalkPoint>& path, uint16_t* pixels, int32_t width, int32_t height,
                                   uint32_t stepMillis, const FrameDrawer& draw) {
    std::vector<FrameBenchResult> results;
    // At least one run even when runs is 0 or less; a false restart stops early and merges the
    // runs done so far.
    for (int32_t r = 0; r < std::max(runs, 1); ++r) {
        if (r > 0 && !restart()) break;
        results.push_back(RunFrameBench(path, pixels, width, height, stepMillis, draw));
    }
    return FastestOfRuns(results);
}

FrameBenchSummary SummarizeFrameBench(const FrameBenchResult& result) {
    const std::vector<FrameBenchFrame>& frames = result.frames;
    FrameBenchSummary s;
    if (frames.empty()) return s;
    std::vector<size_t> bySeconds(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) bySeconds[i] = i;
    // Frame indices ordered by processor time; stable, so among equal times the earlier frame
    // ranks first.
    std::stable_sort(bySeconds.begin(), bySeconds.end(),
                     [&](size_t a, size_t b) { return frames[a].seconds < frames[b].seconds; });
    std::vector<double> fills;
    std::vector<double> copies;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameBenchFrame& f = frames[i];
        fills.push_back(f.fillSeconds);
        copies.push_back(f.copySeconds);
        s.framesInWall += f.eyeInWall;
        // The first frame's faults are reported on their own, so both fault figures start at the
        // second frame.
        if (i > 0) {
            s.faultsAfterFirst += f.counts.pageFaults;
            s.framesWithFaults += f.counts.pageFaults > 0;
        }
    }
    std::sort(fills.begin(), fills.end());
    // Fill and copy medians come from their own sorted times, not from the median frame.
    s.fillSeconds = fills[RankPlace(fills.size(), 0.5)];
    std::sort(copies.begin(), copies.end());
    s.copySeconds = copies[RankPlace(copies.size(), 0.5)];
    s.median = Rank(bySeconds, 0.5);
    // With 100 frames, rank 0.99 gives place int(98.01 + 0.5) = 98, the second slowest.
    s.p99 = Rank(bySeconds, 0.99);
    // The slowest frame, last after sorting; with one frame, median, p99 and worst are all frame
    // 0.
    s.worst = bySeconds.back();
    // Floored at 1e-12 so a zero median time cannot divide by zero.
    const double median = std::max(frames[s.median].seconds, 1e-12);
    s.p99OverMedian = frames[s.p99].seconds / median;
    // Fill time over median frame time: 0.5 means the median frame takes twice a fill.
    s.medianShareOfFill = s.fillSeconds / median;
    return s;
}

void PrintFrameBench(FILE* out, const FrameBenchResult& result, int32_t width, int32_t height, const char* what) {
    const std::vector<FrameBenchFrame>& frames = result.frames;
    if (frames.empty()) return;
    const FrameBenchSummary summary = SummarizeFrameBench(result);
    double total = 0;
    FrameBenchCounts sum;
    std::vector<double> walls;
    std::vector<double> wallFills;
    for (const FrameBenchFrame& f : frames) {
        // Sums each frame's fastest time, which may come from different runs, so the total is no
        // single run's time.
        total += f.seconds;
        sum.surfacesBuilt += f.counts.surfacesBuilt;
        sum.pixelsLit += f.counts.pixelsLit;
        sum.pagesRead += f.counts.pagesRead;
        sum.edges += f.counts.edges;
        sum.spans += f.counts.spans;
        sum.pageFaults += f.counts.pageFaults;
        walls.push_back(f.wallSeconds);
        wallFills.push_back(f.fillWallSeconds);
    }
    // Wall times are sorted on their own, so the wall clock percentiles need not be the frames of
    // the rows ranked by processor time.
    std::sort(walls.begin(), walls.end());
    std::sort(wallFills.begin(), wallFills.end());
    auto wallAt = [&](double q) { return walls[RankPlace(walls.size(), q)]; };
    const double ratio = summary.p99OverMedian;

    std::fprintf(out, "%dx%d, %zu frames %s, each frame its fastest of %d runs: %.3f s of processor time\n", width,
                 height, frames.size(), what, result.runs, total);
    std::fprintf(out,
                 "fill ceiling (affine textured fill of every pixel, after each frame): median %.3f ms (%.1f fps); "
                 "memcpy of the frame: median %.3f ms; the median frame takes %.2f fills\n",
                 summary.fillSeconds * 1e3, Fps(summary.fillSeconds), summary.copySeconds * 1e3,
                 summary.fillSeconds > 0 ? frames[summary.median].seconds / summary.fillSeconds : 0.0);
    std::fprintf(out, "wall clock: median %.1f fps, 99th percentile %.1f fps, worst %.1f fps; fill median %.1f fps\n",
                 Fps(wallAt(0.5)), Fps(wallAt(0.99)), Fps(walls.back()),
                 Fps(wallFills[RankPlace(wallFills.size(), 0.5)]));
    std::fprintf(out, "processor time of the thread:\n");
    std::fprintf(out, "%-16s %10s %9s %9s %10s %6s %7s %7s %6s\n", "frame", "fps", "ms", "surfaces", "pixels lit",
                 "pages", "edges", "spans", "faults");
    const struct {
        const char* name;
        size_t i;
    } rows[] = {{"median", summary.median}, {"99th percentile", summary.p99}, {"worst", summary.worst}};
    for (const auto& r : rows) {
        const FrameBenchFrame& f = frames[r.i];
        std::fprintf(out, "%-16s %10.1f %9.3f %9lld %10lld %6lld %7lld %7lld %6lld   (frame %zu)\n", r.name,
                     Fps(f.seconds), f.seconds * 1e3, (long long)f.counts.surfacesBuilt, (long long)f.counts.pixelsLit,
                     (long long)f.counts.pagesRead, (long long)f.counts.edges, (long long)f.counts.spans,
                     (long long)f.counts.pageFaults, r.i);
    }
    std::fprintf(out, "%-16s %10s %9.3f %9lld %10lld %6lld %7lld %7lld %6lld\n", "all frames", "", total * 1e3,
                 (long long)sum.surfacesBuilt, (long long)sum.pixelsLit, (long long)sum.pagesRead, (long long)sum.edges,
                 (long long)sum.spans, (long long)sum.pageFaults);
    std::fprintf(
            out,
            "first frame: %lld page faults; after it: %lld page faults in %lld frames; eye in a wall: %lld frames\n",
            (long long)frames[0].counts.pageFaults, (long long)summary.faultsAfterFirst,
            (long long)summary.framesWithFaults, (long long)summary.framesInWall);
    // The ratio is judged against the header constant; a ratio exactly at the limit counts as met.
    std::fprintf(out,
                 "targets: 99th percentile %.2f x median (at most %.1f: %s); no page fault after the first frame: %s\n",
                 ratio, kFrameBenchP99OverMedian, ratio <= kFrameBenchP99OverMedian ? "met" : "missed",
                 summary.faultsAfterFirst == 0 ? "met" : "missed");
}
