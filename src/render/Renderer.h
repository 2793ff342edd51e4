// The interface both renderers implement, in its fixed slot order, with the
// base behaviour they share: the viewport values, an optional 16-bit depth
// buffer, the statistics text and the sky name of the level.
#pragma once
#include <cstdint>

#include "core/Vector3.h"

class AliasModel;
class View;
struct ModelFrameInfo;

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer();                                                        // 0
    virtual void Reset() {}                                                     // 1
    virtual void Unused2() {}                                                   // 2
    virtual void BeginFrame() {}                                                // 3
    virtual void FormatStatistics(char* buffer);                                // 4
    virtual void SetCamera(View* view);                                         // 5
    virtual void BeginWorld(int32_t /*modelPass*/) {}                           // 6
    virtual void SetSkyEnabled(int32_t /*on*/) {}                               // 7
    virtual int32_t AddFace(int32_t face, int32_t key, int32_t acceptMask) = 0; // 8
    virtual void DrawFaces() = 0;                                               // 9
    virtual void SetViewport(int32_t screenWidth, int32_t screenHeight, int32_t viewX, int32_t viewY, int32_t viewWidth,
                             int32_t viewHeight, void* target, int32_t pitch);      // 10
    virtual void AttachDepthBuffer(uint16_t* buffer, int32_t pitchBytes);           // 11
    virtual void AllocateDepthBuffer();                                             // 12
    virtual uint16_t* GetDepthBuffer(int32_t* pitchOut);                            // 13
    virtual void* GetTarget(int32_t* width, int32_t* height, int32_t* pitch);       // 14
    virtual void FreeDepthBuffer();                                                 // 15
    virtual void SetReducedQuality(int32_t /*flags*/) {}                            // 16
    virtual void SetMotionBlur(int32_t /*on*/) {}                                   // 17
    virtual int32_t SetWarpBorder(int32_t /*on*/) { return 0; }                     // 18
    virtual void SetTranslucency(int32_t /*on*/) {}                                 // 19
    virtual void SetLineCopy(int32_t /*on*/) {}                                     // 20
    virtual void DrawPoint(const float* point, uint16_t colour) = 0;                // 21
    virtual void DrawLine(const float* from, const float* to, uint16_t colour) = 0; // 22
    virtual void LoadSky();                                                         // 23
    virtual void EndWorld() {}                                                      // 24
    virtual void DrawModel(const Vector3* /*position*/, const uint16_t* /*angles*/, const AliasModel* /*model*/,
                           const ModelFrameInfo* /*frame*/, int32_t /*skin*/) {} // 25
    virtual void Begin2D() {}                                                    // 26
    virtual void End2D() {}                                                      // 27
    virtual void BeginScene() {}                                                 // 28
    virtual void Present() {}                                                    // 29

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
};

// Screen width, screen height, view x, view y, view width, view height,
// target and pitch in bytes, in the order SetViewport receives them.
struct RenderViewport {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t viewX = 0;
    int32_t viewY = 0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    void* target = nullptr;
    int32_t pitch = 0;
};

constexpr int kSkyNameSize = 100; // at most 99 characters

// The current renderer; the software renderer installs itself at start-up.
extern Renderer* gRenderer;
extern RenderViewport gRenderViewport;
extern View* gRenderCamera;
extern uint16_t* gRenderDepthBuffer;
extern int32_t gRenderDepthPitch;
extern int32_t gRenderDepthSize;
extern uint16_t* gDepthBufferOwned;
extern char gSkyName[kSkyNameSize];
extern int32_t gSkyLoaded;
// Corner i has x = -128 when bit 0 of i is set, else +128; y from bit 1,
// z from bit 2.
extern Vector3 gSkyCubeCorners[8];
