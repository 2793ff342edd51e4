/*
 * Answers the surface cache's questions from the global world arrays, the texture pages and the
 * frame's camera. It turns the globals' int and count conventions into the bool and size results
 * the cache interface uses.
 */
#include "render_sl/WorldSurfaceSource.h"

#include <cstring>

#include "render/Renderer.h"
#include "render/View.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceGradients.h"
#include "render_sl/TexturePages.h"
#include "world/WorldArrays.h"

bool WorldSurfaceSource::GetFace(int32_t face, SurfaceFaceInput* out) {
    if (face < 0 || face >= gWorldFaceCount) return false;
    const BspFace& f = gWorldFaces[face];
    // A texinfo index at or past the texture count rejects the face before any output is written.
    if (int32_t(f.texInfo) >= gWorldTextureCount) return false;
    std::memcpy(out->styles, f.styles, sizeof out->styles);
    out->lightOffset = f.lightOffset;
    const FaceExtents& e = gFaceExtents[face];
    for (int i = 0; i < 2; ++i) {
        out->textureMins[i] = e.textureMins[i];
        out->extents[i] = e.extents[i];
    }
    out->texinfo = f.texInfo;
    out->texture = gWorldTextures[f.texInfo].textureIndex;
    return true;
}

bool WorldSurfaceSource::GetTextureView(TextureView* view, int32_t texture, int32_t mip, int32_t frame) {
    return ::GetTextureView(view, texture, mip, frame) != 0;
}

// A negative light data size is reported as zero; the pointer is returned as it is.
const uint8_t* WorldSurfaceSource::LightData(int32_t* size) {
    *size = gWorldLightDataSize > 0 ? gWorldLightDataSize : 0;
    return gWorldLightData;
}

void WorldSurfaceSource::ComputeSurfaceGradients(SurfaceRecord* record, int32_t face, int32_t texinfo, int32_t mip,
                                                 float originS, float originT) {
    if (gRenderCamera) {
        ::ComputeSurfaceGradients(*gRenderCamera, record, face, texinfo, mip, originS, originT);
        return;
    }
    // Only rows 0 to 2 are cleared; the fourth row is left alone.
    for (int i = 0; i < 3; ++i) record->gradients[i].Set(0.0f, 0.0f, 0.0f);
}

bool WorldSurfaceSource::Pixel555() { return gColorMode555 != 0; }

// ever saturates at INT32_MAX rather than wrapping; loaded is cast directly.
void WorldSurfaceSource::TexturePageBytes(int32_t* loaded, int32_t* ever) {
    *loaded = int32_t(gKelLoadedBytes);
    *ever = gKelBytesEver > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(gKelBytesEver);
}
