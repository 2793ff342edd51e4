// The software renderer's edge table: every face handed over by the walk is
// projected and clipped by the view, and its non-horizontal edges become
// 16.16 edge records sorted into per-scanline buckets, with the face's
// surface stored under its surface key. The scan conversion reads it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/ProjectedVertex.h"
#include "render_sl/SpanRoutines.h"

class View;
struct SurfaceRecord;

struct EdgeRecord {
    int32_t x = 0;                     // 16.16 column at the current scanline
    int32_t dx = 0;                    // 16.16 change per scanline
    int32_t endY = 0;                  // first scanline below the edge
    int32_t key = 0;                   // surface key of the polygon
    int32_t trailing = 0;              // 0 opens the polygon's span, 1 closes it
    EdgeRecord* next = nullptr;        // bucket, then active list
    EdgeRecord* nextInStack = nullptr; // surface stack (opening edges)
};

// What face edges need of the surface cache; the renderer hands the real
// cache, tests their own.
class FaceSurfaceSource {
public:
    virtual ~FaceSurfaceSource() = default;
    // 1 when the face is drawn; a sky face sets *skyVisible instead.
    virtual int32_t FilterFace(int32_t face, int32_t mip, int32_t acceptMask, int32_t* skyVisible) = 0;
    // The face's surface with its gradients set for the view, or null.
    virtual SurfaceRecord* GetFaceSurface(int32_t face, int32_t mip, const View& view) = 0;
};

struct EdgeTableLimits {
    int32_t edges = 60000; // edge records per view
    int32_t keys = 65536;  // surface keys
};

// Whole scanlines a 16.16 row lies on or above: (v + 65535) >> 16.
inline int32_t CeilFixed16(int64_t v) { return static_cast<int32_t>((v + 65535) >> 16); }

// Rounds to the nearest integer, ties to even (the double pattern of
// v + 1.5 * 2^52); meant for |v| below 2^31.
int32_t RoundToInt32(double v);

constexpr int32_t kMaxFaceVertices = 32;
// Largest polygon the clipper hands back.
constexpr int32_t kMaxPolygonEdges = 40;

class EdgeTable {
public:
    explicit EdgeTable(EdgeTableLimits limits = {});

    // Empties the table for a drawing area of `rows` scanlines (edges are
    // clamped to it).
    void Begin(int32_t rows);
    // Adds a projected, clipped polygon's edges under the key; false when no
    // edge was added (none crosses a scanline centre, a bad key, or too few
    // records left in the pool: the polygon is then dropped whole).
    bool EmitPolygonEdges(int32_t n, const ProjectedVertex* const* v, int32_t key);
    // Projects, clips and filters one face of the level and adds its edges
    // with its surface; nothing when any step refuses it.
    void AddFaceEdges(const View& view, FaceSurfaceSource* source, int32_t face, int32_t key, int32_t acceptMask,
                      int32_t* skyVisible);
    // Sets the surface a key is drawn with (the sky box uses its own records).
    void SetSurface(int32_t key, SurfaceRecord* record);
    // Read for every span of the scan conversion, so kept inline.
    SurfaceRecord* Surface(int32_t key) const {
        if (key < 0 || key >= limits_.keys) return nullptr;
        return surfaceByKey_[static_cast<size_t>(key)];
    }

    int32_t FirstScanline() const { return firstScanline_; }
    int32_t LastScanline() const { return lastScanline_; }
    int32_t Rows() const { return rows_; }
    EdgeRecord* Bucket(int32_t y) const { return buckets_[static_cast<size_t>(y)]; }
    int32_t EdgeCount() const { return edgeCount_; }
    int32_t FacePoints() const { return facePoints_; }
    int32_t AllPoints() const { return allPoints_; }
    void ResetPointCounts() {
        facePoints_ = 0;
        allPoints_ = 0;
    }

private:
    // Builds the polygon's edges into the scratch list; returns their count.
    int32_t BuildEdges(int32_t n, const ProjectedVertex* const* v, int32_t key);
    void CommitEdges(int32_t count);

    EdgeTableLimits limits_;
    std::vector<EdgeRecord> pool_;
    std::vector<EdgeRecord*> buckets_;
    std::vector<SurfaceRecord*> surfaceByKey_;
    EdgeRecord scratch_[kMaxPolygonEdges];
    int32_t scratchStart_[kMaxPolygonEdges]; // first scanline of each
    int32_t edgeCount_ = 0;
    int32_t firstScanline_ = kScanlineCapacity;
    int32_t lastScanline_ = -1;
    int32_t rows_ = 0;
    int32_t facePoints_ = 0;
    int32_t allPoints_ = 0;
    ProjectedVertex projected_[kMaxFaceVertices];
    ProjectedVertex* projectedList_[kMaxFaceVertices];
};
