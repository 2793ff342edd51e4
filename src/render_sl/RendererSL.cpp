/*
 * Implements the software renderer, whose constructor installs its own cache as gSurfaceCache
 * until it is destroyed. In each frame, BeginFrame refreshes the warp rows and the point counts.
 * SetViewport fixes the target, or the bordered warp buffer, and the row offsets. BeginWorld
 * chooses the span routines and opens the edge table. AddFace feeds faces through CacheFaceSource
 * into that table, and DrawFaces scan-converts them. The drawable_ flag set by SetViewport gates
 * all face work.
 */
#include "render_sl/RendererSL.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/DebugSink.h"
#include "os/Clock.h"
#include "os/ProgramCode.h"
#include "render/View.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceCacheInstance.h"

int32_t CacheFaceSource::FilterFace(int32_t face, int32_t mip, int32_t acceptMask, int32_t* skyVisible) {
    return cache_->FilterFace(face, mip, acceptMask, skyVisible);
}

SurfaceRecord* CacheFaceSource::GetFaceSurface(int32_t face, int32_t mip, const View&) {
    // The cache's source takes the gradients from the frame's camera, which
    // is the view the edge table projects with.
    return cache_->GetFaceSurface(face, mip);
}

RendererSL::RendererSL(RendererSLLimits limits)
    : edges_(limits.edges),
      cache_(&source_, limits.cache),
      faceSource_(&cache_),
      warpRows_(new int32_t[size_t(kWarpRowCount) * kWarpRowEntries]()) {
    for (int i = 0; i < 4; ++i) skyList_[i] = &skyVertices_[i];
    // The span routines and builders of surfaces first seen mid-walk must
    // not fault their code in during a frame.
    os::PrefaultProgramCode();
    cache_.Reset();
    // The previous global cache is kept so the destructor can restore it.
    previousCache_ = gSurfaceCache;
    gSurfaceCache = &cache_;
    dispatch_.warpRows = warpRows_.get();
    const uint16_t* none[6] = {};
    FillSkyRecords(none, false);
    Reset();
}

RendererSL::~RendererSL() {
    // The old cache is given back only if this cache is still the global one, so a cache installed
    // later is left alone.
    if (gSurfaceCache == &cache_) gSurfaceCache = previousCache_;
}

void RendererSL::Reset() {
    warpBorderOn_ = 0;
    warpBuffer_.reset();
    warpWidth_ = 0;
    warpHeight_ = 0;
    edges_.Begin(0);
}

void RendererSL::BeginFrame() {
    edges_.ResetPointCounts();
    skyFacePoints_ = 0;
    skyAllPoints_ = 0;
    // The warp rows follow the program clock in 64 ms steps.
    const int64_t p = int64_t(os::Clock::MillisSinceStart() >> 6);
    int32_t* w = warpRows_.get();
    // Row 0 is a sine over 256 entries, shifted by p. Its amplitude swings with sin(p/30) between
    // -0.5 and 1.5 times 524288.
    const double amplitude = (std::sin(double(p) / 30.0) + 0.5) * 524288.0;
    for (int32_t k = 0; k < 256; ++k) {
        w[k] = int32_t(std::sin(double(k + p) * 0.0490859375) * amplitude);
    }
    // Each of rows 1 to 3 samples the row above at twice the rate and half the height. For
    // example, row 1 entry 200 is row 0 entry (400 & 255) = 144, halved.
    for (int32_t r = 1; r < 4; ++r) {
        int32_t* row = w + r * kWarpRowEntries;
        const int32_t* above = row - kWarpRowEntries;
        for (int32_t k = 0; k < 256; ++k) row[k] = above[(2 * k) & 255] >> 1;
    }
    // Rows 4 to 7 are suffix sums: row 4+m adds rows m to 3, so row 4 sums all four rows and row 7
    // equals row 3. Warp style 2 reads these rows by mip, and style 1 reads rows 0 to 3.
    for (int32_t m = 0; m < 4; ++m) {
        int32_t* row = w + (4 + m) * kWarpRowEntries;
        for (int32_t j = 0; j < kWarpRowEntries; ++j) {
            int32_t sum = 0;
            for (int32_t r = m; r < 4; ++r) sum += w[r * kWarpRowEntries + j];
            row[j] = sum;
        }
    }
    // With motion blur, the depth buffer is zeroed each frame over the viewport's rows. The pitch
    // is in bytes, so it is halved for 16-bit entries.
    if (motionBlur_ && gRenderDepthBuffer && gRenderDepthPitch > 0) {
        const int64_t rows = std::max(gRenderViewport.viewHeight, 0);
        std::fill(gRenderDepthBuffer, gRenderDepthBuffer + rows * (gRenderDepthPitch / 2), uint16_t{0});
    }
}

void RendererSL::FormatStatistics(char* buffer, size_t size) {
    std::snprintf(buffer, size, "RendereSL points: %d allPoints: %d\n", edges_.FacePoints() + skyFacePoints_,
                  edges_.AllPoints() + skyAllPoints_);
}

void RendererSL::SetCamera(View* view) {
    Renderer::SetCamera(view);
    // gSkyVisible is cleared for each camera, so the face filters that AddFace calls report sky
    // only for this view.
    gSkyVisible = 0;
}

void RendererSL::BeginWorld(int32_t modelPass) {
    SpanRowOptions options;
    options.translucency = translucency_ != 0;
    options.modelPass = modelPass != 0;
    options.motionBlur = motionBlur_ != 0;
    options.pixel555 = gRendererPixel555 != 0;
    options.halfHorizontal = halfHorizontal_ != 0;
    BuildSpanRowMap(options, dispatch_.rowMap);
    // Half vertical quality halves the rows, which are capped at kScanlineCapacity; half
    // horizontal quality halves the columns. A frame that cannot be drawn opens the edge table
    // with no rows.
    const int32_t rows = std::clamp(gRenderViewport.viewHeight >> verticalShift_, 0, kScanlineCapacity);
    dispatch_.columns = std::max(gRenderViewport.viewWidth >> halfHorizontal_, 0);
    edges_.Begin(drawable_ ? rows : 0);
    if (modelPass == 0 && drawable_) AddSkyBox();
}

int32_t RendererSL::AddFace(int32_t face, int32_t key, int32_t acceptMask) {
    if (!drawable_ || !gRenderCamera) return 0;
    edges_.AddFaceEdges(*gRenderCamera, &faceSource_, face, key, acceptMask, &gSkyVisible);
    return 1;
}

void RendererSL::DrawFaces() {
    if (!drawable_) return;
    DrawEdgeTable(edges_, dispatch_);
}

void RendererSL::SetViewport(const RenderViewport& viewport) {
    RenderViewport drawn = viewport;
    // Sizes beyond the row tables are cut to them: nothing is drawn below.
    drawn.viewWidth = std::clamp(drawn.viewWidth, 0, 1 << 15);
    drawn.viewHeight = std::clamp(drawn.viewHeight, 0, 1 << 15);
    drawable_ = drawn.target != nullptr;
    // With the border on, the frame is drawn into a buffer kWarpBorder larger on every side. For
    // example, a 320x200 view gives a 352x232 buffer, and the requested viewport stays in
    // realViewport_ for the warp pass.
    if (warpBorderOn_) {
        const int32_t w = drawn.viewWidth + 2 * kWarpBorder;
        const int32_t h = drawn.viewHeight + 2 * kWarpBorder;
        if (w != warpWidth_ || h != warpHeight_ || !warpBuffer_) {
            // A new buffer starts black: motion blur blends with what it holds.
            warpBuffer_.reset(new (std::nothrow) uint16_t[size_t(w) * size_t(h)]());
            // A failed allocation leaves both sizes at 0, so the next call tries again.
            warpWidth_ = warpBuffer_ ? w : 0;
            warpHeight_ = warpBuffer_ ? h : 0;
        }
        realViewport_ = drawn;
        // The projection already holds the border: without the buffer the
        // frame's faces are skipped rather than drawn into the smaller target.
        drawable_ = drawable_ && warpBuffer_ != nullptr;
        drawn.viewWidth = w;
        drawn.viewHeight = h;
        drawn.target = warpBuffer_.get();
        drawn.pitch = 2 * w;
    }
    // Row offsets are shifted by verticalShift_, so with half vertical quality each edge-table row
    // lands on every second target row.
    verticalShift_ = halfVertical_ ? 1 : 0;
    Renderer::SetViewport(drawn);
    const int32_t rows = std::min(drawn.viewHeight, kScanlineCapacity);
    for (int32_t y = 0; y < rows; ++y) {
        gScanlineOffsets[y] = int32_t((int64_t(y) * drawn.pitch / 2) << verticalShift_);
    }
    gSpanTarget = static_cast<uint16_t*>(drawn.target);
}

void RendererSL::BuildDepthRows() {
    const int32_t rows = std::clamp(gRenderViewport.viewHeight, 0, kScanlineCapacity);
    for (int32_t y = 0; y < rows; ++y) depthRowOffsets_[y] = int32_t(int64_t(y) * gRenderDepthPitch / 2);
}

void RendererSL::AttachDepthBuffer(uint16_t* buffer, int32_t pitchBytes) {
    Renderer::AttachDepthBuffer(buffer, pitchBytes);
    BuildDepthRows();
}

void RendererSL::AllocateDepthBuffer() {
    Renderer::AllocateDepthBuffer();
    BuildDepthRows();
}

namespace {
const char* YesNo(int32_t on) { return on ? "YES" : "NO"; }
} // namespace

void RendererSL::SetReducedQuality(int32_t flags) {
    const int32_t horizontal = flags & 1, vertical = flags & 2;
    // Bit 0 asks for half horizontal and bit 1 for half vertical quality, kept as masked (1 or 2).
    // They take effect at the next SetViewport and BeginWorld, and nothing is printed when they
    // are unchanged.
    if (horizontal == halfHorizontal_ && vertical == halfVertical_) return;
    halfHorizontal_ = horizontal;
    halfVertical_ = vertical;
    gDebugSink.Print("Reduced quality: horz - %s vert - %s", YesNo(horizontal), YesNo(vertical));
}

void RendererSL::SetMotionBlur(int32_t on) {
    if (on == motionBlur_) return;
    motionBlur_ = on;
    gDebugSink.Print("Motion blur: %s", YesNo(on));
}

int32_t RendererSL::SetWarpBorder(int32_t on) {
    // This only records the flag: the buffer is made at the next SetViewport. The return value is
    // the border width in pixels, or 0 when the border is off.
    warpBorderOn_ = on;
    return on ? kWarpBorder : 0;
}

RendererSL* SoftwareRenderer() {
    static RendererSL* instance = new RendererSL(); // lives for the run
    return instance;
}
