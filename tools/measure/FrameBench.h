// Timing the software renderer over a list of camera positions on the open
// level: every frame on a clock of its own that moves a fixed step per
// frame (so every run does the same work), each followed by a plain affine
// textured fill of every pixel that gives the ceiling the frames are
// measured against and by a copy of the frame, with the counts of work and
// page faults per frame. Walked several times, each frame is ranked by its
// fastest run, which leaves out most of what a busy machine adds.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Vector3.h"

#include "measure/OpenSpaceWalk.h"

struct FrameBenchCounts {
    int64_t surfacesBuilt = 0;
    int64_t pixelsLit = 0;
    int64_t pagesRead = 0;
    int64_t edges = 0;
    int64_t spans = 0;
    int64_t pageFaults = 0;
};

// Times are the thread's processor time (page faults included, time the
// thread waits for a processor on a busy machine left out); wall times beside.
struct FrameBenchFrame {
    double seconds = 0;
    double fillSeconds = 0;
    double wallSeconds = 0;
    double fillWallSeconds = 0;
    double copySeconds = 0;
    FrameBenchCounts counts;
    bool eyeInWall = false;
};

struct FrameBenchResult {
    std::vector<FrameBenchFrame> frames;
    int32_t runs = 0; // walks the frames are the fastest of
};

// The targets: the 99th percentile frame within this many medians, and no
// page fault after the first frame.
constexpr double kFrameBenchP99OverMedian = 1.7;

// Draws one frame of the open level from a camera (another renderer's frame).
using FrameDrawer = std::function<void(const Vector3& position, const uint16_t angles[3])>;

// Draws every camera of the path into pixels (width x height) with the
// clock advanced by stepMillis before each frame; with a drawer, the drawer
// makes each frame instead of the software renderer.
FrameBenchResult RunFrameBench(const std::vector<WalkPoint>& path, uint16_t* pixels, int32_t width, int32_t height,
                               uint32_t stepMillis, const FrameDrawer& draw = {});

// Each frame as in its fastest run (processor time; its fill and copy the
// fastest of theirs), with the most page faults it had in any run; frames
// past the end of a shorter run are dropped.
FrameBenchResult FastestOfRuns(const std::vector<FrameBenchResult>& runs);

// RunFrameBench `runs` times, `restart` putting the level and its clock back
// to where the walk starts before every run after the first (false ends the
// runs there); the fastest of them.
FrameBenchResult RunFrameBenchRuns(int32_t runs, const std::function<bool()>& restart,
                                   const std::vector<WalkPoint>& path, uint16_t* pixels, int32_t width, int32_t height,
                                   uint32_t stepMillis, const FrameDrawer& draw = {});

// What the targets are judged on: frames ranked by processor time.
struct FrameBenchSummary {
    size_t median = 0; // frame indices
    size_t p99 = 0;
    size_t worst = 0;
    double fillSeconds = 0;       // median of the fills
    double copySeconds = 0;       // median of the copies
    double p99OverMedian = 0;     // target: at most kFrameBenchP99OverMedian
    double medianShareOfFill = 0; // fill time / median frame time
    int64_t faultsAfterFirst = 0; // target: 0
    int64_t framesWithFaults = 0; // after the first
    int64_t framesInWall = 0;
};

// Empty results give an all-zero summary.
FrameBenchSummary SummarizeFrameBench(const FrameBenchResult& result);

// The summary: median, 99th percentile and worst frame with their counts,
// the fill ceiling, the page faults after the first frame and the targets.
void PrintFrameBench(FILE* out, const FrameBenchResult& result, int32_t width, int32_t height, const char* what);
