// The interface both renderers implement, in its fixed virtual order, with the
// base behaviour they share: the viewport values, an optional 16-bit depth
// buffer, the statistics text and the sky name of the level.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Vector3.h"
#include "render/RenderViewport.h"

class AliasModel;
class View;
struct ModelFrameInfo;

// A frame read back by Present for a screen shot: width x height pixels,
// rows bottom-up in R, G, B, A. `taken` is set once the renderer has tried;
// rgba is empty when the read failed.
struct FrameReadback {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    bool taken = false;
};

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer();
    virtual void Reset() {}
    // A place kept in the order; nothing calls it and no renderer fills it.
    virtual void Unused2() {}
    virtual void BeginFrame() {}
    // Writes at most size bytes, always terminated.
    virtual void FormatStatistics(char* buffer, size_t size);
    virtual void SetCamera(View* view);
    virtual void BeginWorld(int32_t /*modelPass*/) {}
    virtual void SetSkyEnabled(int32_t /*on*/) {}
    virtual int32_t AddFace(int32_t face, int32_t key, int32_t acceptMask) = 0;
    virtual void DrawFaces() = 0;
    virtual void SetViewport(const RenderViewport& viewport);
    virtual void AttachDepthBuffer(uint16_t* buffer, int32_t pitchBytes);
    virtual void AllocateDepthBuffer();
    virtual uint16_t* GetDepthBuffer(int32_t* pitchOut);
    virtual void* GetTarget(int32_t* width, int32_t* height, int32_t* pitch);
    virtual void FreeDepthBuffer();
    virtual void SetReducedQuality(int32_t /*flags*/) {}
    virtual void SetMotionBlur(int32_t /*on*/) {}
    virtual int32_t SetWarpBorder(int32_t /*on*/) { return 0; }
    virtual void SetTranslucency(int32_t /*on*/) {}
    virtual void SetLineCopy(int32_t /*on*/) {}
    virtual void DrawPoint(const float* point, uint16_t colour) = 0;
    virtual void DrawLine(const float* from, const float* to, uint16_t colour) = 0;
    virtual void LoadSky();
    virtual void EndWorld() {}
    virtual void DrawModel(const Vector3* /*position*/, const uint16_t* /*angles*/, const AliasModel* /*model*/,
                           const ModelFrameInfo* /*frame*/, int32_t /*skin*/) {}
    virtual void Begin2D() {}
    virtual void End2D() {}
    virtual void BeginScene() {}
    // Shows the frame; with a read-back asked for, reads the frame into it
    // first (the back buffer is undefined after the swap).
    virtual void Present(FrameReadback* /*readback*/) {}

    // A value of each renderer that Alt+Insert, Alt+Delete, Alt+Home and
    // Alt+End step; nothing reads it.
    float GetAdjustableValue() const { return adjustableValue_; }
    void AdjustValue(float delta) { adjustableValue_ += delta; }

    // A renderer that draws its colour-keyed and see-through faces after
    // the opaque ones, with the sky between them: the walk hands it the
    // visible faces twice, the opaque ones (accept mask 1) with the sky
    // off, then the others (mask 2) with it on.
    bool DrawsSeeThroughApart() const { return seeThroughApart_; }

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

protected:
    bool seeThroughApart_ = false;

private:
    float adjustableValue_ = 0.0f;
};

constexpr int kSkyNameSize = 100; // at most 99 characters

// Where the renderer draws, as its SetViewport last took it.
extern RenderViewport gRenderViewport;
extern View* gRenderCamera;
extern uint16_t* gRenderDepthBuffer;
extern int32_t gRenderDepthPitch;
extern int32_t gRenderDepthSize;
extern uint16_t* gDepthBufferOwned;
extern char gSkyName[kSkyNameSize];
extern int32_t gSkyLoaded;
// Set by either renderer when its walk meets a sky face; cleared when a
// frame's camera is set.
extern int32_t gSkyVisible;
// Corner i has x = -128 when bit 0 of i is set, else +128; y from bit 1,
// z from bit 2.
extern Vector3 gSkyCubeCorners[8];
