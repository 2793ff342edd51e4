/*
 * Tests how the shade tables and their colour settings are built. The palette light table is
 * checked per band, level and colour, including the 555 pixel mode, the worldspawn colour keys,
 * non-finite input, the model shade table, and the gamma and gain setters. The `Shade` fixture
 * resets the colour globals before and after each test and clears parsed entities afterwards.
 * `savedTable` puts back the first palette light table, so no test sees another's output.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/ColorParams.h"
#include "render/ColorSettings.h"
#include "render/GammaRamps.h"
#include "render/RenderView.h"
#include "render_sl/ShadeTables.h"
#include "support/ColorDefaults.h"
#include "support/SavedGlobal.h"
#include "world/EntityDef.h"

namespace {

// Start-up values of every colour global, restored around each test.
class Shade : public ::testing::Test {
protected:
    // Restoring before as well as after means a test does not depend on what ran earlier in the
    // process.
    void SetUp() override { Restore(); }
    void TearDown() override {
        Restore();
        ClearEntities();
    }
    static void Restore() {
        gColorMode555 = 0;
        gModelShadePalette = nullptr;
        RestoreColorDefaults();
    }
    // The ASSERT only returns from this helper, so a failed parse still lets the calling test run
    // on.
    static void Worldspawn(const std::string& keys) {
        ClearEntities();
        std::string text = "{ \"classname\" \"worldspawn\" " + keys + " }";
        ASSERT_EQ(ParseEntities(text.c_str()), 1);
        ReadWorldspawnColors();
    }
    // Bands are kPaletteBandSize apart and levels 256 apart; for example, band 1, level 31, colour
    // 3 reads kPaletteBandSize + 31 * 256 + 3.
    static uint16_t At(const uint16_t* table, int band, int level, int colour) {
        return table[band * kPaletteBandSize + level * 256 + colour];
    }
    // Zero-initialised, so any colour a test does not set is black.
    std::array<uint8_t, 768> palette{};
    // The table the tests build, put back for the next test.
    SavedGlobal<uint16_t[kPaletteLightTableSize]> savedTable{gPaletteLightTables[0]};
    uint16_t* table = gPaletteLightTables[0];
};

TEST_F(Shade, PaletteLightTableDefaults) {
    palette[3 * 1 + 2] = 255;                             // colour 1: red 255
    for (int c = 0; c < 3; ++c) palette[3 * 2 + c] = 255; // colour 2: white
    palette[3 * 3 + 0] = 200;                             // colour 3: blue 200, green 100
    palette[3 * 3 + 1] = 100;
    BuildPaletteLightTable(palette.data(), table);
    for (int level = 0; level < 64; ++level) {
        // Pure red has no green or blue up to its normal colour; above it the
        // push toward white (by its luminance, 76) brings them in.
        if (level <= 32) {
            EXPECT_EQ(At(table, 1, level, 1), 0) << level;
            EXPECT_EQ(At(table, 2, level, 1), 0) << level;
            EXPECT_EQ(At(table, 3, level, 1), At(table, 0, level, 1)) << level;
        }
        // Band 3 must equal the uint16 sum of bands 0 to 2 for every level and colour, so it is
        // the combined pixel.
        for (int colour = 0; colour < 256; ++colour)
            ASSERT_EQ(At(table, 3, level, colour), uint16_t(At(table, 0, level, colour) + At(table, 1, level, colour) +
                                                            At(table, 2, level, colour)));
    }
    // Levels 31 and 32 both give ramp index 31: the normal colour is reached at 31 and kept at 32.
    EXPECT_EQ(At(table, 0, 31, 1), gGammaRamp5[0][31] << 11);
    EXPECT_EQ(At(table, 0, 32, 1), gGammaRamp5[0][31] << 11);
    for (int colour = 0; colour < 256; ++colour) EXPECT_EQ(At(table, 3, 0, colour), 0) << colour;
    EXPECT_EQ(At(table, 3, 63, 2), 0xFFFF);
    // Level 63 of pure red: red 179 * 255 / 256 + 75, green and blue 75.
    EXPECT_EQ(At(table, 0, 63, 1), gGammaRamp5[0][253 >> 3] << 11);
    EXPECT_EQ(At(table, 1, 63, 1), gGammaRamp6[1][75 >> 2] << 5);
    // Colour 3 at level 31 is its own colour through the ramps.
    EXPECT_EQ(At(table, 1, 31, 3), gGammaRamp6[1][100 >> 2] << 5);
    EXPECT_EQ(At(table, 2, 31, 3), gGammaRamp5[2][200 >> 3]);

    // In 555 mode the top channel shifts by 10, the middle one uses the 5-bit ramp, and full white
    // is 0x7FFF.
    gColorMode555 = 1;
    BuildPaletteLightTable(palette.data(), table);
    EXPECT_EQ(At(table, 0, 31, 1), gGammaRamp5[0][31] << 10);
    EXPECT_EQ(At(table, 1, 31, 3), gGammaRamp5[1][100 >> 3] << 5);
    EXPECT_EQ(At(table, 3, 63, 2), 0x7FFF);
}

TEST_F(Shade, ColorMinDarkensLevelZeroTowardItsColour) {
    Worldspawn("\"colormin\" \"1 0 0 0.5\"");
    EXPECT_EQ(gColorParams.darkColor.red, 255);
    EXPECT_EQ(gColorParams.darkMix, 0.5f);
    BuildPaletteLightTable(palette.data(), table); // every colour black
    // A mix of 0.5 toward 255 gives 127, and 127 >> 3 is ramp index 15.
    EXPECT_EQ(At(table, 0, 0, 0), gGammaRamp5[0][127 >> 3] << 11);
    EXPECT_EQ(At(table, 1, 0, 0), 0);
}

TEST_F(Shade, NonFiniteAndHugeValuesSaturate) {
    // The expectations show NaN gain and NaN mix read as 0, and biases clamped to 0 or 255.
    Worldspawn("\"color\" \"1e30 nan -1e30 nan nan inf -inf -1e30\" \"colormin\" \"nan 1 1 nan\" \"gain\" \"nan\"");
    EXPECT_EQ(gColorParams.keep, 0.0f);
    EXPECT_EQ(gColorParams.normalBias.red, 0);
    EXPECT_EQ(gColorParams.normalBias.green, 255);
    EXPECT_EQ(gColorParams.darkMix, 0.0f);
    EXPECT_EQ(gGain, 0.0f);
    for (int c = 0; c < 3; ++c) palette[c] = 255;
    BuildPaletteLightTable(palette.data(), table); // no overflow, no crash
    Worldspawn("\"color\" \"1e30 1 1 1 0 0 0 -1e30\"");
    BuildPaletteLightTable(palette.data(), table);
    // An extreme colour key saturates white to every bit at level 31.
    EXPECT_EQ(At(table, 3, 31, 0), 0xFFFF);
}

TEST_F(Shade, ModelShadeTable) {
    std::array<uint8_t, 768> mdl{};
    for (int c = 0; c < 3; ++c) mdl[3 * 7 + c] = 255;
    gModelShadePalette = mdl.data();
    BuildModelShadeTable(0);
    EXPECT_EQ(gRendererPixel555, 0);
    // Entries are colour * 32 + shade, so shade 31 of white gives 30, 61, 30 packed as 565.
    EXPECT_EQ(gModelShade16[7 * 32 + 31], 30 << 11 | 61 << 5 | 30);
    EXPECT_EQ(gModelShade16[7 * 32 + 0], 0);
    BuildModelShadeTable(1);
    EXPECT_EQ(gRendererPixel555, 1);
    EXPECT_EQ(gModelShade16[7 * 32 + 31], 30 << 10 | 30 << 5 | 30);
}

TEST_F(Shade, SetGammaAndGain) {
    // The software renderer's tables follow each new value, once.
    SavedGlobal<RenderHooks> savedHooks{gRenderHooks};
    // Static so the captureless lambda can reach it; it is reset because the static outlives each
    // run.
    static int rebuilt;
    rebuilt = 0;
    gRenderHooks.rampsChanged = [] { ++rebuilt; };
    // A sentinel value: it survives only while the ramps are not rebuilt.
    gGammaRamp5[0][5] = 99;
    // Both calls pass values already in effect, so neither the ramps nor the hook change.
    SetGamma(0.0f); // the current value: nothing rebuilt
    SetGain(0.5f);
    EXPECT_EQ(gGammaRamp5[0][5], 99);
    EXPECT_EQ(rebuilt, 0);
    SetGamma(0.3f);
    EXPECT_EQ(GetGamma(), 0.3f);
    EXPECT_NE(gGammaRamp5[0][5], 99);
    EXPECT_EQ(rebuilt, 1);
    uint8_t before = gGammaRamp5[0][5];
    SetGain(0.6f);
    EXPECT_EQ(GetGain(), 0.6f);
    EXPECT_NE(gGammaRamp5[0][5], before);
    EXPECT_EQ(rebuilt, 2);
}

} // namespace
