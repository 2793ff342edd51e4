// The level's first drawing, done once at its preparation: the driver does
// much of its work on the first use of a thing (a program for each
// combination of state and texel layout, the storage behind a texture, the
// vertex buffers and bins of the largest batch), and that work, with its
// page faults, would otherwise fall into the first frames that meet it.
#include <algorithm>

#include "os/ProcessHeap.h"
#include "render/View.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "world/WorldArrays.h"

namespace {

// The box around every vertex of the level; false when it has none.
bool LevelBounds(float mins[3], float maxs[3]) {
    if (gWorldVertexCount <= 0) return false;
    for (int c = 0; c < 3; ++c) mins[c] = maxs[c] = gWorldVertexes[0].p[c];
    for (int32_t i = 1; i < gWorldVertexCount; ++i)
        for (int c = 0; c < 3; ++c) {
            mins[c] = std::min(mins[c], gWorldVertexes[i].p[c]);
            maxs[c] = std::max(maxs[c], gWorldVertexes[i].p[c]);
        }
    return true;
}

} // namespace

void RendererGL::WarmUpLevel() {
    float mins[3], maxs[3];
    if (level.faceOrder.empty() || !LevelBounds(mins, maxs)) return;
    const GlScreenMapping mapping = Mapping();
    if (mapping.drawableWidth <= 0 || mapping.drawableHeight <= 0) return;
    // Out of any walk: a camera set before (a view since gone, when no
    // walk ended it) says nothing of the mip levels drawn here.
    mipView_ = nullptr;
    // Every face through the face passes, seen from above through a box
    // that holds the whole level, on the whole drawable: each texture is
    // bound and drawn in the state its faces get in a frame, in batches
    // as large as a frame's can be.
    gGl.glDisable(GL_SCISSOR_TEST);
    gGl.glViewport(0, 0, mapping.drawableWidth, mapping.drawableHeight);
    gGl.glMatrixMode(GL_PROJECTION);
    gGl.glLoadIdentity();
    gGl.glOrtho(mins[0] - 1.0, maxs[0] + 1.0, mins[1] - 1.0, maxs[1] + 1.0, -(maxs[2] + 1.0), -(mins[2] - 1.0));
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glLoadIdentity();
    // The opaque faces, then the others in the see-through state, as a
    // frame's two rounds of the walk hand them over; the second round at
    // every mip level a keyed face may be drawn from.
    const int32_t faces = std::min<int32_t>(int32_t(level.faceOrder.size()), kGlMaxFaces);
    const int32_t savedSkyPass = skyPass;
    for (int32_t round = -1; round <= kSmallestLevelOfDetail; ++round) {
        skyPass = round < 0 ? 0 : 1;
        warmUpMipLevel_ = std::max(round, 0);
        // The passes end by popping the camera's matrix.
        gGl.glPushMatrix();
        ClearFaceMarks();
        for (int32_t face = 0; face < faces; ++face) AddFace(face, 0, round < 0 ? 1 : 2);
        DrawFaces();
    }
    warmUpMipLevel_ = 0;
    skyPass = savedSkyPass;
    gGl.glFinish();
    // The heap the driver took its buffers from, with room for a busier
    // frame's, is faulted in once here, and so are the buffers of the code
    // it generates, which it would otherwise fill a page at a time as later
    // frames meet new state.
    os::KeepHeapResident();
    os::KeepCodeBuffersResident();

    // Back to the state the context was set up with; the next frames clear
    // what was drawn.
    RequestFullClear();
    ClearFaceMarks();
    textures.UnbindTexture(GL_TEXTURE_2D);
    SetTextureGeneration(false);
    gGl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gGl.glDisable(GL_BLEND);
    gGl.glBlendFunc(GL_ONE, GL_ZERO);
    gGl.glEnable(GL_DITHER);
    gGl.glDepthFunc(GL_LESS);
    gGl.glDepthRange(0.0, 1.0);
    gGl.glDepthMask(GL_TRUE);
    gGl.glDisable(GL_ALPHA_TEST);
    gGl.glMatrixMode(GL_PROJECTION);
    gGl.glLoadIdentity();
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glLoadIdentity();
}
