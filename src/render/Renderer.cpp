/*
 * Keeps the base renderer's shared state in globals: the last viewport, the camera, the depth
 * buffer with its pitch and size, and the level's sky name. A depth buffer is either attached by
 * the caller or allocated here. gDepthBufferOwned marks the allocated one, so only that one is
 * ever deleted. The sky cube corners are filled by a static object at start-up.
 */
#include "render/Renderer.h"

#include <cstdio>

#include "world/EntityDef.h"

RenderViewport gRenderViewport;
View* gRenderCamera = nullptr;
uint16_t* gRenderDepthBuffer = nullptr;
int32_t gRenderDepthPitch = 0;
int32_t gRenderDepthSize = 0;
uint16_t* gDepthBufferOwned = nullptr;
char gSkyName[kSkyNameSize] = "";
int32_t gSkyLoaded = 0;
int32_t gSkyVisible = 0;

namespace {

struct SkyCubeCorners {
    SkyCubeCorners() {
        for (int i = 0; i < 8; ++i)
            gSkyCubeCorners[i].Set(i & 1 ? -128.0f : 128.0f, i & 2 ? -128.0f : 128.0f, i & 4 ? -128.0f : 128.0f);
    }
};

} // namespace

Vector3 gSkyCubeCorners[8];
// Defined after gSkyCubeCorners, so within this unit its constructor runs after the array is
// constructed and the filled corners stay.
static SkyCubeCorners sFillSkyCubeCorners;

Renderer::~Renderer() {
    // The owned buffer belongs to the base unit; freeing it here cannot call
    // through the interface (the derived part is gone).
    if (gRenderDepthBuffer == gDepthBufferOwned) {
        gRenderDepthBuffer = nullptr;
        gRenderDepthPitch = 0;
        gRenderDepthSize = 0;
    }
    delete[] gDepthBufferOwned;
    gDepthBufferOwned = nullptr;
}

void Renderer::FormatStatistics(char* buffer, size_t size) { std::snprintf(buffer, size, "No statistic\n"); }

void Renderer::SetCamera(View* view) { gRenderCamera = view; }

void Renderer::SetViewport(const RenderViewport& viewport) { gRenderViewport = viewport; }

void Renderer::AttachDepthBuffer(uint16_t* buffer, int32_t pitchBytes) {
    // The owned buffer is freed first, and the attached one is never deleted here; its size stays
    // 0.
    FreeDepthBuffer();
    gRenderDepthBuffer = buffer;
    gRenderDepthPitch = pitchBytes;
}

void Renderer::AllocateDepthBuffer() {
    int64_t n = int64_t(gRenderViewport.viewWidth) * gRenderViewport.viewHeight;
    if (n < 0) n = 0;
    // Reallocates only when the pixel count changed or nothing is owned; e.g. a 320x200 view gives
    // 64000 entries, and a zero-area view still gets one entry so the pointer is not null.
    if (n != gRenderDepthSize || !gDepthBufferOwned) {
        FreeDepthBuffer();
        gDepthBufferOwned = new uint16_t[size_t(n ? n : 1)];
        gRenderDepthBuffer = gDepthBufferOwned;
        gRenderDepthSize = int32_t(n);
    } else {
        gRenderDepthBuffer = gDepthBufferOwned;
    }
    gRenderDepthPitch = 2 * gRenderViewport.viewWidth;
}

uint16_t* Renderer::GetDepthBuffer(int32_t* pitchOut) {
    if (!gRenderDepthBuffer) return nullptr;
    *pitchOut = gRenderDepthPitch;
    return gRenderDepthBuffer;
}

void* Renderer::GetTarget(int32_t* width, int32_t* height, int32_t* pitch) {
    if (!gRenderViewport.target) return nullptr;
    *width = gRenderViewport.viewWidth;
    *height = gRenderViewport.viewHeight;
    *pitch = gRenderViewport.pitch;
    return gRenderViewport.target;
}

void Renderer::FreeDepthBuffer() {
    delete[] gDepthBufferOwned;
    gDepthBufferOwned = nullptr;
    gRenderDepthBuffer = nullptr;
    gRenderDepthPitch = 0;
    gRenderDepthSize = 0;
}

void Renderer::LoadSky() {
    // The name is emptied first, so a level without a worldspawn entity is left with an empty sky
    // name; gSkyLoaded 0 marks the sky as not loaded yet.
    gSkyName[0] = 0;
    EntityDef* world = FindEntityDef("worldspawn", nullptr);
    if (world) world->GetString("sky", gSkyName, kSkyNameSize);
    gSkyLoaded = 0;
}
