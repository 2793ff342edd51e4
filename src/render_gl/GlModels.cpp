// The skins of alias models as OpenGL textures, made for each level's
// context and freed with its objects, and a model drawn through them.
#include <algorithm>
#include <vector>

#include "models/AliasModel.h"
#include "render/View.h"
#include "render_gl/GlErrors.h"
#include "render_gl/GlMipmaps.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "world/Entity.h"

namespace {

// The number of the last level the model code writes for a W x H skin: it
// halves both sides rounded down, so it stops when the shorter side is 1.
int32_t LastSkinLevel(int32_t width, int32_t height) {
    int32_t level = 0;
    while ((width >> (level + 1)) > 0 && (height >> (level + 1)) > 0) ++level;
    return level;
}

} // namespace

int RendererGL::CreateImage(uint32_t* name, const uint8_t* pixels, int32_t width, int32_t height, int hasAlpha) {
    if (!name) return 0;
    // A skin made for an earlier level goes first.
    if (*name) DeleteImage(name);
    if (!pixels || width <= 0 || height <= 0 || !MakeCurrent()) return 0;
    // The whole chain to the 1 x 1 level: the given levels, then the ones
    // a non-square skin lacks, averaged from the last given one.
    const int32_t bytesPerTexel = hasAlpha ? 4 : 3;
    std::vector<uint8_t> chain(MipChainBytes(width, height, bytesPerTexel));
    if (chain.empty()) return 0; // a size the skins are never fitted to
    const int32_t last = LastSkinLevel(width, height);
    size_t given = 0;
    for (int32_t l = 0; l <= last; ++l) given += size_t(width >> l) * size_t(height >> l) * size_t(bytesPerTexel);
    std::copy(pixels, pixels + given, chain.begin());
    if (hasAlpha)
        BuildMipmapsRgba(chain.data(), width, height, last);
    else
        BuildMipmapsRgb(chain.data(), width, height, last);

    if (options.textureMethod == TM_CLIENT_COPY) {
        *name = textures.AddClientCopy(width, height, chain.data(), hasAlpha, true);
    } else {
        textures.GenTextureNames(1, name);
        gGl.glEnable(GL_TEXTURE_2D);
        textures.BeginTextureDefinition(GL_TEXTURE_2D, *name);
        textures.UploadRgbChain(width, height, chain.data(), hasAlpha);
        textures.EndTextureDefinition(GL_TEXTURE_2D);
        gGl.glDisable(GL_TEXTURE_2D);
    }
    if (*name) skins_.push_back(name);
    return ReportGlError(11);
}

void RendererGL::DeleteSkin(uint32_t* name, bool callGl) {
    if (*name && callGl) {
        if (options.textureMethod == TM_DISPLAY_LIST)
            gGl.glDeleteLists(*name, 1);
        else if (options.textureMethod == TM_TEXTURE_OBJECT)
            gGl.glDeleteTextures(1, name);
        else if (options.textureMethod == TM_CLIENT_COPY)
            textures.FreeClientCopy(*name);
    }
    *name = 0;
}

void RendererGL::DeleteImage(uint32_t* name) {
    if (!name) return;
    // Only names of the current context are freed; one forgotten with its
    // context is merely cleared.
    auto it = std::find(skins_.begin(), skins_.end(), name);
    if (it != skins_.end()) {
        skins_.erase(it);
        DeleteSkin(name, MakeCurrent());
    }
    *name = 0;
}

void RendererGL::FreeSkins(bool callGl) {
    for (uint32_t* name : skins_) DeleteSkin(name, callGl);
    skins_.clear();
}

void RendererGL::DrawModel(const Vector3* position, const uint16_t* angles, const AliasModel* model,
                           const ModelFrameInfo* frame, int32_t skin) {
    if (!position || !angles || !model || !frame || !gRenderCamera || !MakeCurrent()) return;
    const Vector3& camera = gRenderCamera->position;
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glPushMatrix();
    gGl.glTranslatef(position->x - camera.x, position->y - camera.y, position->z - camera.z);
    // The model's rotation as the software view applies it.
    Vector3 rows[3];
    RotationRows(angles, rows);
    const float rotation[16] = {rows[0].x, rows[1].x, rows[2].x, 0, rows[0].y, rows[1].y, rows[2].y, 0,
                                rows[0].z, rows[1].z, rows[2].z, 0, 0,         0,         0,         1};
    gGl.glMultMatrixf(rotation);

    gGl.glDisable(GL_BLEND);
    SetTextureGeneration(false);
    gGl.glEnable(GL_TEXTURE_2D);
    gGl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gGl.glDepthMask(GL_TRUE);
    gGl.glEnable(GL_DEPTH_TEST);
    if (options.reversedDepth) {
        gGl.glDepthFunc(GL_GEQUAL);
        gGl.glDepthRange(1.0, 0.5);
    } else {
        gGl.glDepthFunc(GL_LESS);
    }
    gGl.glShadeModel(GL_SMOOTH);

    uint32_t name = 0;
    model->GetSkinTexture(&name, SkinFrameRef{skin, 0});
    const int32_t vertexCount = model->GetVertexCount();
    const int32_t coordCount = int32_t(model->texCoords.size() / 2);
    std::vector<float> points(size_t(std::max(vertexCount, 0)) * 3);
    std::vector<uint8_t> shades(size_t(std::max(vertexCount, 0)));
    const ModelTriangle* triangles = model->GetTriangles();
    const float* coords = model->GetTexCoords();
    if (name && vertexCount > 0 && triangles && coords && model->LerpVertices(points.data(), *frame) &&
        model->LerpShade(shades.data(), *frame)) {
        textures.BindImage(name);
        textures.SetTextureFilters(0);
        for (int32_t i = 0; i < model->GetTriangleCount(); ++i) {
            const ModelTriangle& tri = triangles[i];
            bool valid = true;
            for (int k = 0; k < 3; ++k) valid = valid && tri.vertex[k] < vertexCount && tri.texCoord[k] < coordCount;
            if (!valid) continue;
            gGl.glBegin(GL_TRIANGLES);
            for (int k = 2; k >= 0; --k) {
                const uint8_t shade = shades[tri.vertex[k]];
                const GLubyte grey[3] = {shade, shade, shade};
                gGl.glTexCoord2f(coords[tri.texCoord[k] * 2], coords[tri.texCoord[k] * 2 + 1]);
                gGl.glColor3ubv(grey);
                gGl.glVertex3fv(&points[size_t(tri.vertex[k]) * 3]);
            }
            gGl.glEnd();
        }
        gGl.glDisable(GL_TEXTURE_2D);
    }
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glPopMatrix();
}
