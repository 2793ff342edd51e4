// The drawing of the faces marked in a frame, in the renderer's face
// order: the light maps before the textures (multiplied by them), the
// textures, or the light maps after them as an overlay. The walk's second
// round draws the colour-keyed faces lit as the opaque ones, then the
// see-through faces over them from the farthest to the nearest. Each face
// is one immediate-mode polygon; binds and matrix loads happen only on
// changes.
#include "render/Renderer.h"
#include "render/TextureLookups.h"
#include "render/View.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "world/FaceEdges.h"
#include "world/KelFile.h"
#include "world/WorldArrays.h"

namespace {

float Dot(const float* v, const float* axis) { return v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2]; }

// The face's vertices as the passes send them: its edges from the last to
// the first, each giving the vertex it starts from.
template <class EachVertex>
void ForFaceVertices(int32_t face, EachVertex each) {
    const BspFace& f = gWorldFaces[face];
    for (int32_t i = int32_t(f.edgeCount) - 1; i >= 0; --i) {
        const float *from = nullptr, *to = nullptr;
        FaceEdgeVertices(gWorldFaceEdges[f.firstFaceEdge + i], from, to);
        each(from);
    }
}

void EmitFacePolygon(int32_t face) {
    gGl.glBegin(GL_POLYGON);
    ForFaceVertices(face, [](const float* v) { gGl.glVertex3fv(v); });
    gGl.glEnd();
}

void EmitFaceTextured(int32_t face, const BspTexInfo& ti, float sScale, float tScale) {
    gGl.glBegin(GL_POLYGON);
    ForFaceVertices(face, [&](const float* v) {
        gGl.glTexCoord2f((Dot(v, ti.s) + ti.s[3]) * sScale, (Dot(v, ti.t) + ti.t[3]) * tScale);
        gGl.glVertex3fv(v);
    });
    gGl.glEnd();
}

void EmitFaceLightmapped(int32_t face, const BspTexInfo& ti, float scaleS, float scaleT, float s0, float t0) {
    gGl.glBegin(GL_POLYGON);
    ForFaceVertices(face, [&](const float* v) {
        gGl.glTexCoord2f(Dot(v, ti.s) * scaleS + s0, Dot(v, ti.t) * scaleT + t0);
        gGl.glVertex3fv(v);
    });
    gGl.glEnd();
}

// What a face shows, from its texture-file record and what the
// preparation made of it.
struct FaceLook {
    bool skip = false;       // a record without texels: not drawn, as in software
    bool sky = false;        // never drawn; marks the sky as seen
    bool texels16 = false;   // 16-bit texels: left out of the light passes
    bool textured = false;   // frames in the name slots
    bool solid = false;      // drawn in the record's colour
    bool keyed = false;      // frames whose key texels have alpha 0
    bool seeThrough = false; // blended half and half with what lies behind
    int32_t texture = -1;
    const GlLevelTexture* prepared = nullptr;
};

} // namespace

// Texturing switched on and off only on changes.
struct RendererGL::PassState {
    bool texturing = true;
    void Texturing(bool on) {
        if (on == texturing) return;
        texturing = on;
        if (on)
            gGl.glEnable(GL_TEXTURE_2D);
        else
            gGl.glDisable(GL_TEXTURE_2D);
    }
    // A keyed face's mip level is left on the bound texture until a
    // texture without a key is bound or the pass ends.
    bool mipFixed = false;
    void FixMipLevel(int32_t level) {
        gGl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, float(level));
        gGl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, float(level));
        mipFixed = true;
    }
    void FreeMipLevel() {
        if (!mipFixed) return;
        // OpenGL's initial bounds of the level of detail.
        gGl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, -1000.0f);
        gGl.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, 1000.0f);
        mipFixed = false;
    }
};

namespace {

FaceLook LookOf(const GlLevelData& level, int32_t face) {
    FaceLook look;
    const int32_t t = size_t(face) < level.faceTexture.size() ? level.faceTexture[size_t(face)] : -1;
    if (t < 0 || uint32_t(t) >= gKelHeader.textureCount || !gKelTextures || size_t(t) >= level.textures.size())
        return look;
    look.texture = t;
    look.prepared = &level.textures[size_t(t)];
    const KelTexture& record = gKelTextures[t];
    look.sky = (record.flags & 16) != 0;
    look.texels16 = record.palette == KEL_PALETTE_16BIT;
    look.skip = look.prepared->kind == GLTEX_SKIPPED;
    look.solid = look.prepared->kind == GLTEX_SOLID;
    look.textured = look.prepared->kind == GLTEX_FRAMES;
    look.keyed = (record.flags & KEL_COLOR_KEY) && look.prepared->hasAlpha;
    look.seeThrough = (record.flags & KEL_SEE_THROUGH) && !look.keyed;
    return look;
}

void SetSeeThroughState(const FaceLook& look) {
    // Key texels are dropped by the alpha test; the rest is opaque and
    // hides what lies behind it, unblended.
    if (look.keyed) {
        gGl.glEnable(GL_ALPHA_TEST);
        gGl.glAlphaFunc(GL_GREATER, 0.5f);
    } else {
        gGl.glDisable(GL_ALPHA_TEST);
    }
    if (look.seeThrough)
        gGl.glEnable(GL_BLEND);
    else
        gGl.glDisable(GL_BLEND);
    gGl.glDepthMask(look.seeThrough ? GL_FALSE : GL_TRUE);
    // Halved texels (the colour is 0.5) for the see-through blend.
    gGl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, look.seeThrough ? GL_MODULATE : GL_REPLACE);
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

void RendererGL::LoadMatrix(const float matrix[16], uint32_t list) const {
    // List name 0 is never called: the matrix it would load is kept beside it.
    if (options.matrixMethod == MM_DISPLAY_LIST && list)
        gGl.glCallList(list);
    else
        gGl.glLoadMatrixf(matrix);
}

void RendererGL::DrawLightmapOf(int32_t face, const LightmapRecord& record) const {
    const BspTexInfo& ti = gWorldTextures[gWorldFaces[face].texInfo];
    const GlLightmapAtlas& atlas = level.atlas;
    switch (options.matrixMethod) {
        case MM_DISPLAY_LIST:
        case MM_PRECALCULATED:
            LoadMatrix(record.matrix, record.list);
            break;
        case MM_RUNTIME: {
            float m[16];
            MakeCoordMatrix(ti.s, 1.0f / atlas.scaleS, record.s0, ti.t, 1.0f / atlas.scaleT, record.t0, m);
            gGl.glLoadMatrixf(m);
            break;
        }
        default:
            break;
    }
    if (options.matrixMethod == MM_NO_MATRIX)
        EmitFaceLightmapped(face, ti, atlas.scaleS, atlas.scaleT, record.s0, record.t0);
    else
        EmitFacePolygon(face);
}

void RendererGL::BindAtlas() {
    if (options.textureMethod == TM_CLIENT_COPY) {
        if (level.atlas.clientCopy.empty()) return;
        UploadAtlasChain();
        // The copy shares the one texture with the level's: its own filters.
        gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else if (textures.atlasName) {
        textures.BindTextureName(GL_TEXTURE_2D, textures.atlasName);
    }
}

void RendererGL::LightmapsFirstPass(PassState& state, FaceRange faces) {
    gGl.glDisable(GL_BLEND);
    gGl.glDisable(GL_DITHER);
    BindAtlas();
    const GlLightmapAtlas& atlas = level.atlas;
    const int32_t subPasses = atlas.merged ? 1 : 2;
    static const GLubyte kWhite[3] = {255, 255, 255};
    for (int32_t sub = 0; sub < subPasses; ++sub) {
        for (const int32_t face : faces) {
            const FaceLook look = LookOf(level, face);
            if (look.sky || look.skip) continue;
            if (sub == 1 && gWorldFaces[face].styles[1] == 255) continue;
            const int32_t first = size_t(face) < level.faceLightmap.size() ? level.faceLightmap[size_t(face)] : -1;
            if (look.texels16 || first < 0) {
                // Only the first sub-pass lays these down, with depth, for
                // the texture pass to meet: 16-bit faces white (they are
                // drawn unlit), faces without a light map in the unlit colour.
                if (sub == 1) continue;
                state.Texturing(false);
                gGl.glColor3ubv(look.texels16 ? kWhite : atlas.unlitColor);
                EmitFacePolygon(face);
                continue;
            }
            const size_t record = size_t(first) + size_t(sub);
            if (record >= level.lightmaps.size()) continue;
            state.Texturing(true);
            DrawLightmapOf(face, level.lightmaps[record]);
        }
        // The second style's map is added onto the first on the same depths.
        state.Texturing(true);
        gGl.glDepthFunc(GL_EQUAL);
        gGl.glEnable(GL_BLEND);
        gGl.glBlendFunc(GL_ONE, GL_ONE);
    }
    // The textures multiply into the light.
    gGl.glDepthMask(GL_FALSE);
    gGl.glEnable(GL_BLEND);
    if (options.lightingType == LT_MULTIPLY_SRC)
        gGl.glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    else
        gGl.glBlendFunc(GL_DST_COLOR, GL_ZERO);
}

void RendererGL::TexturePass(PassState& state, FaceRange faces, TextureMode mode, bool blending) {
    const bool texturing = options.textureMethod != TM_NONE;
    const bool ownState = mode == TextureMode::SeeThrough;
    int32_t lastTexinfo = -1;
    int32_t lastTexture = -2;
    static const GLubyte kWhite[3] = {255, 255, 255};
    for (const int32_t face : faces) {
        const FaceLook look = LookOf(level, face);
        if (look.sky) {
            gSkyVisible = 1;
            continue;
        }
        if (look.skip) continue;
        const int32_t texinfo = gWorldFaces[face].texInfo;
        const bool hasRecord = size_t(texinfo) < level.texinfos.size();
        const bool textured = texturing && look.textured && hasRecord;
        if (texinfo != lastTexinfo) {
            lastTexinfo = texinfo;
            if (hasRecord) {
                const TexinfoMatrixRecord& r = level.texinfos[size_t(texinfo)];
                switch (options.matrixMethod) {
                    case MM_DISPLAY_LIST:
                    case MM_PRECALCULATED:
                        LoadMatrix(r.matrix, r.list);
                        break;
                    case MM_RUNTIME: {
                        const BspTexInfo& ti = gWorldTextures[texinfo];
                        const float w = r.invWidth != 0.0f ? 1.0f / r.invWidth : 1.0f;
                        const float h = r.invHeight != 0.0f ? 1.0f / r.invHeight : 1.0f;
                        float m[16];
                        MakeCoordMatrix(ti.s, w, ti.s[3] * r.invWidth, ti.t, h, ti.t[3] * r.invHeight, m);
                        gGl.glLoadMatrixf(m);
                        break;
                    }
                    default:
                        break;
                }
            }
            if (look.texture != lastTexture) {
                lastTexture = look.texture;
                if (textured) {
                    // A texture shared with others (no texture objects)
                    // keeps the last keyed face's level otherwise.
                    if (!look.keyed) state.FreeMipLevel();
                    textures.BindLevelTexture(GetTextureFrame(look.texture));
                    // A filtered key would mix its colour and alpha into
                    // the bars' edges: bars and holes stay whole texels.
                    if (look.keyed)
                        textures.SetPointFilters();
                    else
                        textures.SetTextureFilters(gKelTextures[look.texture].flags & 1);
                }
                if (ownState) {
                    SetSeeThroughState(look);
                } else {
                    const bool wanted = mode == TextureMode::Multiply && !look.texels16;
                    if (wanted != blending) {
                        blending = wanted;
                        if (wanted) {
                            gGl.glEnable(GL_BLEND);
                            gGl.glBlendFunc(GL_ZERO, GL_SRC_COLOR);
                        } else {
                            gGl.glDisable(GL_BLEND);
                        }
                    }
                }
            }
        }
        // A keyed face's texels come from the mip level the software
        // renderer takes at its distance: the key's thin bars, kept or
        // dropped level by level by the texture file, show as there, and a
        // level of bars a pixel wide never loses every other one to the
        // sampling. Out of a walk (the warm-up) the level it asks for.
        if (textured && look.keyed) state.FixMipLevel(mipView_ ? mipView_->LevelOfDetail(face) : warmUpMipLevel_);
        const bool half = ownState && look.seeThrough;
        if (half) {
            // The software renderer's blend, half the face over half of
            // what lies behind: first what lies behind is halved, then the
            // halved face is added.
            state.Texturing(false);
            gGl.glColor3f(0.5f, 0.5f, 0.5f);
            gGl.glBlendFunc(GL_ZERO, GL_SRC_COLOR);
            EmitFacePolygon(face);
            gGl.glBlendFunc(GL_ONE, GL_ONE);
        }
        if (textured) {
            state.Texturing(true);
            const TexinfoMatrixRecord& r = level.texinfos[size_t(texinfo)];
            if (options.matrixMethod == MM_NO_MATRIX)
                EmitFaceTextured(face, gWorldTextures[texinfo], r.invWidth, r.invHeight);
            else
                EmitFacePolygon(face);
        } else {
            // Markers and faces without frames: untextured, flag-8 ones in
            // their record's colour.
            state.Texturing(false);
            GLubyte colour[3];
            for (int k = 0; k < 3; ++k) {
                colour[k] = look.solid ? look.prepared->colour[k] : kWhite[k];
                if (half) colour[k] = GLubyte(colour[k] / 2);
            }
            gGl.glColor3ubv(colour);
            EmitFacePolygon(face);
        }
    }
    state.FreeMipLevel();
    if (ownState) {
        gGl.glDisable(GL_ALPHA_TEST);
        gGl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gGl.glColor3f(1, 1, 1);
    }
}

void RendererGL::OverlayPass(PassState& state, FaceRange faces, uint32_t depthFunc) {
    gGl.glDepthFunc(depthFunc);
    gGl.glDepthMask(GL_FALSE);
    gGl.glEnable(GL_BLEND);
    gGl.glEnable(GL_DITHER);
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.Texturing(true);
    BindAtlas();
    static const GLubyte kBlack[3] = {0, 0, 0};
    for (const int32_t face : faces) {
        const FaceLook look = LookOf(level, face);
        if (look.sky || look.skip || look.texels16) continue;
        const int32_t first = size_t(face) < level.faceLightmap.size() ? level.faceLightmap[size_t(face)] : -1;
        if (first < 0 || size_t(first) >= level.lightmaps.size()) {
            state.Texturing(false);
            gGl.glColor3ubv(kBlack);
            EmitFacePolygon(face);
            continue;
        }
        state.Texturing(true);
        DrawLightmapOf(face, level.lightmaps[size_t(first)]);
    }
    gGl.glEnable(GL_BLEND);
    gGl.glBlendFunc(GL_ONE, GL_ONE);
}

bool RendererGL::DrawnHalfAndHalf(int32_t face) const { return LookOf(level, face).seeThrough; }

void RendererGL::SetDither() const {
    if (options.dither)
        gGl.glEnable(GL_DITHER);
    else
        gGl.glDisable(GL_DITHER);
}

void RendererGL::DrawOpaqueFaces(PassState& state, FaceRange faces, const Lighting& light) {
    bool blending = false;
    if (light.first) {
        LightmapsFirstPass(state, faces);
        blending = true;
    } else {
        gGl.glDisable(GL_BLEND);
    }
    SetDither();
    TexturePass(state, faces, light.first ? TextureMode::Multiply : TextureMode::Plain, blending);
    textures.UnbindTexture(GL_TEXTURE_2D);
    if (light.overlay) OverlayPass(state, faces, options.reversedDepth ? GL_GEQUAL : GL_LEQUAL);
    SetRestingFaceState();
}

void RendererGL::DrawKeyedFaces(PassState& state, FaceRange faces, const Lighting& light) {
    // The alpha test lays down the texels that are not key, with their
    // depths; the light is then drawn on those depths alone, so the key's
    // holes stay as they are.
    SetDither();
    gGl.glEnable(GL_BLEND);
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TexturePass(state, faces, TextureMode::SeeThrough, true);
    if (light.first) {
        gGl.glDepthFunc(GL_EQUAL);
        LightmapsFirstPass(state, faces);
        SetDither();
        TexturePass(state, faces, TextureMode::Multiply, true);
    }
    textures.UnbindTexture(GL_TEXTURE_2D);
    if (light.overlay) OverlayPass(state, faces, GL_EQUAL);
    SetRestingFaceState();
}

void RendererGL::DrawSeeThroughFaces(PassState& state, FaceRange faces) {
    if (faces.empty()) return;
    SetDither();
    gGl.glEnable(GL_BLEND);
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TexturePass(state, faces, TextureMode::SeeThrough, true);
    textures.UnbindTexture(GL_TEXTURE_2D);
    SetRestingFaceState();
}

void RendererGL::SetRestingFaceState() const {
    gGl.glDepthFunc(options.reversedDepth ? GL_GEQUAL : GL_LESS);
    gGl.glDepthMask(GL_TRUE);
    gGl.glDisable(GL_BLEND);
    gGl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gGl.glDisable(GL_ALPHA_TEST);
    gGl.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    SetDither();
}

void RendererGL::DrawFaces() {
    // One pass over the marks gives the faces in the face order; the
    // see-through ones follow in the walk's order.
    drawCount = 0;
    const int32_t ordered = int32_t(level.faceOrder.size());
    for (int32_t word = 0; word < kGlMaxFaces / 32; ++word)
        for (uint32_t bits = markedFaces[word]; bits; bits &= bits - 1) {
            const int32_t position = word * 32 + __builtin_ctz(bits);
            const int32_t face = position < ordered ? level.faceOrder[size_t(position)] : position;
            if (face >= 0 && face < gWorldFaceCount) drawList[drawCount++] = face;
        }
    const int32_t sortedCount = drawCount;
    for (int32_t i = 0; i < seeThroughCount; ++i)
        if (seeThroughFaces[i] < gWorldFaceCount) drawList[drawCount++] = seeThroughFaces[i];
    const FaceRange sorted(drawList, size_t(sortedCount));
    const FaceRange seeThrough(drawList + sortedCount, size_t(drawCount - sortedCount));

    gGl.glEnable(GL_TEXTURE_2D);
    gGl.glEnable(GL_DEPTH_TEST);
    SetTextureGeneration(options.matrixMethod != MM_NO_MATRIX);
    gGl.glColor3f(1, 1, 1);
    gGl.glMatrixMode(GL_TEXTURE);
    if (options.reversedDepth)
        gGl.glDepthRange(1.0, 0.5);
    else
        gGl.glDepthRange(0.0, 1.0);
    SetRestingFaceState();

    // Without an atlas there is no light to draw.
    const bool lit = options.useLighting && options.textureMethod != TM_NONE && level.atlas.built;
    Lighting light;
    light.first = lit && (options.lightingType == LT_MULTIPLY_SRC || options.lightingType == LT_MULTIPLY_DST);
    light.overlay = lit && options.lightingType == LT_ALPHA_OVERLAY;

    PassState state;
    if (skyPass == 0) {
        DrawOpaqueFaces(state, sorted, light);
    } else {
        DrawKeyedFaces(state, sorted, light);
        DrawSeeThroughFaces(state, seeThrough);
    }

    gGl.glDisable(GL_TEXTURE_2D);
    gGl.glColor3f(1, 1, 1);
    gGl.glLoadIdentity();
    gGl.glMatrixMode(GL_MODELVIEW);
    gGl.glPopMatrix();
}
