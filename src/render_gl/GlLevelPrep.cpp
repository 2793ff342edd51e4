// The level's preparation for the OpenGL renderer: the face order, the
// texture frames defined in their name slots, the texinfo records and the
// light-map atlas with its records; and their release after the level.
#include "render_gl/GlLevelPrep.h"

#include <algorithm>
#include <cstring>

#include "core/Report.h"
#include "render/ColorParams.h"
#include "render/GammaRamps.h"
#include "render_gl/GlErrors.h"
#include "render_gl/GlLightmapAtlas.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/GlTextureConvert.h"
#include "render_gl/RendererGL.h"
#include "world/KelFile.h"
#include "world/WorldArrays.h"

namespace {

// Negative counts become 0, and faces past kGlMaxFaces get no per-face entries.
int32_t LevelFaceCount() { return std::clamp<int32_t>(gWorldFaceCount, 0, kGlMaxFaces); }

// Gives -1 for an out-of-range texinfo, a missing texture file or a texture index past the file's
// count.
int32_t TextureOfTexinfo(int32_t texInfo) {
    if (texInfo < 0 || texInfo >= gWorldTextureCount || !gKelTextures) return -1;
    const int32_t texture = gWorldTextures[texInfo].textureIndex;
    return texture >= 0 && uint32_t(texture) < gKelHeader.textureCount ? texture : -1;
}

// Textures planned frames that will not be made draw untextured.
void DropPlannedFrames(GlLevelData* level) {
    // Only the kind changes; firstSlot, frames and the sizes keep their planned values.
    for (GlLevelTexture& t : level->textures)
        if (t.kind == GLTEX_FRAMES) t.kind = GLTEX_NONE;
}

// A zero from glGenLists leaves the list at 0, which marks the record as having none.
void CompileMatrixList(const float matrix[16], uint32_t* list) {
    *list = gGl.glGenLists(1);
    if (*list == 0) return;
    gGl.glNewList(*list, GL_COMPILE);
    gGl.glLoadMatrixf(matrix);
    gGl.glEndList();
}

} // namespace

// Sorts descending by palette, then texture record, then texinfo, then face index, so the order is
// strict. Example: faces 3 and 7 with the same texture and texinfo come as 7, then 3.
void OrderLevelFaces(GlLevelData* level) {
    const int32_t count = LevelFaceCount();
    level->faceTexture.resize(size_t(count));
    level->faceOrder.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        level->faceTexture[size_t(i)] = TextureOfTexinfo(gWorldFaces[i].texInfo);
        level->faceOrder[size_t(i)] = i;
    }
    // Untextured faces get palette -1, which puts them after every face whose palette value is 0
    // or more.
    auto palette = [&](int32_t face) {
        const int32_t t = level->faceTexture[size_t(face)];
        return t < 0 ? -1 : int32_t(gKelTextures[t].palette);
    };
    std::sort(level->faceOrder.begin(), level->faceOrder.end(), [&](int32_t a, int32_t b) {
        if (palette(a) != palette(b)) return palette(a) > palette(b);
        const int32_t ta = level->faceTexture[size_t(a)], tb = level->faceTexture[size_t(b)];
        if (ta != tb) return ta > tb;
        if (gWorldFaces[a].texInfo != gWorldFaces[b].texInfo) return gWorldFaces[a].texInfo > gWorldFaces[b].texInfo;
        return a > b;
    });
}

// Counts the faces of each texture record (the sky counts as one), then gives each drawable record
// consecutive name slots in record order and returns the number of slots used.
int32_t PlanLevelTextures(GlLevelData* level, int32_t textureType, int32_t maxTextureSize, int32_t aspect8,
                          GlTexturePlanProblems* problems) {
    const uint32_t count = gKelTextures && gKelGLEntries ? gKelHeader.textureCount : 0;
    level->textures.assign(count, GlLevelTexture{});
    // Every entry is reset, so counts and first names from an earlier level do not carry over.
    for (uint32_t t = 0; t < count; ++t) gKelGLEntries[t] = KelGLEntry{};
    for (int32_t texture : level->faceTexture)
        if (texture >= 0) ++gKelGLEntries[texture].faceCount;
    if (level->skyTexture >= 0 && uint32_t(level->skyTexture) < count) ++gKelGLEntries[level->skyTexture].faceCount;

    int32_t next = 0;
    bool full = false;
    for (uint32_t i = 0; i < count; ++i) {
        const KelTexture& t = gKelTextures[i];
        GlLevelTexture& out = level->textures[i];
        // The record's colour bytes are reversed into red, green, blue order.
        out.colour[0] = t.colour[2];
        out.colour[1] = t.colour[1];
        out.colour[2] = t.colour[0];
        if (t.flags & KEL_NO_TEXELS) {
            out.kind = GLTEX_SKIPPED;
            continue;
        }
        if (t.flags & KEL_SOLID_COLOR) {
            out.kind = GLTEX_SOLID;
            continue;
        }
        // Records with no faces, no frame bytes or no frames keep GLTEX_NONE and take no slot.
        if (gKelGLEntries[i].faceCount == 0 || t.bytesPerFrame == 0 || t.frameCount == 0) continue;
        const GlTextureForm form = ClassifyGlTexture(t, textureType, maxTextureSize, aspect8);
        // Example: with 3 slots left, a warped texture needing 16 frames and every record after it
        // go without frames.
        if (full || next + form.frames > kGlTextureSlots) {
            // Later textures get none, so that a frame never shows another
            // texture's slot.
            full = true;
            ++problems->texturesPastSlots;
            continue;
        }
        if (form.keyDropped) ++problems->keysDropped;
        out.kind = GLTEX_FRAMES;
        out.hasAlpha = form.hasAlpha ? 1 : 0;
        out.firstSlot = next;
        out.frames = form.frames;
        out.width = form.width;
        out.height = form.height;
        // The texture file's GL entry keeps the same first slot as the level record.
        gKelGLEntries[i].firstName = uint32_t(next);
        next += form.frames;
    }
    return next;
}

// The face order and faceSortPos are set before anything else, because AddFace places each marked
// face by faceSortPos. The function returns 1 with or without a context.
int32_t RendererGL::PrepareLevel() {
    // A level loaded over another one frees what the last one left (the
    // model skins were just made for this one).
    FreePreparedLevel();
    const bool gl = contextReady && MakeCurrent();
    OrderLevelFaces(&level);
    ResetFaceOrder();
    for (size_t i = 0; i < level.faceOrder.size(); ++i) faceSortPos[level.faceOrder[i]] = int32_t(i);
    std::memset(markedFaces, 0, sizeof markedFaces);
    // Without a context the plan still decides the skipped and solid kinds, but no frames are made
    // and every face has no light map.
    if (!gl) {
        Report("OpenGL: the level is prepared without a context; its faces are drawn untextured");
        GlTexturePlanProblems ignored;
        PlanLevelTextures(&level, options.textureType, maxTextureSize, options.aspect8, &ignored);
        DropPlannedFrames(&level);
        BuildTexinfoMatrices();
        level.faceLightmap.assign(level.faceOrder.size(), -1);
        return 1;
    }
    // With a context: textures first, then texinfo records, then the light-map atlas.
    UploadLevelTextures();
    BuildTexinfoMatrices();
    BuildLightmapAtlas();
    WarmUpLevel();
    return 1;
}

// Plans the slots, reports planning problems, then makes each frame and either uploads it or keeps
// a client copy. It returns 0 when a texture could not be read.
int RendererGL::UploadLevelTextures() {
    GlTexturePlanProblems problems;
    const int32_t names = PlanLevelTextures(&level, options.textureType, maxTextureSize, options.aspect8, &problems);
    if (problems.texturesPastSlots)
        Report("OpenGL: %d textures beyond the %d texture names are drawn untextured", problems.texturesPastSlots,
               kGlTextureSlots);
    if (problems.keysDropped)
        Report("OpenGL: %d textures of 16-bit texels ask for a colour key; drawn without it", problems.keysDropped);
    // With TM_NONE no names are made and every planned texture draws untextured.
    if (options.textureMethod == TM_NONE) {
        DropPlannedFrames(&level);
        return 1;
    }
    if (names == 0) return 1;
    textures.GenTextureNames(names, textures.names);
    textures.nameCount = names;

    GlTextureConverter converter(options.textureType, gGammaRamp8);
    std::vector<uint8_t> chain;
    int32_t unread = 0;
    for (size_t i = 0; i < level.textures.size(); ++i) {
        GlLevelTexture& out = level.textures[i];
        if (out.kind != GLTEX_FRAMES) continue;
        const KelTexture& t = gKelTextures[i];
        const GlTextureForm form = ClassifyGlTexture(t, options.textureType, maxTextureSize, options.aspect8);
        // Frame f of a texture goes into name slot firstSlot + f.
        for (int32_t f = 0; f < form.frames; ++f) {
            if (!converter.MakeFrame(gKelFile, t, form, f, &chain)) {
                // Frames already defined stay until the level's textures
                // go; the texture draws untextured.
                out.kind = GLTEX_NONE;
                ++unread;
                break;
            }
            const int32_t slot = out.firstSlot + f;
            if (options.textureMethod == TM_CLIENT_COPY) {
                // Under the client copy the slot holds whatever AddClientCopy returns in place of
                // a generated name.
                textures.names[slot] = textures.AddClientCopy(form.width, form.height, chain.data(), form.hasAlpha);
                continue;
            }
            gGl.glEnable(GL_TEXTURE_2D);
            textures.BeginTextureDefinition(GL_TEXTURE_2D, textures.names[slot]);
            textures.UploadGlTexture(form.width, form.height, chain.data(), form.hasAlpha);
            textures.EndTextureDefinition(GL_TEXTURE_2D);
            gGl.glDisable(GL_TEXTURE_2D);
            // Tag 1 marks errors from the texture uploads.
            ReportGlError(1);
        }
    }
    if (unread) Report("OpenGL: %d textures could not be read from the texture file; drawn untextured", unread);
    return unread ? 0 : 1;
}

// Example: a texture 64 wide with info.s = (1, 0, 0, 32) gets the s row (1/64, 0, 0, 0.5), so
// world x = 32 maps to s = 1, one texture width.
void RendererGL::BuildTexinfoMatrices() {
    const int32_t count = std::clamp<int32_t>(gWorldTextureCount, 0, int32_t(MAX_WORLD_TEXTURES));
    level.texinfos.assign(size_t(count), TexinfoMatrixRecord{});
    const bool gl = options.matrixMethod == MM_DISPLAY_LIST && MakeCurrent();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t texture = TextureOfTexinfo(i);
        // Texinfos without a texture record, or whose record has no texels, keep a zero record.
        if (texture < 0 || (gKelTextures[texture].flags & KEL_NO_TEXELS)) continue;
        const BspTexInfo& info = gWorldTextures[i];
        // Sides are raised to at least 1 so the inverses never divide by zero.
        const float w = float(std::max(1, gKelTextures[texture].width));
        const float h = float(std::max(1, gKelTextures[texture].height));
        TexinfoMatrixRecord& r = level.texinfos[size_t(i)];
        r.invWidth = 1.0f / w;
        r.invHeight = 1.0f / h;
        MakeCoordMatrix(info.s, w, info.s[3] / w, info.t, h, info.t[3] / h, r.matrix);
        if (gl) CompileMatrixList(r.matrix, &r.list);
    }
}

void RendererGL::DeleteTexinfoMatrices() {
    // Lists made under an earlier matrix method are freed too.
    const bool gl = MakeCurrent();
    // The list is reset to 0 even without a context, so a stale list is never called.
    for (TexinfoMatrixRecord& r : level.texinfos) {
        if (r.list && gl) gGl.glDeleteLists(r.list, 1);
        r.list = 0;
    }
}

// Starts with no record for any face and no atlas. Lighting type 0 returns 1 with nothing built,
// and a level without light data returns 0.
int RendererGL::BuildLightmapAtlas() {
    GlLightmapAtlas& atlas = level.atlas;
    level.faceLightmap.assign(level.faceOrder.size(), -1);
    level.lightmaps.clear();
    atlas.built = false;
    if (options.lightingType == 0) return 1;
    if (gWorldLightDataSize <= 0) return 0;

    GlAtlasParams params;
    params.lightingType = options.lightingType;
    params.lightingMethod = options.lightingMethod;
    params.textureType = options.textureType;
    params.maxTextureSize = maxTextureSize;
    for (int c = 0; c < 3; ++c) params.darkColor[c] = gColorParams.darkColor.Channel(c);
    params.darkMix = gColorParams.darkMix;
    GlAtlasProblems problems;
    const bool packed = PackLightmapAtlas(params, &level, &problems);
    if (problems.facesWithoutData)
        Report("OpenGL: %d faces have light styles but no light data; drawn unlit", problems.facesWithoutData);
    if (problems.facesPastCapacity)
        Report("OpenGL: %d faces beyond the room of %d light maps; drawn unlit", problems.facesPastCapacity,
               kGlMaxLightmapRecords);
    if (problems.tooLarge)
        Report("OpenGL: the light-map atlas would exceed the largest texture (%d); the level is drawn unlit",
               maxTextureSize);
    // The problems above are reported before this check, so a failed pack still reports its
    // causes.
    if (!packed) return 0;

    // TM_NONE keeps no atlas at all; TM_CLIENT_COPY skips both branches and keeps the packed chain
    // in clientCopy.
    if (options.textureMethod == TM_NONE) {
        atlas.clientCopy.clear();
        atlas.built = false;
    } else if (options.textureMethod != TM_CLIENT_COPY) {
        textures.GenTextureNames(1, &textures.atlasName);
        if (textures.atlasName == 0) {
            atlas.built = false;
        } else {
            gGl.glEnable(GL_TEXTURE_2D);
            textures.BeginTextureDefinition(GL_TEXTURE_2D, textures.atlasName);
            gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            UploadAtlasChain();
            textures.EndTextureDefinition(GL_TEXTURE_2D);
            gGl.glDisable(GL_TEXTURE_2D);
            ReportGlError(3);
        }
        // Swapping with an empty vector releases the chain's memory, which clear alone would keep.
        std::vector<uint8_t>().swap(atlas.clientCopy);
    }
    // Display lists are compiled for every record under MM_DISPLAY_LIST, whether or not the atlas
    // texture was made.
    if (options.matrixMethod == MM_DISPLAY_LIST)
        for (LightmapRecord& r : level.lightmaps) CompileMatrixList(r.matrix, &r.list);
    return atlas.built ? 1 : 0;
}

// BGR order is used only under TT_BGR, and alpha only for a four-byte atlas.
void RendererGL::UploadAtlasChain() {
    const GlLightmapAtlas& atlas = level.atlas;
    const bool bgr = options.textureType == TT_BGR;
    const bool alpha = atlas.bytesPerTexel == 4;
    const GLenum format = alpha ? (bgr ? GL_BGRA_EXT : GL_RGBA) : (bgr ? GL_BGR_EXT : GL_RGB);
    textures.UploadGlMipChain(atlas.width, atlas.height, atlas.clientCopy.data(), format, atlas.bytesPerTexel,
                              GL_UNSIGNED_BYTE, atlas.bytesPerTexel);
}

// Frees each record's display list when a context can be made current, then drops all the records.
void RendererGL::DeleteLightmapRecords() {
    const bool gl = MakeCurrent();
    for (LightmapRecord& r : level.lightmaps) {
        if (r.list && gl) gGl.glDeleteLists(r.list, 1);
        r.list = 0;
    }
    level.lightmaps.clear();
}
