// The surface cache's view of the loaded level: faces from the world
// arrays, textures from the texture pages, the level's light data. The
// gradients come from the frame's camera (gRenderCamera); without one they
// are left at zero.
#pragma once
#include "render_sl/SurfaceCache.h"

class WorldSurfaceSource : public SurfaceCacheSource {
public:
    bool GetFace(int32_t face, SurfaceFaceInput* out) override;
    bool GetTextureView(TextureView* view, int32_t texture, int32_t mip, int32_t frame) override;
    const uint8_t* LightData(int32_t* size) override;
    void ComputeSurfaceGradients(SurfaceRecord* record, int32_t face, int32_t texinfo, int32_t mip, float originS,
                                 float originT) override;
    bool Pixel555() override;
    void TexturePageBytes(int32_t* loaded, int32_t* ever) override;
};
