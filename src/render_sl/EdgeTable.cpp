/*
 * Turns screen polygons into 16.16 edge records bucketed by their first scanline. BuildEdges
 * writes each non-horizontal edge of a polygon into the scratch list, starting at the first whole
 * row at or below its top. CommitEdges then copies the records into the pool and links each into
 * its bucket in EdgeLess order. EmitPolygonEdges takes polygons that are already projected.
 * AddFaceEdges first projects, rejects or clips a world face, asks the surface source about it,
 * and commits only once a surface exists. A polygon's edges go in all together or not at all.
 * Begin must come first in each view, since it resets the pool and the touched buckets.
 */
#include "render_sl/EdgeTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "render/View.h"
#include "render_sl/SurfaceRecord.h"
#include "world/WorldArrays.h"

int32_t RoundToInt32(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v + 6755399441055744.0); // 1.5 * 2^52
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

namespace {

// Bucket and active-list order: (x, dx, trailing) ascending.
bool EdgeLess(const EdgeRecord& a, const EdgeRecord& b) {
    // Edges starting at one x are ordered by slope. At equal x and dx an opening edge (trailing 0)
    // comes before a closing one.
    if (a.x != b.x) return a.x < b.x;
    if (a.dx != b.dx) return a.dx < b.dx;
    return a.trailing < b.trailing;
}

} // namespace

EdgeTable::EdgeTable(EdgeTableLimits limits)
    : limits_(limits),
      pool_(static_cast<size_t>(std::max(limits.edges, 0))),
      buckets_(kScanlineCapacity, nullptr),
      surfaceByKey_(static_cast<size_t>(std::max(limits.keys, 0)), nullptr) {
    // The pointer list lets an unclipped face go to the clipper and to BuildEdges in the same form
    // as a clipped one.
    for (int32_t i = 0; i < kMaxFaceVertices; ++i) projectedList_[i] = &projected_[i];
}

void EdgeTable::Begin(int32_t rows) {
    edgeCount_ = 0;
    // Only the buckets an earlier view touched are cleared. On the first call the range is empty
    // (capacity down to -1), so nothing is cleared.
    if (firstScanline_ < lastScanline_) {
        std::fill(buckets_.begin() + firstScanline_, buckets_.begin() + lastScanline_, nullptr);
    }
    firstScanline_ = kScanlineCapacity;
    lastScanline_ = -1;
    rows_ = std::clamp(rows, 0, kScanlineCapacity);
}

void EdgeTable::SetSurface(int32_t key, SurfaceRecord* record) {
    if (key >= 0 && key < limits_.keys) surfaceByKey_[static_cast<size_t>(key)] = record;
}

int32_t EdgeTable::BuildEdges(int32_t n, const ProjectedVertex* const* v, int32_t key) {
    int32_t count = 0;
    for (int32_t i = 0; i < n && count < kMaxPolygonEdges; ++i) {
        // For i == 0 the previous vertex wraps to the last one, so the closing edge from v[n-1] to
        // v[0] is included.
        const ProjectedVertex& a = *v[i == 0 ? n - 1 : i - 1];
        const ProjectedVertex& b = *v[i];
        if (a.screenY == b.screenY) continue;
        // Faces wind clockwise on the screen: edges running down close a span.
        const bool closing = b.screenY > a.screenY;
        const ProjectedVertex& top = closing ? a : b;
        const ProjectedVertex& bottom = closing ? b : a;
        // Rows run top-inclusive and bottom-exclusive, so two edges sharing a vertex never both
        // cover its row. For example, top 0x18000 gives y0 = 2 and bottom 0x30000 gives y1 = 3, so
        // only row 2 is covered.
        int32_t y0 = CeilFixed16(top.screenY);
        int32_t y1 = CeilFixed16(bottom.screenY);
        y0 = std::max(y0, 0);
        y1 = std::min(y1, rows_);
        if (y0 >= y1) continue;
        const double spanX = static_cast<double>(int64_t{bottom.screenX} - top.screenX);
        const double spanY = static_cast<double>(int64_t{bottom.screenY} - top.screenY);
        // Both spans are 16.16, so the ratio times 65536 is the 16.16 step per row. For example,
        // spanX 0x20000 over spanY 0x40000 gives 0x8000, which is half a pixel per row.
        const double slope = spanX * 65536.0 / spanY;
        EdgeRecord& e = scratch_[count];
        constexpr double kMax = std::numeric_limits<int32_t>::max();
        // Distance in 16.16 from the top vertex down to row y0, used to move x onto that row. For
        // example, top 0x18000 and y0 = 2 give 0x8000, and with dx 0x8000 x moves by 0x4000.
        const double down = static_cast<double>(int64_t{y0} * 65536 - top.screenY);
        if (slope > kMax || slope < -kMax) {
            // A nearly horizontal edge across one row centre: the step saturates
            // and the column stays between the edge's ends.
            e.dx = slope > 0 ? std::numeric_limits<int32_t>::max() : -std::numeric_limits<int32_t>::max();
            const double x = static_cast<double>(top.screenX) + down * slope / 65536.0;
            const double lo = std::min(top.screenX, bottom.screenX);
            const double hi = std::max(top.screenX, bottom.screenX);
            e.x = static_cast<int32_t>(std::clamp(x, lo, hi));
        } else {
            e.dx = RoundToInt32(slope);
            e.x = static_cast<int32_t>(top.screenX + int64_t{RoundToInt32(down * e.dx / 65536.0)});
        }
        e.endY = y1;
        e.key = key;
        e.trailing = closing ? 1 : 0;
        e.next = nullptr;
        e.nextInStack = nullptr;
        // EdgeRecord has no start row, so it is kept beside the scratch record for CommitEdges to
        // pick the bucket.
        scratchStart_[count] = y0;
        ++count;
    }
    return count;
}

void EdgeTable::CommitEdges(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Callers have already checked that the pool has room for all count records.
        EdgeRecord* e = &pool_[static_cast<size_t>(edgeCount_++)];
        *e = scratch_[i];
        const int32_t y0 = scratchStart_[i];
        firstScanline_ = std::min(firstScanline_, y0);
        lastScanline_ = std::max(lastScanline_, e->endY);
        // A new edge goes ahead of an equal one.
        EdgeRecord** link = &buckets_[static_cast<size_t>(y0)];
        while (*link && EdgeLess(**link, *e)) link = &(*link)->next;
        e->next = *link;
        *link = e;
    }
}

bool EdgeTable::EmitPolygonEdges(int32_t n, const ProjectedVertex* const* v, int32_t key) {
    if (key < 0 || key >= limits_.keys || n <= 0 || n > kMaxPolygonEdges) return false;
    const int32_t count = BuildEdges(n, v, key);
    // A polygon that does not fit in the remaining pool adds no edges at all.
    if (count == 0 || count > limits_.edges - edgeCount_) return false;
    CommitEdges(count);
    return true;
}

void EdgeTable::AddFaceEdges(const View& view, FaceSurfaceSource* source, int32_t face, int32_t key, int32_t acceptMask,
                             int32_t* skyVisible) {
    if (face < 0 || face >= gWorldFaceCount || static_cast<uint32_t>(face) >= MAX_WORLD_FACES) return;
    if (key < 0 || key >= limits_.keys) return;
    const BspFace& f = gWorldFaces[face];
    const int32_t n = f.edgeCount;
    if (n < 3 || n > kMaxFaceVertices) return;
    if (f.firstFaceEdge < 0 || int64_t{f.firstFaceEdge} + n > gWorldFaceEdgeCount) return;
    uint32_t orCode = 0;
    // andCode starts with every bit set. If any bit survives, all vertices are outside one plane
    // and the face is skipped. A nonzero orCode means at least one vertex is outside, so the face
    // is clipped.
    uint32_t andCode = 0xff;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t e = gWorldFaceEdges[f.firstFaceEdge + i];
        // A negative index uses the edge reversed, so its second vertex starts this side. For
        // example, -5 reads edge 5's v[1].
        const int64_t edge = e >= 0 ? int64_t{e} : -int64_t{e};
        if (edge >= gWorldEdgeCount) return;
        const uint32_t vertex = gWorldEdges[edge].v[e >= 0 ? 0 : 1];
        if (static_cast<int32_t>(vertex) >= gWorldVertexCount) return;
        const float* p = gWorldVertexes[vertex].p;
        view.ProjectPoint(Vector3{p[0], p[1], p[2]}, &projected_[i]);
        orCode |= projected_[i].outcode;
        andCode &= projected_[i].outcode;
    }
    // allPoints_ counts every projected vertex, even those of rejected faces. facePoints_ counts
    // only faces the source accepts, after clipping.
    allPoints_ += n;
    if (andCode != 0) return;
    const ProjectedVertex* const* polygon = projectedList_;
    int32_t count = n;
    if (orCode != 0) {
        ProjectedVertex* const* clipped = nullptr;
        count = view.ClipPolygon(n, projectedList_, orCode, &clipped);
        if (count == 0) return;
        polygon = clipped;
    }
    const int32_t mip = view.LevelOfDetail(face);
    if (!source || !source->FilterFace(face, mip, acceptMask, skyVisible)) return;
    facePoints_ += count;
    // The edges wait in the scratch list until the face has a surface.
    const int32_t edges = BuildEdges(count, polygon, key);
    if (edges == 0 || edges > limits_.edges - edgeCount_) return;
    // The surface is requested only once the edges are known to fit. A face the pool cannot take
    // never asks the source for one.
    SurfaceRecord* surface = source->GetFaceSurface(face, mip, view);
    if (!surface) return;
    surfaceByKey_[static_cast<size_t>(key)] = surface;
    CommitEdges(edges);
}
