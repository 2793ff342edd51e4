// The frame set-up of the OpenGL renderer: clear, viewport, projection and
// camera; the start of the world pass with the face marks; the 2-D bracket.
#include <cmath>
#include <cstring>

#include "render/Renderer.h"
#include "render/View.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "world/KelFile.h"
#include "world/WorldArrays.h"

namespace {

float Degrees(uint16_t angle) { return float(angle) * 360.0f / 65536.0f; }

// The flags byte of the level texture a face shows; 0 (opaque) when the
// face's records do not lead to one.
uint8_t FaceTextureFlags(int32_t face) {
    const int32_t texInfo = gWorldFaces[face].texInfo;
    if (texInfo >= gWorldTextureCount || !gKelTextures) return 0;
    const int32_t texture = gWorldTextures[texInfo].textureIndex;
    if (texture < 0 || uint32_t(texture) >= gKelHeader.textureCount) return 0;
    return gKelTextures[texture].flags;
}

} // namespace

void RendererGL::SetCamera(View* view) {
    Renderer::SetCamera(view);
    mipView_ = view;
    if (!view || !MakeCurrent()) return;
    const GlScreenMapping mapping = Mapping();
    const RenderViewport& vp = gRenderViewport;
    // Bars that moved are cleared with everything else.
    if (mapping.gameWidth != clearedMapping_.gameWidth || mapping.gameHeight != clearedMapping_.gameHeight ||
        mapping.drawableWidth != clearedMapping_.drawableWidth ||
        mapping.drawableHeight != clearedMapping_.drawableHeight)
        RequestFullClear();
    const GlRect r = mapping.Map(vp.viewX, vp.viewY, vp.viewWidth, vp.viewHeight);
    const bool fullClear = fullClearFrames_ > 0;
    if (fullClear) {
        --fullClearFrames_;
        clearedMapping_ = mapping;
        // The bars and what lies around the view black.
        gGl.glDisable(GL_SCISSOR_TEST);
        gGl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gGl.glClear(GL_COLOR_BUFFER_BIT);
    }
    SetScissor(r);
    gGl.glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    gGl.glClearDepth(options.reversedDepth ? 0.0 : 1.0);
    // The light passes leave depth writes off.
    gGl.glDepthMask(GL_TRUE);
    // Where no face and no sky is drawn, the view keeps what it showed.
    gGl.glClear(fullClear ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    gGl.glViewport(r.x, r.y, r.width, r.height);

    gGl.glMatrixMode(GL_PROJECTION);
    gGl.glLoadIdentity();
    if (vp.viewWidth > 0 && vp.viewHeight > 0 && view->zoom != 0.0f) {
        const double w = vp.viewWidth, h = vp.viewHeight, z = view->zoom;
        const double top = 4.0 * h * std::tan(0.785398) / (w * z);
        const double right = top * w / h;
        gGl.glFrustum(-right, right, -top, top, 4.0, 4096.0);
    }
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glLoadIdentity();
    // World z up to the eye's axes.
    gGl.glRotatef(180.0f, 0, 0, 1);
    gGl.glRotatef(90.0f, 1, 0, 0);
    gGl.glRotatef(180.0f, 0, 0, 1);
    // Roll, pitch, yaw (angles are pitch, roll, yaw): the software view's
    // order, which rolls about the pitched line of sight. Pitch first would
    // roll about the level one and turn the line of sight with the roll.
    gGl.glRotatef(Degrees(view->angles[1]), 0, 1, 0);
    gGl.glRotatef(Degrees(view->angles[0]), 1, 0, 0);
    gGl.glRotatef(Degrees(view->angles[2]), 0, 0, 1);
    gSkyVisible = 0;
}

void RendererGL::SetSkyEnabled(int32_t on) {
    // The walk turns it on between the opaque faces, which mark whether a
    // sky face is in view, and the see-through ones.
    skyPass = on;
    if (on && options.canDrawSky && MakeCurrent()) DrawGlSkyBox();
}

void RendererGL::BeginWorld(int32_t /*modelPass*/) {
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glPushMatrix();
    if (gRenderCamera)
        gGl.glTranslatef(-gRenderCamera->position.x, -gRenderCamera->position.y, -gRenderCamera->position.z);
    ClearFaceMarks();
}

void RendererGL::ClearFaceMarks() {
    drawCount = 0;
    std::memset(markedFaces, 0, sizeof markedFaces);
    seeThroughCount = 0;
    std::memset(listedSeeThrough, 0, sizeof listedSeeThrough);
}

void RendererGL::EndWorld() { mipView_ = nullptr; }

int32_t RendererGL::AddFace(int32_t face, int32_t /*key*/, int32_t acceptMask) {
    if (face < 0 || face >= gWorldFaceCount || face >= kGlMaxFaces) return 0;
    const bool opaque = (FaceTextureFlags(face) & 3) == 0;
    if (!(acceptMask & (opaque ? 1 : 2))) return 0;
    if (!opaque && DrawnHalfAndHalf(face)) {
        // Drawn over what lies behind them, so in the walk's order.
        uint32_t& word = listedSeeThrough[face >> 5];
        const uint32_t bit = 1u << (face & 31);
        if (!(word & bit)) {
            word |= bit;
            seeThroughFaces[seeThroughCount++] = face;
        }
        return 1;
    }
    const int32_t position = faceSortPos[face];
    if (position < 0 || position >= kGlMaxFaces) return 0;
    markedFaces[position >> 5] |= 1u << (position & 31);
    return 1;
}

void RendererGL::DrawPoint(const float* point, uint16_t /*colour*/) {
    gGl.glBegin(GL_POINTS);
    gGl.glVertex3f(point[0], point[1], point[2]);
    gGl.glEnd();
}

void RendererGL::DrawLine(const float* from, const float* to, uint16_t /*colour*/) {
    gGl.glBegin(GL_LINE_LOOP);
    gGl.glVertex3f(from[0], from[1], from[2]);
    gGl.glVertex3f(to[0], to[1], to[2]);
    gGl.glEnd();
}

void RendererGL::Begin2D() {
    if (!MakeCurrent()) return;
    const int32_t w = gRenderViewport.screenWidth, h = gRenderViewport.screenHeight;
    const GlRect s = Mapping().Screen();
    gGl.glMatrixMode(GL_PROJECTION);
    gGl.glLoadIdentity();
    SetScissor(s);
    gGl.glViewport(s.x, s.y, s.width, s.height);
    gGl.glOrtho(0, w, h, 0, -99999.0, 99999.0);
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glLoadIdentity();
    gGl.glDisable(GL_DEPTH_TEST);
    gGl.glDisable(GL_CULL_FACE);
    // Else the quads would get generated texture coordinates.
    SetTextureGeneration(false);
    gGl.glEnable(GL_TEXTURE_2D);
    gGl.glColor3f(1, 1, 1);
    gGl.glEnable(GL_BLEND);
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RendererGL::End2D() {
    if (!MakeCurrent()) return;
    gGl.glEnable(GL_DEPTH_TEST);
    gGl.glEnable(GL_CULL_FACE);
    gGl.glDisable(GL_TEXTURE_2D);
    gGl.glDisable(GL_BLEND);
}
