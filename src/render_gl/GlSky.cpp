// The level's sky texture and the box drawn with it around the camera:
// its frames 0 to 5 are the six faces.
#include "render/Renderer.h"
#include "render/TextureLookups.h"
#include "render_gl/GlErrors.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "world/KelFile.h"

namespace {

// Faces lie this far from the camera; their edges reach a little further,
// so neighbouring faces overlap.
constexpr float kNear = 2333.0f;
constexpr float kFar = 2373.0f;

struct SkyCorner {
    float s, t, x, y, z;
};
struct SkyQuad {
    int32_t frame;
    SkyCorner corners[4];
};

constexpr SkyQuad kSkyQuads[6] = {
        {4,
         {{0, 0, kFar, -kFar, kNear},
          {0, 1, -kFar, -kFar, kNear},
          {1, 1, -kFar, kFar, kNear},
          {1, 0, kFar, kFar, kNear}}},
        {5,
         {{1, 0, kFar, -kFar, -kNear},
          {0, 0, kFar, kFar, -kNear},
          {0, 1, -kFar, kFar, -kNear},
          {1, 1, -kFar, -kFar, -kNear}}},
        {0,
         {{0, 0, -kFar, kNear, kFar},
          {0, 1, -kFar, kNear, -kFar},
          {1, 1, kFar, kNear, -kFar},
          {1, 0, kFar, kNear, kFar}}},
        {2,
         {{1, 0, -kFar, -kNear, kFar},
          {0, 0, kFar, -kNear, kFar},
          {0, 1, kFar, -kNear, -kFar},
          {1, 1, -kFar, -kNear, -kFar}}},
        {3,
         {{0, 1, kNear, kFar, -kFar},
          {1, 1, kNear, -kFar, -kFar},
          {1, 0, kNear, -kFar, kFar},
          {0, 0, kNear, kFar, kFar}}},
        {1,
         {{1, 1, -kNear, kFar, -kFar},
          {1, 0, -kNear, kFar, kFar},
          {0, 0, -kNear, -kFar, kFar},
          {0, 1, -kNear, -kFar, -kFar}}},
};

} // namespace

void RendererGL::LoadSky() {
    Renderer::LoadSky();
    const int32_t texture = FindTextureByName(gSkyName);
    level.skyTexture = texture >= 0 && uint32_t(texture) < gKelHeader.textureCount ? texture : -1;
}

void RendererGL::BindSkyFace(int32_t face) {
    // Only frames made for the sky are bound: one of fewer frames shows its
    // last one on the other faces, one without frames shows none.
    const int32_t sky = level.skyTexture;
    if (sky < 0 || size_t(sky) >= level.textures.size()) return;
    const GlLevelTexture& t = level.textures[size_t(sky)];
    if (t.kind != GLTEX_FRAMES || t.frames <= 0 || t.firstSlot < 0) return;
    textures.BindLevelTexture(t.firstSlot + (face < t.frames ? face : t.frames - 1));
}

int RendererGL::DrawGlSkyBox() {
    if (!gSkyVisible || level.skyTexture < 0) return 0;
    gGl.glEnable(GL_TEXTURE_2D);
    gGl.glDepthFunc(options.reversedDepth ? GL_GEQUAL : GL_LEQUAL);
    gGl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gGl.glDisable(GL_BLEND);
    gGl.glDepthMask(GL_FALSE);
    SetTextureGeneration(false);
    for (const SkyQuad& quad : kSkyQuads) {
        BindSkyFace(quad.frame);
        gGl.glBegin(GL_QUADS);
        for (const SkyCorner& c : quad.corners) {
            gGl.glTexCoord2f(c.s, c.t);
            gGl.glVertex3f(c.x, c.y, c.z);
        }
        gGl.glEnd();
    }
    ReportGlError(2);
    textures.UnbindTexture(GL_TEXTURE_2D);
    gGl.glDisable(GL_TEXTURE_2D);
    return 1;
}
