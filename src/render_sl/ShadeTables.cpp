/*
 * Builds the colour tables the software renderer lights and shades with: for each palette of the
 * open texture file, a 64-level light table taking each colour from a dark tint through its normal
 * value to a bright tint, and a 32-level model shade table. The tables are packed for the current
 * 5-5-5 or 5-6-5 display mode and read the gamma ramps. ApplyColorMode therefore sets the mode and
 * ramps before rebuilding the tables. A mode change drops texture pages, and RebuildAfterRamps
 * drops cached surfaces made from the old tables.
 */
#include "render_sl/ShadeTables.h"

#include "render/ColorParams.h"
#include "render/GammaRamps.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/TexturePages.h"
#include "world/KelFile.h"

uint16_t gPaletteLightTables[kMaxPalettes][kPaletteLightTableSize];
int32_t gColorMode555 = 0;
int32_t gRendererPixel555 = 0;
uint16_t gModelShade16[256 * kModelShadeLevels];
const uint8_t* gModelShadePalette = nullptr;

namespace {

// Takes a 64-bit value so that products of two 32-bit factors clamp instead of overflowing.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : int32_t(v); }

int32_t Clamp255(int64_t v) { return Clamp(v, 0, 255); }

// Tolerates a missing surface cache, so a rebuild can run before one exists.
void EvictAllSurfaces() {
    if (gSurfaceCache) gSurfaceCache->EvictAll();
}

} // namespace

void BuildPaletteLightTable(const uint8_t* palette, uint16_t* table) {
    const ColorParams& p = gColorParams;
    int32_t k[3], o[3], q[3];
    // Factors in 8.8 fixed point: k[c] scales each palette channel, o[c] adds the normal bias, e
    // scales the normal colour toward the dark tint and q[c] adds the dark colour.
    int32_t e = SaturateToInt((1.0f - p.darkMix) * 256.0f, INT32_MIN, INT32_MAX);
    for (int c = 0; c < 3; ++c) {
        k[c] = SaturateToInt(p.keep * p.channelScale[c] * 256.0f, INT32_MIN, INT32_MAX);
        o[c] = SaturateToInt(float(p.normalBias.Channel(c)) * (1.0f - p.keep), INT32_MIN, INT32_MAX);
        q[c] = SaturateToInt(float(p.darkColor.Channel(c)) * p.darkMix, INT32_MIN, INT32_MAX);
    }
    for (int colour = 0; colour < 256; ++colour) {
        const uint8_t* entry = palette + 3 * colour;
        int32_t n[3], d[3], b[3];
        for (int c = 0; c < 3; ++c) {
            int32_t pc = entry[2 - c]; // red is byte 2, blue byte 0
            n[c] = Clamp255(int64_t(k[c]) * pc / 256 + o[c]);
            d[c] = Clamp255(int64_t(n[c]) * e / 256 + q[c]);
        }
        // Bright tint: m is how far the colour is pushed toward brightColor, and g is the share of
        // the normal colour that is kept.
        float luma = 0.299f * float(n[0]) + 0.597f * float(n[1]) + 0.114f * float(n[2]);
        float m = p.brightMix * (luma + (1.0f - luma) * (1.0f - p.brightLuma));
        int32_t g = SaturateToInt(256.0f - m, INT32_MIN, INT32_MAX);
        for (int c = 0; c < 3; ++c) {
            int64_t push = SaturateToInt(float(p.brightColor.Channel(c)) * m / 256.0f, INT32_MIN, INT32_MAX);
            b[c] = Clamp255(int64_t(g) * n[c] / 256 + push);
        }
        // Levels 0 to 31 fade from the dark colour d to the normal colour n, and 32 to 63 from n
        // to the bright colour b. Levels 31 and 32 both give n exactly, and level 16 is d*15/31 +
        // n*16/31.
        for (int level = 0; level < kLightLevels; ++level) {
            int32_t v[3];
            for (int c = 0; c < 3; ++c) {
                if (level < 32)
                    v[c] = d[c] * (31 - level) / 31 + n[c] * level / 31;
                else
                    v[c] = n[c] * (31 - (level - 32)) / 31 + b[c] * (level - 32) / 31;
            }
            uint16_t red, green, blue;
            // gColorMode555 must already hold the new mode: 5-5-5 puts red at bit 10 with a 5-bit
            // green, 5-6-5 puts red at bit 11 with a 6-bit green taken from the top six bits of v.
            if (gColorMode555) {
                red = uint16_t(gGammaRamp5[kRampRed][v[0] >> 3] << 10);
                green = uint16_t(gGammaRamp5[kRampGreen][v[1] >> 3] << 5);
            } else {
                red = uint16_t(gGammaRamp5[kRampRed][v[0] >> 3] << 11);
                green = uint16_t(gGammaRamp6[kRampGreen][v[1] >> 2] << 5);
            }
            blue = gGammaRamp5[kRampBlue][v[2] >> 3];
            int32_t at = level * 256 + colour;
            table[at] = red;
            table[kPaletteBandSize + at] = green;
            table[2 * kPaletteBandSize + at] = blue;
            // The three parts occupy separate bits, so their sum is the packed pixel.
            table[3 * kPaletteBandSize + at] = uint16_t(red + green + blue);
        }
    }
}

void BuildAllPaletteLightTables() {
    uint32_t count = gKelHeader.paletteCount;
    // Palettes past the table capacity are not built.
    if (count > uint32_t(kMaxPalettes)) count = kMaxPalettes;
    for (uint32_t i = 0; i < count; ++i) BuildPaletteLightTable(gKelPalettes[i], gPaletteLightTables[i]);
}

void BuildModelShadeTable(int32_t pixel555) {
    gRendererPixel555 = pixel555;
    for (int colour = 0; colour < 256; ++colour) {
        int32_t r = 0, g = 0, b = 0;
        if (gModelShadePalette) {
            r = gModelShadePalette[3 * colour];
            g = gModelShadePalette[3 * colour + 1];
            b = gModelShadePalette[3 * colour + 2];
        }
        // Level j scales each channel by j/256 before packing, so j = 31 and r = 255 give 30;
        // green in 5-6-5 divides by 128 to fill its sixth bit.
        for (int j = 0; j < kModelShadeLevels; ++j) {
            uint16_t pixel;
            if (pixel555)
                pixel = uint16_t(Clamp(j * r / 256, 0, 31) << 10 | Clamp(j * g / 256, 0, 31) << 5 |
                                 Clamp(j * b / 256, 0, 31));
            else
                pixel = uint16_t(Clamp(j * r / 256, 0, 31) << 11 | Clamp(j * g / 128, 0, 63) << 5 |
                                 Clamp(j * b / 256, 0, 31));
            gModelShade16[colour * kModelShadeLevels + j] = pixel;
        }
    }
}

void ApplyColorMode(int32_t pixel555) {
    // Texture pages built in the old pixel format are flushed only when the mode actually changes.
    if (pixel555 != gColorMode555) FlushKelTextures();
    gColorMode555 = pixel555;
    // Ramps come first because the light tables read them.
    BuildGammaRamps();
    BuildAllPaletteLightTables();
    BuildModelShadeTable(pixel555);
}

void RebuildAfterRamps() {
    // Cached surfaces were lit through the old tables, so they are dropped before the tables
    // change.
    EvictAllSurfaces();
    BuildAllPaletteLightTables();
}
