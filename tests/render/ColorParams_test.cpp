// The level's colour parameters from its worldspawn keys, and the gamma
// ramps they shape, which both renderers read.
#include "render/ColorParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "render/GammaRamps.h"
#include "support/ColorDefaults.h"
#include "world/EntityDef.h"

namespace {

// Start-up values of every colour global, restored around each test.
class Colors : public ::testing::Test {
protected:
    // Restoring before each test as well as after means no test depends on colour state left by
    // tests in other suites.
    void SetUp() override { Restore(); }
    void TearDown() override {
        Restore();
        // Drops the worldspawn that Worldspawn parsed, so later tests start with no entities.
        ClearEntities();
    }
    static void Restore() { RestoreColorDefaults(); }
    // keys must already be quoted key-value pairs. A failed ASSERT returns only from this helper,
    // and the calling test then goes on with the globals unchanged.
    static void Worldspawn(const std::string& keys) {
        ClearEntities();
        std::string text = "{ \"classname\" \"worldspawn\" " + keys + " }";
        ASSERT_EQ(ParseEntities(text.c_str()), 1);
        ReadWorldspawnColors();
    }
};

TEST_F(Colors, DefaultFiveBitRamp) {
    const uint8_t expected[32] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    // Each of the three channel ramps must equal the same 32-entry table.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(0, std::memcmp(gGammaRamp5[c], expected, 32)) << c;
    EXPECT_EQ(gGammaRamp6[1][63], 63);
    EXPECT_EQ(gGammaRamp8[2][255], 255);
}

TEST_F(Colors, GainOutsideTheCurveGivesFiniteRamps) {
    gGain = 0.0f;
    BuildGammaRamps();
    uint8_t atZero[32];
    std::memcpy(atZero, gGammaRamp5[0], 32);
    // Gain 0 is the reference. Negative gains and NaN must each build exactly the ramp that gain 0
    // does.
    for (float gain : {-0.9f, -0.05f, NAN}) {
        gGain = gain;
        BuildGammaRamps();
        EXPECT_EQ(0, std::memcmp(gGammaRamp5[0], atZero, 32)) << gain;
    }
    gGain = 1.0f; // clamped to 0.99: steep but within 0..m, rising
    BuildGammaRamps();
    // The 8-bit ramp may not fall anywhere, even at this steep setting.
    for (int i = 1; i < 256; ++i) EXPECT_GE(gGammaRamp8[0][i], gGammaRamp8[0][i - 1]) << i;
    EXPECT_EQ(gGammaRamp8[0][255], 255);
}

TEST_F(Colors, WorldspawnKeys) {
    Worldspawn("\"gamma\" \"1.2\" \"gain\" \"2\"");
    for (float g : gChannelGamma) EXPECT_FLOAT_EQ(g, 1.2f);
    // A gain of 2 is stored as 1.0. Building the ramps then clamps it further.
    EXPECT_EQ(gGain, 1.0f);
    Worldspawn("\"gamma\" \"0.5 2 3\"");
    // One gamma value applies to all three channels. Three values set them separately, and 0.5
    // reads back as 1.0.
    EXPECT_EQ(gChannelGamma[0], 1.0f);
    EXPECT_EQ(gChannelGamma[1], 2.0f);
    EXPECT_EQ(gChannelGamma[2], 3.0f);
    EXPECT_EQ(gGain, 1.0f); // a level without the key keeps the previous gain
    // Bias and bright colours come back as bytes within 0..255, as the 128 and 255 below show.
    Worldspawn("\"color\" \"2 1 0.5 1.5 0.5 -1 9 0\" \"colormax\" \"0 0.5 1 3\"");
    EXPECT_EQ(gColorParams.channelScale[0], 2.0f);
    EXPECT_EQ(gColorParams.keep, 1.0f);
    EXPECT_EQ(gColorParams.normalBias.red, 128);
    EXPECT_EQ(gColorParams.normalBias.green, 0);
    EXPECT_EQ(gColorParams.normalBias.blue, 255);
    EXPECT_EQ(gColorParams.brightLuma, 0.0f);
    EXPECT_EQ(gColorParams.brightColor.green, 128);
    EXPECT_EQ(gColorParams.brightMix, 1.0f);
    Worldspawn("\"color\" \"3\""); // the missing values are 1.0
    EXPECT_EQ(gColorParams.channelScale[0], 3.0f);
    EXPECT_EQ(gColorParams.channelScale[1], 1.0f);
    // The value behind red bias is missing, so it defaults to 1.0 and gives the top byte, 255.
    EXPECT_EQ(gColorParams.normalBias.red, 255);
}

} // namespace
