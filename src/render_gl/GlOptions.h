// The OpenGL renderer's options: the fourteen values of the chosen
// renderer's settings sub-key (read, checked, saved to "testRenderer"),
// the flag useMipmap, and the toggles and cycles the level's keys call.
// Every change announces itself to the debug sink.
#pragma once
#include <cstdint>

class SettingsKey;

enum : int32_t { TM_DISPLAY_LIST = 0, TM_TEXTURE_OBJECT = 1, TM_NONE = 2, TM_CLIENT_COPY = 3 };
enum : int32_t { TT_RGB = 0, TT_RGB5 = 1, TT_BGR = 2 };
enum : int32_t { LM_SINGLE = 0, LM_MERGED = 2, LM_CACHED = 3 };
enum : int32_t { LT_MULTIPLY_SRC = 1, LT_MULTIPLY_DST = 2, LT_ALPHA_OVERLAY = 3 };
enum : int32_t { MM_NO_MATRIX = 0, MM_DISPLAY_LIST = 1, MM_PRECALCULATED = 2, MM_RUNTIME = 3 };

struct GlOptions {
    // The values before the first read from the settings.
    int32_t filterMethod = 9984;
    int32_t textureMethod = TM_TEXTURE_OBJECT;
    int32_t textureType = TT_RGB;
    int32_t lightingMethod = 2;
    int32_t lightingType = LT_ALPHA_OVERLAY;
    int32_t matrixMethod = 0;
    int32_t vertexMethod = 2;
    int32_t palettedTextures = 0;
    int32_t fastPerspective = 0;
    int32_t reversedDepth = 1;
    int32_t canDrawSky = 0;
    int32_t useLighting = 0;
    int32_t dither = 0;
    int32_t aspect8 = 0;
    int32_t useMipmap = 1;

    // Reads the fourteen values (a missing one gets its default, written
    // back) and replaces those outside their accepted sets.
    void Read(const SettingsKey& key);
    // The fourteen values as a sub-key without any of them reads.
    void SetMissingDefaults();
    // Writes the fourteen values to the section "testRenderer".
    void Save() const;

    // The filter cycle: GL_NEAREST and GL_LINEAR lead into the mipmap
    // filters, which cycle among themselves; other values stay.
    void CycleFilterMethod();
    // The next matrix method (0 to 3 in a ring); false for a value outside
    // the ring, which stays.
    bool CycleMatrixMethod();
    void CycleVertexMethod(bool hasVertexArrays);
    void ShowLightingMethod() const;
    void SetDither(int32_t on);
    // True when the value changed (the caller then sets the hint).
    bool SetFastPerspective(int32_t on);
    void SetUseMipmap(int32_t on);
    void SetUseLighting(int32_t on);
    void SetCanDrawSky(int32_t on);
};
