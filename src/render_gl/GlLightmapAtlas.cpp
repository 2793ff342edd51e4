#include "render_gl/GlLightmapAtlas.h"

#include <algorithm>
#include <cmath>

#include "render_gl/GlMipmaps.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlTextures.h"
#include "world/KelFile.h"
#include "world/WorldArrays.h"

namespace {

// The style bytes before the first 255, at most four.
int StyleCount(const uint8_t styles[4]) {
    int n = 0;
    while (n < 4 && styles[n] != 255) ++n;
    return n;
}

uint8_t AddSaturated(uint8_t a, uint8_t b) {
    const unsigned sum = unsigned(a) + unsigned(b);
    return uint8_t(sum > 255 ? 255 : sum);
}

// The texture colour of a face in the atlas's byte order; white when the
// face shows no texture.
void FaceTint(const GlLevelData& level, int32_t face, int32_t textureType, uint8_t k[3]) {
    k[0] = k[1] = k[2] = 255;
    const int32_t texture = face < int32_t(level.faceTexture.size()) ? level.faceTexture[size_t(face)] : -1;
    if (texture < 0 || !gKelTextures || uint32_t(texture) >= gKelHeader.textureCount) return;
    const uint8_t* c = gKelTextures[texture].colour; // blue, green, red
    const bool bgr = textureType == TT_BGR;
    k[0] = bgr ? c[0] : c[2];
    k[1] = c[1];
    k[2] = bgr ? c[2] : c[0];
}

// Adds the face's maps into the rectangle's texels of level 0.
void FillRect(const LightmapRect& r, bool merged, int32_t textureType, int32_t bytesPerTexel, int32_t atlasWidth,
              uint8_t* chain) {
    const BspFace& f = gWorldFaces[r.face];
    const size_t samples = size_t(r.width) * size_t(r.height);
    const int styles = StyleCount(f.styles);
    const bool bgr = textureType == TT_BGR;
    for (int s = 0; s < styles; ++s) {
        if (!merged && s != r.slot) continue;
        // Every style holds three planes; a grey one uses the first.
        const uint8_t* map = gWorldLightData + size_t(f.lightOffset) + size_t(s) * 3 * samples;
        const bool grey = (f.styles[s] & 0x80) != 0;
        const uint8_t* planes[3] = {map, grey ? map : map + samples, grey ? map : map + 2 * samples};
        for (int32_t y = 0; y < r.height; ++y)
            for (int32_t x = 0; x < r.width; ++x) {
                const size_t i = size_t(y) * size_t(r.width) + size_t(x);
                uint8_t* texel = chain + ((size_t(r.y) + size_t(y)) * size_t(atlasWidth) + size_t(r.x) + size_t(x)) *
                                                 size_t(bytesPerTexel);
                const uint8_t red = planes[0][i], green = planes[1][i], blue = planes[2][i];
                texel[0] = AddSaturated(texel[0], bgr ? blue : red);
                texel[1] = AddSaturated(texel[1], green);
                texel[2] = AddSaturated(texel[2], bgr ? red : blue);
                if (bytesPerTexel == 4) texel[3] = 255;
            }
    }
}

// The rectangles, face by face and slot by slot (one per face when the
// maps are merged), with their total area and the widest one. Faces left
// out are counted in problems.
std::vector<LightmapRect> CollectRects(const GlLevelData& level, int32_t faceCount, bool merged,
                                       GlAtlasProblems* problems, int64_t* area, int32_t* widest) {
    std::vector<LightmapRect> rects;
    for (int32_t face = 0; face < faceCount; ++face) {
        const BspFace& f = gWorldFaces[face];
        const int styles = StyleCount(f.styles);
        if (styles == 0) continue;
        const int32_t texture = level.faceTexture.empty() ? -1 : level.faceTexture[size_t(face)];
        // Faces of records without texels are never drawn.
        if (texture >= 0 && gKelTextures && (gKelTextures[texture].flags & KEL_NO_TEXELS)) continue;
        if (f.lightOffset < 0) {
            ++problems->facesWithoutData;
            continue;
        }
        const FaceExtents& e = gFaceExtents[face];
        const int32_t w = std::max(0, e.extents[0] >> 4) + 1, h = std::max(0, e.extents[1] >> 4) + 1;
        const int count = merged ? 1 : styles;
        // The loader keeps every map inside the light data; checked again
        // since the atlas reads it.
        if (int64_t(f.lightOffset) + int64_t(styles) * 3 * int64_t(w) * int64_t(h) > int64_t(gWorldLightDataSize))
            continue;
        if (rects.size() + size_t(count) > size_t(kGlMaxLightmapRecords)) {
            ++problems->facesPastCapacity;
            continue;
        }
        for (int s = 0; s < count; ++s) {
            LightmapRect r;
            r.width = w;
            r.height = h;
            r.face = face;
            r.slot = s;
            rects.push_back(r);
            *area += int64_t(w) * int64_t(h);
            *widest = std::max(*widest, w);
        }
    }
    return rects;
}

// Sorts the rectangles and places them on shelves across an atlas about
// as wide as the square of their area (wider for a wider rectangle); the
// height is the next power of two. False, with tooLarge set, when the
// atlas would exceed the maximum texture size.
bool PlaceOnShelves(std::vector<LightmapRect>& rects, int64_t area, int32_t widest, int32_t maxTextureSize,
                    int32_t* atlasWidth, int32_t* atlasHeight, GlAtlasProblems* problems) {
    std::sort(rects.begin(), rects.end(), LightmapRectBefore);
    int32_t width = FitTextureDimension(int32_t(std::sqrt(double(area))), maxTextureSize);
    // A rectangle wider than the square's side widens the atlas.
    width = std::max(width, FitTextureDimension(widest, maxTextureSize));
    if (widest > width) {
        problems->tooLarge = true;
        return false;
    }
    int64_t x = 0, y = 0, shelf = rects[0].height;
    for (LightmapRect& r : rects) {
        if (x + r.width > width) {
            y += shelf;
            shelf = r.height;
            x = 0;
        }
        r.x = int32_t(x);
        r.y = int32_t(y);
        x += r.width;
    }
    int64_t height = 1;
    while (height < y + shelf) height <<= 1;
    if (height > maxTextureSize) {
        problems->tooLarge = true;
        return false;
    }
    *atlasWidth = width;
    *atlasHeight = int32_t(height);
    return true;
}

// Turns every placed rectangle of level 0 into its overlay form, tinted by
// its face's texture colour.
void MakeOverlay(const std::vector<LightmapRect>& rects, const GlLevelData& level, int32_t textureType, int32_t width,
                 std::vector<uint8_t>& chain) {
    for (const LightmapRect& r : rects) {
        uint8_t k[3];
        FaceTint(level, r.face, textureType, k);
        for (int32_t ty = 0; ty < r.height; ++ty)
            for (int32_t tx = 0; tx < r.width; ++tx)
                OverlayTexel(&chain[((size_t(r.y) + size_t(ty)) * size_t(width) + size_t(r.x) + size_t(tx)) * 4], k);
    }
}

// The mip chain of the atlas: the maps added in, the overlay form when
// asked for, and the smaller levels.
std::vector<uint8_t> BuildChain(const std::vector<LightmapRect>& rects, const GlLevelData& level,
                                const GlAtlasParams& params, bool merged, bool overlay, int32_t bpt, int32_t width,
                                int32_t height) {
    std::vector<uint8_t> chain(MipChainBytes(width, height, bpt), 0);
    if (chain.empty()) return chain; // no mip chain of that size
    for (const LightmapRect& r : rects) FillRect(r, merged, params.textureType, bpt, width, chain.data());
    if (overlay) MakeOverlay(rects, level, params.textureType, width, chain);
    BuildMipmaps(chain.data(), width, height, 0, bpt);
    return chain;
}

// Bends every texel of the chain toward the level's minimum light colour
// and returns the colour byte of an unlit texel.
uint8_t CurveTowardMinimumLight(const GlAtlasParams& params, bool overlay, int32_t bpt, std::vector<uint8_t>& chain) {
    const float g = std::clamp(params.darkMix, 0.0f, 1.0f);
    float p = 1.0f - g + g * float(params.darkColor[0]) / 255.0f;
    if (overlay) {
        p = 0.0f;
        for (int c = 0; c < 3; ++c) p += 1.0f - g + g * float(params.darkColor[c]) / 255.0f;
        p /= 3.0f;
    }
    uint8_t curve[256];
    BuildLightCurve(p, curve);
    for (size_t i = 0; i < chain.size(); i += size_t(bpt)) {
        for (int c = 0; c < 3; ++c) chain[i + size_t(c)] = curve[chain[i + size_t(c)]];
        if (overlay) chain[i + 3] = uint8_t(255 - curve[255 - chain[i + 3]]);
    }
    return curve[0];
}

// The records that place each rectangle's map in the atlas, and each
// face's first record.
void WriteLightmapRecords(const std::vector<LightmapRect>& rects, int32_t width, int32_t height, GlLevelData* level) {
    level->lightmaps.resize(rects.size());
    for (size_t k = 0; k < rects.size(); ++k) {
        const LightmapRect& r = rects[k];
        const BspFace& f = gWorldFaces[r.face];
        const BspTexInfo& info = gWorldTextures[f.texInfo];
        const FaceExtents& e = gFaceExtents[r.face];
        if (level->faceLightmap[size_t(r.face)] == -1) level->faceLightmap[size_t(r.face)] = int32_t(k);
        LightmapRecord& rec = level->lightmaps[k];
        rec.s0 = (float(r.x) + (info.s[3] - float(e.textureMins[0])) / 16.0f + 0.5f) / float(width);
        rec.t0 = (float(r.y) + (info.t[3] - float(e.textureMins[1])) / 16.0f + 0.5f) / float(height);
        MakeCoordMatrix(info.s, 16.0f * float(width), rec.s0, info.t, 16.0f * float(height), rec.t0, rec.matrix);
    }
}

} // namespace

bool LightmapRectBefore(const LightmapRect& a, const LightmapRect& b) {
    if (a.height != b.height) return a.height > b.height;
    if (a.width != b.width) return a.width > b.width;
    if (a.face != b.face) return a.face < b.face;
    return a.slot < b.slot;
}

void BuildLightCurve(float p, uint8_t curve[256]) {
    for (int i = 0; i < 256; ++i) {
        if (i >= 128) {
            curve[i] = 255;
            continue;
        }
        const float v = std::trunc(255.0f * (p + (1.0f - p) * float(i) / 127.0f));
        curve[i] = uint8_t(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
    }
}

void OverlayTexel(uint8_t* texel, const uint8_t k[3]) {
    const int m = std::min({texel[0], texel[1], texel[2]});
    const int a = 255 - m;
    if (a < 1) {
        texel[3] = 0;
        return;
    }
    for (int j = 0; j < 3; ++j) texel[j] = uint8_t(std::clamp((texel[j] - m) * k[j] / a, 0, 255));
    texel[3] = uint8_t(a);
}

bool PackLightmapAtlas(const GlAtlasParams& params, GlLevelData* level, GlAtlasProblems* problems) {
    GlLightmapAtlas& atlas = level->atlas;
    const int32_t faceCount = std::min<int32_t>(gWorldFaceCount, int32_t(MAX_WORLD_FACES));
    level->faceLightmap.assign(size_t(std::max<int32_t>(faceCount, 0)), -1);
    level->lightmaps.clear();
    atlas.built = false;
    atlas.clientCopy.clear();
    const bool merged = params.lightingMethod == LM_MERGED;
    const bool overlay = params.lightingType == LT_ALPHA_OVERLAY;
    const int32_t bpt = overlay ? 4 : 3;

    int64_t area = 0;
    int32_t widest = 1;
    std::vector<LightmapRect> rects = CollectRects(*level, faceCount, merged, problems, &area, &widest);
    if (rects.empty()) return false;
    int32_t width = 0, height = 0;
    if (!PlaceOnShelves(rects, area, widest, params.maxTextureSize, &width, &height, problems)) return false;
    std::vector<uint8_t> chain = BuildChain(rects, *level, params, merged, overlay, bpt, width, height);
    if (chain.empty()) {
        problems->tooLarge = true;
        return false;
    }
    const uint8_t unlit = CurveTowardMinimumLight(params, overlay, bpt, chain);
    for (int c = 0; c < 3; ++c) atlas.unlitColor[c] = unlit;

    atlas.width = width;
    atlas.height = height;
    atlas.scaleS = 1.0f / (16.0f * float(width));
    atlas.scaleT = 1.0f / (16.0f * float(height));
    atlas.bytesPerTexel = bpt;
    atlas.merged = merged;
    WriteLightmapRecords(rects, width, height, level);
    atlas.clientCopy.swap(chain);
    atlas.built = true;
    return true;
}
