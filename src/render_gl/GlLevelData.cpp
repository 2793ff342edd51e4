#include "render_gl/GlLevelData.h"

void MakeCoordMatrix(const float s[3], float sDivisor, float sOffset, const float t[3], float tDivisor, float tOffset,
                     float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    // Column-major: element (row r, column c) is out[c * 4 + r].
    for (int c = 0; c < 3; ++c) {
        out[c * 4 + 0] = s[c] / sDivisor;
        out[c * 4 + 1] = t[c] / tDivisor;
    }
    out[12] = sOffset;
    out[13] = tOffset;
    out[15] = 1.0f;
}

void GlLevelData::Clear() {
    faceOrder.clear();
    faceTexture.clear();
    faceLightmap.clear();
    lightmaps.clear();
    texinfos.clear();
    textures.clear();
    const uint8_t unlit[3] = {atlas.unlitColor[0], atlas.unlitColor[1], atlas.unlitColor[2]};
    atlas = GlLightmapAtlas{};
    // Kept from the last level that had light maps, as the passes expect.
    for (int i = 0; i < 3; ++i) atlas.unlitColor[i] = unlit[i];
}
