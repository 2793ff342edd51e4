// The software renderer: an edge-table scan-line renderer that draws the
// visible faces of the level, the sky box behind them and the end-of-frame
// effects (line copy, screen warp) into a 16-bit drawing surface. It owns
// the surface cache of the run (gSurfaceCache points at it).
#pragma once
#include <cstdint>
#include <memory>

#include "render/ProjectedVertex.h"
#include "render/Renderer.h"
#include "render_sl/EdgeTable.h"
#include "render_sl/ScanConversion.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceRecord.h"
#include "render_sl/WorldSurfaceSource.h"

// Columns of border the screen warp draws around the view on every side.
constexpr int32_t kWarpBorder = 16;
constexpr int32_t kWarpRowCount = 8;

// The surface cache as the edge table reads it.
class CacheFaceSource : public FaceSurfaceSource {
public:
    explicit CacheFaceSource(SurfaceCache* cache) : cache_(cache) {}
    int32_t FilterFace(int32_t face, int32_t mip, int32_t acceptMask, int32_t* skyVisible) override;
    SurfaceRecord* GetFaceSurface(int32_t face, int32_t mip, const View& view) override;

private:
    SurfaceCache* cache_;
};

struct RendererSLLimits {
    EdgeTableLimits edges;
    SurfaceCacheLimits cache;
};

class RendererSL : public Renderer {
public:
    explicit RendererSL(RendererSLLimits limits = {});
    ~RendererSL() override;

    void Reset() override;
    void BeginFrame() override;
    void FormatStatistics(char* buffer, size_t size) override;
    void SetCamera(View* view) override;
    void BeginWorld(int32_t modelPass) override;
    int32_t AddFace(int32_t face, int32_t key, int32_t acceptMask) override;
    void DrawFaces() override;
    void SetViewport(const RenderViewport& viewport) override;
    void AttachDepthBuffer(uint16_t* buffer, int32_t pitchBytes) override;
    void AllocateDepthBuffer() override;
    void SetReducedQuality(int32_t flags) override;
    void SetMotionBlur(int32_t on) override;
    int32_t SetWarpBorder(int32_t on) override;
    void SetTranslucency(int32_t on) override { translucency_ = on; }
    void SetLineCopy(int32_t on) override { lineCopy_ = on; }
    void DrawPoint(const float* point, uint16_t colour) override;
    void DrawLine(const float* from, const float* to, uint16_t colour) override;
    void LoadSky() override;
    void EndWorld() override;
    void DrawModel(const Vector3* position, const uint16_t* angles, const AliasModel* model,
                   const ModelFrameInfo* frame, int32_t skin) override;

    // The sky faces of the current view into the edge table under keys 0..5.
    int32_t AddSkyBox();
    // Moves a (three floats) along a -> b into the view; 0 when the segment
    // lies wholly beyond one bound.
    int32_t ClipSegment(float* a, const float* b) const;

    // The span routines the faces are drawn with (tests record spans).
    void SetSpanTable(const SpanRoutine* table) { dispatch_.table = table; }
    // 8 rows of kWarpRowEntries: row 0 is the screen warp's, all feed spans.
    int32_t* WarpRows() { return warpRows_.get(); }
    SurfaceCache& Cache() { return cache_; }
    EdgeTable& Edges() { return edges_; }
    const SurfaceRecord& SkyRecord(int32_t k) const { return skyRecords_[k]; }
    int32_t SkySize() const { return skySize_; }
    const uint16_t* WarpBuffer() const { return warpBuffer_.get(); }
    const uint16_t* RealTarget() const { return static_cast<const uint16_t*>(realViewport_.target); }

private:
    void BuildDepthRows();
    void FillSkyRecords(const uint16_t* const faces[6], bool loaded);
    void LineCopy();
    void Warp();

    EdgeTable edges_;
    WorldSurfaceSource source_;
    SurfaceCache cache_;
    CacheFaceSource faceSource_;
    SurfaceCache* previousCache_ = nullptr; // given back when this one goes
    SpanDispatch dispatch_;
    std::unique_ptr<int32_t[]> warpRows_;

    int32_t halfHorizontal_ = 0;
    int32_t halfVertical_ = 0;
    int32_t verticalShift_ = 0;
    int32_t motionBlur_ = 0;
    int32_t warpBorderOn_ = 0;
    int32_t translucency_ = 1;
    int32_t lineCopy_ = 1;
    // The frame's faces are drawn: a target exists (and the warp buffer when
    // the border is on).
    bool drawable_ = false;

    std::unique_ptr<uint16_t[]> warpBuffer_;
    int32_t warpWidth_ = 0;
    int32_t warpHeight_ = 0;
    // The viewport the view asked for while the border has the frame drawn
    // into the warp buffer: where the warp pass puts the picture.
    RenderViewport realViewport_;

    int32_t skyFacePoints_ = 0;
    int32_t skyAllPoints_ = 0;
    int32_t depthRowOffsets_[kScanlineCapacity] = {};

    SurfaceRecord skyRecords_[6];
    int32_t skySize_ = 256;
    ProjectedVertex skyVertices_[4];
    ProjectedVertex* skyList_[4] = {};
};

// The software renderer of the run, made on first use (it owns large
// tables, so it is not built during static initialisation).
RendererSL* SoftwareRenderer();
