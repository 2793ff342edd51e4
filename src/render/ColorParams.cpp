/*
 * Fills gColorParams, gChannelGamma and gGain from the level's worldspawn entity.
 * ReadWorldspawnColors looks the entity up and parses each key with ReadFloats, which leaves any
 * number not given at the starting value the caller put there. Colours go through ChannelByte, and
 * mixes are clamped to 0..1. gColorParams is put back to gDefaultColorParams by ResetColorParams,
 * and this file's static initializer sets those defaults to a default-constructed ColorParams.
 */
#include "render/ColorParams.h"

#include <cstdio>

#include "render/GammaRamps.h"
#include "world/EntityDef.h"

ColorParams gDefaultColorParams;
ColorParams gColorParams;

namespace {

constexpr int kKeyBufferSize = 100;

uint8_t ChannelByte(float value) { return uint8_t(SaturateToInt(ClampFloat(value * 256.0f, 0.0f, 255.0f), 0, 255)); }

// Reads up to `count` floats of a key, each 1.0 (or `fallback`) when not
// given; false when the key is absent. Returns how many were read.
bool ReadFloats(const EntityDef* world, const char* key, const char* format, float* v, int count, int* read) {
    char buffer[kKeyBufferSize];
    if (!world->GetString(key, buffer, sizeof buffer)) return false;
    int n = 0;
    switch (count) {
        case 1:
            n = std::sscanf(buffer, format, &v[0]);
            break;
        case 3:
            n = std::sscanf(buffer, format, &v[0], &v[1], &v[2]);
            break;
        case 4:
            n = std::sscanf(buffer, format, &v[0], &v[1], &v[2], &v[3]);
            break;
        // Any other count is read as eight values; the format decides how many are filled.
        default:
            n = std::sscanf(buffer, format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
            break;
    }
    *read = n < 0 ? 0 : n;
    // A key that is present but holds no numbers still returns true, with read 0, because sscanf's
    // EOF is counted as none read.
    return true;
}

struct DefaultsInitializer {
    DefaultsInitializer() { InitColorDefaults(); }
};
DefaultsInitializer sDefaults;

} // namespace

void InitColorDefaults() { gDefaultColorParams = ColorParams(); }

void ResetColorParams() { gColorParams = gDefaultColorParams; }

int ReadWorldspawnColors() {
    const EntityDef* world = FindEntityDef("worldspawn", nullptr);
    // Without a worldspawn, nothing changes.
    if (!world) return 1;
    int read = 0;
    float v[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    if (ReadFloats(world, "color", "%f %f %f %f %f %f %f %f", v, 8, &read)) {
        for (int c = 0; c < 3; ++c) gColorParams.channelScale[c] = v[c];
        gColorParams.keep = ClampFloat(v[3], 0.0f, 1.0f);
        gColorParams.normalBias.Set(ChannelByte(v[4]), ChannelByte(v[5]), ChannelByte(v[6]));
        gColorParams.brightLuma = v[7];
    }
    float w[4] = {1, 1, 1, 1};
    if (ReadFloats(world, "colormin", "%f %f %f %f", w, 4, &read)) {
        gColorParams.darkColor.Set(ChannelByte(w[0]), ChannelByte(w[1]), ChannelByte(w[2]));
        gColorParams.darkMix = ClampFloat(w[3], 0.0f, 1.0f);
    }
    float x[4] = {1, 1, 1, 1};
    if (ReadFloats(world, "colormax", "%f %f %f %f", x, 4, &read)) {
        gColorParams.brightColor.Set(ChannelByte(x[0]), ChannelByte(x[1]), ChannelByte(x[2]));
        gColorParams.brightMix = ClampFloat(x[3], 0.0f, 1.0f);
    }
    float g[3] = {1, 1, 1};
    if (ReadFloats(world, "gamma", "%f %f %f ", g, 3, &read)) {
        // A single number sets all three channels; if none parse, all three stay 1 before the
        // 1..20 clamp.
        if (read < 3) g[1] = g[2] = g[0];
        for (int c = 0; c < 3; ++c) gChannelGamma[c] = ClampFloat(g[c], 1.0f, 20.0f);
    }
    float gain = 0.5f;
    if (ReadFloats(world, "gain", "%f ", &gain, 1, &read)) {
        if (read < 1) gain = 0.5f;
        gGain = ClampFloat(gain, 0.0f, 1.0f);
    }
    return 1;
}
