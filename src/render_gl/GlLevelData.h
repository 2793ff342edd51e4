// What the OpenGL renderer keeps of a prepared level for drawing it: the
// face order, each texture's frames in the name slots (or why it has
// none), the texture-coordinate records of the texinfos, the light-map
// records and the atlas that holds every light map.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kGlMaxLightmapRecords = 30000;

// A 4x4 matrix in OpenGL's column-major order whose rows are
// (s / sDivisor, sOffset), (t / tDivisor, tOffset), zero and (0, 0, 0, 1):
// with object-coordinate generation it maps a world point to (s, t).
void MakeCoordMatrix(const float s[3], float sDivisor, float sOffset, const float t[3], float tDivisor, float tOffset,
                     float out[16]);

// One per texinfo. invWidth and invHeight are 1 / the texture's sides and
// the matrix maps world points to coordinates in units of the texture's
// size; both are filled under every matrix method. list is a display
// list that loads the matrix, made only under MM_DISPLAY_LIST (0: none,
// never to be called).
struct TexinfoMatrixRecord {
    float invWidth = 0.0f;
    float invHeight = 0.0f;
    uint32_t list = 0;
    float matrix[16] = {};
};

// One per light map in the atlas. A vertex v of the face gets the atlas
// coordinates (v.S x atlas.scaleS + s0, v.T x atlas.scaleT + t0), which
// the matrix gives from object coordinates; list as for the texinfos.
struct LightmapRecord {
    float s0 = 0.0f;
    float t0 = 0.0f;
    uint32_t list = 0;
    float matrix[16] = {};
};

enum GlTextureKind : uint8_t {
    GLTEX_NONE = 0,    // no frames (no texels, a short read, no name slot left): drawn untextured
    GLTEX_FRAMES = 1,  // frames in the name slots from firstSlot
    GLTEX_SKIPPED = 2, // a record without texels (flag 4): its faces are not drawn
    GLTEX_SOLID = 3,   // flag 8: drawn untextured in its colour
};

// One per record of the texture file.
struct GlLevelTexture {
    uint8_t kind = GLTEX_NONE;
    // Four-byte texels (colour-keyed or translucent).
    uint8_t hasAlpha = 0;
    // The record's colour as red, green, blue.
    uint8_t colour[3] = {};
    // First name slot and the number of frames made from it (16 for a
    // warped texture); the slot of a frame is what GetTextureFrame gives.
    int32_t firstSlot = -1;
    int32_t frames = 0;
    // The size the frames were made at (powers of two).
    int32_t width = 0;
    int32_t height = 0;
};

// The atlas of all light maps. Its texture name is the texture store's
// atlasName; under the client copy the chain is kept here instead and
// uploaded with 3 or 4 components (bytesPerTexel) in the texture type's
// byte order.
struct GlLightmapAtlas {
    // False: no atlas (no light data, too tall, nothing to pack); the light
    // passes are then left out.
    bool built = false;
    int32_t width = 0;
    int32_t height = 0;
    float scaleS = 0.0f; // 1 / (16 width)
    float scaleT = 0.0f; // 1 / (16 height)
    // 4 for the alpha overlay (lightingType 3), else 3.
    int32_t bytesPerTexel = 3;
    // Built with LM_MERGED: one record per face whatever its styles.
    bool merged = false;
    // The colour of faces without a light map in the pass before the
    // textures (grey; black before any level).
    uint8_t unlitColor[3] = {};
    std::vector<uint8_t> clientCopy;
};

struct GlLevelData {
    // Every face index in drawing order: by palette, texture, texinfo and
    // face, each descending. The renderer's faceSortPos is its inverse.
    std::vector<int32_t> faceOrder;
    // Per face: the texture-file record it shows, -1 when its texinfo does
    // not lead to one (drawn untextured).
    std::vector<int32_t> faceTexture;
    // Per face: its first light-map record, -1 for none; a face's records
    // are consecutive in style order (one with a merged atlas).
    std::vector<int32_t> faceLightmap;
    std::vector<LightmapRecord> lightmaps;
    // Per texinfo of the level.
    std::vector<TexinfoMatrixRecord> texinfos;
    // Per record of the texture file.
    std::vector<GlLevelTexture> textures;
    GlLightmapAtlas atlas;
    // The level's sky texture, -1 for none; set when the sky is loaded and
    // counted as used by the preparation.
    int32_t skyTexture = -1;

    // Forgets the level (no OpenGL calls); the sky texture stays.
    void Clear();
};
