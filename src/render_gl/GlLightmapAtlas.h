// The packing of every face's light maps into one atlas image, without
// OpenGL: rectangles sorted by size on shelves, the maps added in (styles
// baked at their stored intensity), the overlay form, the mip levels and
// the curve toward the level's minimum light colour; then the records
// that place each face's maps in the atlas.
#pragma once
#include <cstdint>
#include <vector>

#include "render_gl/GlLevelData.h"

struct LightmapRect {
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t face = 0;
    int32_t slot = 0; // position in the face's style bytes
};

// Height descending, then width descending, face and slot ascending.
bool LightmapRectBefore(const LightmapRect& a, const LightmapRect& b);

struct GlAtlasParams {
    int32_t lightingType = 1;
    int32_t lightingMethod = 0;
    int32_t textureType = 0;
    int32_t maxTextureSize = 65536;
    // The "colormin" colour (red, green, blue) and its weight.
    uint8_t darkColor[3] = {};
    float darkMix = 0.0f;
};

// What the packing met that it left out, for one report line per kind.
struct GlAtlasProblems {
    int32_t facesWithoutData = 0;  // styles but light offset -1
    int32_t facesPastCapacity = 0; // beyond the records' room
    bool tooLarge = false;         // taller or wider than the maximum texture size
};

// curve[i] for the light levels: P + (1 - P) x i / 127 of 255, 255 from 128.
void BuildLightCurve(float p, uint8_t curve[256]);
// The overlay form of a texel of colour bytes b and texture colour k:
// the grey part becomes alpha, the rest tinted by k.
void OverlayTexel(uint8_t* texel, const uint8_t k[3]);

// Packs the loaded level's light maps (faces, extents, light data and the
// texture file's colours) into level->atlas (its chain in clientCopy)
// and fills faceLightmap and lightmaps (offsets and matrices; no display
// lists). False when no atlas was made; the faces then have no records.
// level->faceTexture must be filled.
bool PackLightmapAtlas(const GlAtlasParams& params, GlLevelData* level, GlAtlasProblems* problems);
