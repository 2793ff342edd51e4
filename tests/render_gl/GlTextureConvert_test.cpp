// The OpenGL level preparation without OpenGL: face order, palette tables,
// the texel layouts, resampling, keys, translucency, warping, the plan of
// name slots and the reading of the texture file.
#include <gtest/gtest.h>

#include "LevelPrepFixture.h"
#include "render_gl/GlLevelPrep.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlTextureConvert.h"
#include "render_gl/GlTextures.h"

namespace {

class GlTextureConvertTest : public LevelPrepFixture {
protected:
    // The first frame of texture `index` of the open file as converted.
    std::vector<uint8_t> Convert(int index, int32_t textureType, int frame = 0, const uint8_t (*ramps)[256] = nullptr) {
        // IdentityRamps is used whenever no ramps are passed in.
        const IdentityRamps identity;
        GlTextureConverter converter(textureType, ramps ? ramps : identity.v);
        // The form is classified with a maximum of 256 and aspect8 0, the same arguments the tests
        // pass to ClassifyGlTexture directly. The chain must be exactly MipChainBytes long for
        // that form.
        const GlTextureForm form = ClassifyGlTexture(gKelTextures[index], textureType, 256, 0);
        std::vector<uint8_t> chain;
        EXPECT_TRUE(converter.MakeFrame(gKelFile, gKelTextures[index], form, frame, &chain));
        EXPECT_EQ(chain.size(), MipChainBytes(form.width, form.height, form.bytesPerTexel));
        return chain;
    }
};

TEST_F(GlTextureConvertTest, FacesOrderByPaletteTextureTexinfoAndFaceDescending) {
    KelFileSpec kel;
    kel.palettes.assign(4, GreyPalette());
    for (uint8_t palette : {1, 3, 1, 3})
        kel.textures.push_back(ChainTexture(8, 8, palette, [](int, int, int) { return 1; }));
    OpenKel(kel);
    WorldBuilder w;
    // Texinfos 3 and 4 both use texture 3, and faces 4 and 5 share texinfo 4, so every level of
    // the ordering is exercised.
    const int ti[5] = {FlatTexInfo(w, 0), FlatTexInfo(w, 1), FlatTexInfo(w, 2), FlatTexInfo(w, 3), FlatTexInfo(w, 3)};
    for (int texInfo : {ti[0], ti[1], ti[2], ti[3], ti[4], ti[4]}) FlatFace(w, texInfo, 0, 0, 16, 16);
    InstallWorld(w);

    GlLevelData level;
    OrderLevelFaces(&level);
    // Palette 3 first; its textures 3 then 1; texture 3's texinfos 4 then 3;
    // texinfo 4's faces 5 then 4.
    EXPECT_EQ(level.faceOrder, (std::vector<int32_t>{5, 4, 3, 1, 2, 0}));
    // faceTexture is indexed by face number, not by position in the order, so faces 3, 4 and 5 all
    // show texture 3.
    EXPECT_EQ(level.faceTexture, (std::vector<int32_t>{0, 1, 2, 3, 3, 3}));
}

TEST(GlPaletteTables, GammaRampsPerChannelInTheTypesByteOrder) {
    uint8_t palettes[1][KEL_PALETTE_BYTES] = {};
    palettes[0][3 * 7 + 0] = 10; // blue
    palettes[0][3 * 7 + 1] = 20; // green
    palettes[0][3 * 7 + 2] = 30; // red
    // Ramps that tell the channels apart.
    uint8_t ramps[3][256];
    // Ramp c multiplies by c+2, capped at 255, so each output shows which ramp it went through.
    // Red 30 through ramp 0 gives 60, green 20 through ramp 1 gives 60, and blue 10 through ramp 2
    // gives 40. TT_RGB puts red first and TT_BGR puts blue first.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) ramps[c][i] = uint8_t(std::min(255, i * (c + 2)));
    struct Case {
        int32_t type;
        uint8_t expected[3];
    } cases[] = {
            {TT_RGB, {60, 60, 40}},
            {TT_RGB5, {60, 60, 40}},
            {TT_BGR, {40, 60, 60}},
    };
    for (const Case& c : cases) {
        auto tables = std::make_unique<GlPaletteTables>();
        BuildGlPaletteTables(palettes, 1, ramps, c.type, tables.get());
        for (int b = 0; b < 3; ++b) EXPECT_EQ(tables->colour[0][7][b], c.expected[b]) << c.type << " byte " << b;
        // The 5-5-5 value takes the first byte into bits 0-4.
        const uint8_t* e = c.expected;
        EXPECT_EQ(tables->rgb5[0][7], uint16_t((e[2] >> 3) << 10 | (e[1] >> 3) << 5 | (e[0] >> 3))) << c.type;
    }
}

TEST_F(GlTextureConvertTest, PaletteTextureOfSixtyFourSquareKeepsItsSevenLevels) {
    KelFileSpec kel;
    KelPalette p{};
    SetEntry(p, 5, 200, 100, 50);
    SetEntry(p, 6, 1, 2, 3);
    kel.palettes.push_back(p);
    kel.textures.push_back(ChainTexture(64, 64, 0, [](int l, int, int) { return l == 6 ? 6 : 5; }));
    OpenKel(kel);
    const std::vector<uint8_t> rgb = Convert(0, TT_RGB);
    // The chain holds 5461 texels across the seven levels from 64x64 down to 1x1, at three bytes
    // each.
    ASSERT_EQ(rgb.size(), size_t(3 * (4096 + 1024 + 256 + 64 + 16 + 4 + 1)));
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)), (std::vector<uint8_t>{200, 100, 50}));
    // The 1 x 1 level is the last texel.
    EXPECT_EQ((std::vector<uint8_t>(rgb.end() - 3, rgb.end())), (std::vector<uint8_t>{1, 2, 3}));
    const std::vector<uint8_t> bgr = Convert(0, TT_BGR);
    EXPECT_EQ((std::vector<uint8_t>(bgr.begin(), bgr.begin() + 3)), (std::vector<uint8_t>{50, 100, 200}));
    const std::vector<uint8_t> rgb5 = Convert(0, TT_RGB5);
    ASSERT_EQ(rgb5.size(), size_t(2 * 5461));
    // The first two bytes are read low byte first. For TT_RGB, red 200 lands in bits 0-4 as 25,
    // green in bits 5-9 as 12 and blue 50 in bits 10-14 as 6.
    EXPECT_EQ(rgb5[0] | rgb5[1] << 8, (50 >> 3) << 10 | (100 >> 3) << 5 | (200 >> 3));
}

TEST_F(GlTextureConvertTest, SixteenBitTexelsSkipTheirPaddingRowsAndPassNoRamp) {
    // Red, green, blue and a mix; rows of 0xffff around each level.
    const uint16_t values[4] = {0xf800, 0x07e0, 0x001f, 0x8a51};
    KelFileSpec kel;
    kel.palettes.push_back({});
    kel.textures.push_back(ChainTexture(8, 8, KEL_PALETTE_16BIT, [&](int, int x, int) { return values[x % 4]; }));
    OpenKel(kel);
    uint8_t ramps[3][256] = {}; // everything black if the ramps were used
    struct Case {
        int32_t type;
        // Per value: the bytes of the converted texel.
        std::vector<std::vector<int>> texels;
    } cases[] = {
            {TT_RGB, {{0xf8, 0, 0}, {0, 0xfc, 0}, {0, 0, 0xf8}, {0x88, 0x48, 0x88}}},
            {TT_BGR, {{0, 0, 0xf8}, {0, 0xfc, 0}, {0xf8, 0, 0}, {0x88, 0x48, 0x88}}},
            // 5-5-5 with red in bits 0-4, green losing its lowest bit.
            {TT_RGB5, {{0x1f, 0x00}, {0xe0, 0x03}, {0x00, 0x7c}, {0x31, 0x45}}},
    };
    // The mixed value traces as red bits 17, green bits 18 and blue bits 17. Widened to bytes with
    // the low bits zero, that gives 0x88, 0x48 and 0x88. In 5-5-5 form green drops a bit to 9,
    // giving 17 | 9<<5 | 17<<10 = 0x4531, stored as 0x31 then 0x45.
    for (const Case& c : cases) {
        const std::vector<uint8_t> chain = Convert(0, c.type, 0, ramps);
        const size_t bpt = c.texels[0].size();
        for (size_t x = 0; x < 4; ++x)
            for (size_t b = 0; b < bpt; ++b)
                EXPECT_EQ(chain[x * bpt + b], c.texels[x][b]) << c.type << " texel " << x << " byte " << b;
        // Level 1 (4 x 4) starts right after level 0: no padding row read.
        EXPECT_EQ(chain[64 * bpt], chain[0]) << c.type;
        // 64 + 16 + 4 + 1 = 85 texels.
        EXPECT_EQ(chain.size(), 85 * bpt) << c.type;
    }
}

TEST_F(GlTextureConvertTest, HundredByThirtyIsResampledToSixtyFourBySixteen) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    auto texel = [](int l, int x, int y) { return uint16_t((x * 5 + y * 17 + l * 101) % 256); };
    kel.textures.push_back(ChainTexture(100, 30, 0, texel));
    OpenKel(kel);
    const GlTextureForm form = ClassifyGlTexture(gKelTextures[0], TT_RGB, 256, 0);
    EXPECT_EQ(form.width, 64);
    EXPECT_EQ(form.height, 16);
    EXPECT_EQ(MipLevelCount(form.width, form.height), 7);
    const std::vector<uint8_t> chain = Convert(0, TT_RGB);
    ASSERT_EQ(chain.size(), 3 * MipChainBytes(64, 16, 1));
    // Level 0: steps 100/64 and 30/16 in 16.16; (63, 15) samples (98, 28).
    EXPECT_EQ(chain[(15 * 64 + 63) * 3], texel(0, 98, 28));
    // The step for x is 100/64 = 1.5625 and the step for y is 30/16 = 1.875, with the fraction
    // dropped. So (63, 15) samples (98.4, 28.1), which gives (98, 28), and (10, 7) samples (15.6,
    // 13.1), which gives (15, 13).
    EXPECT_EQ(chain[(7 * 64 + 10) * 3], texel(0, 15, 13));
    // Level 1 (32 x 8) from source level 1 (50 x 15): (31, 7) samples (48, 13).
    const size_t level1 = 64 * 16;
    EXPECT_EQ(chain[(level1 + 7 * 32 + 31) * 3], texel(1, 48, 13));
    // The 1 x 1 level from source level 6 (2 x 1).
    EXPECT_EQ(chain[chain.size() - 3], texel(6, 0, 0));
}

TEST_F(GlTextureConvertTest, ColourKeyGivesIndex255AlphaZero) {
    KelFileSpec kel;
    KelPalette p = GreyPalette();
    SetEntry(p, 255, 9, 8, 7);
    kel.palettes.push_back(p);
    kel.textures.push_back(ChainTexture(
            8, 8, 0, [](int, int x, int) { return x == 0 ? 255 : 40; }, 1, 0, KEL_COLOR_KEY));
    OpenKel(kel);
    for (int32_t type : {TT_RGB, TT_RGB5, TT_BGR}) {
        const std::vector<uint8_t> chain = Convert(0, type);
        // A keyed texture comes out at four bytes per texel under all three types, TT_RGB5
        // included: 85 texels times 4.
        ASSERT_EQ(chain.size(), 85u * 4) << type;
        EXPECT_EQ(chain[3], 0) << type;
        // The keyed texel keeps the palette colour of index 255, with red 9 in the type's red
        // byte. Only its alpha goes to 0, while other texels get alpha 255.
        EXPECT_EQ(chain[type == TT_BGR ? 2 : 0], 9) << type;
        EXPECT_EQ((std::vector<uint8_t>(chain.begin() + 4, chain.begin() + 8)), (std::vector<uint8_t>{40, 40, 40, 255}))
                << type;
    }
}

TEST_F(GlTextureConvertTest, TranslucencyAlphaFromTheWeightedBrightness) {
    uint8_t curve[256];
    BuildTranslucencyCurve(curve);
    // These checkpoints of the curve are the values the alphas below must land on.
    EXPECT_EQ(curve[0], 39);
    EXPECT_EQ(curve[63], 167);
    EXPECT_EQ(curve[127], 207);
    EXPECT_EQ(curve[128], 207);
    EXPECT_EQ(curve[255], 255);

    KelFileSpec kel;
    KelPalette p{};
    SetEntry(p, 0, 0, 0, 0);
    SetEntry(p, 1, 255, 255, 255);
    SetEntry(p, 2, 0, 0, 255);
    SetEntry(p, 3, 255, 0, 0);
    SetEntry(p, 4, 128, 128, 128);
    kel.palettes.push_back(p);
    kel.textures.push_back(ChainTexture(
            8, 8, 0, [](int, int x, int) { return uint16_t(x % 5); }, 1, 0, KEL_SEE_THROUGH));
    OpenKel(kel);
    struct Case {
        int32_t type;
        uint8_t alphas[5];
    } cases[] = {
            // The third byte counts twice: blue under TT_RGB, red under TT_BGR.
            {TT_RGB, {39, 255, 207, 167, 207}},
            {TT_BGR, {39, 255, 167, 207, 207}},
            {TT_RGB5, {39, 255, 207, 167, 207}},
    };
    // The alphas fit a brightness of (first byte + second byte + 2 × third byte) / 4 looked up in
    // the curve. Black gives curve[0] = 39 and white gives 255. A pure third-byte colour gives
    // 510/4 = 127, so curve[127] = 207. A pure first-byte colour gives 63, so 167. Grey 128 gives
    // curve[128] = 207.
    for (const Case& c : cases) {
        const std::vector<uint8_t> chain = Convert(0, c.type);
        ASSERT_EQ(chain.size(), 85u * 4) << c.type;
        for (int x = 0; x < 5; ++x) EXPECT_EQ(chain[size_t(x) * 4 + 3], c.alphas[x]) << c.type << " texel " << x;
    }
}

TEST_F(GlTextureConvertTest, WarpedTextureMakesSixteenFramesThatReturnAtHalfATurn) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    auto texel = [](int, int x, int y) { return uint16_t((x * 37 + y * 11) % 200); };
    kel.textures.push_back(ChainTexture(16, 16, 0, texel, 1, 1));
    kel.textures.push_back(ChainTexture(16, 16, 0, texel, 1, 0));
    // Keyed and warped: warped without its key.
    kel.textures.push_back(ChainTexture(16, 16, 0, texel, 1, 1, KEL_COLOR_KEY));
    OpenKel(kel);
    const GlTextureForm form = ClassifyGlTexture(gKelTextures[0], TT_RGB, 256, 0);
    EXPECT_TRUE(form.warped);
    EXPECT_EQ(form.frames, 16);
    const std::vector<uint8_t> plain = Convert(1, TT_RGB);
    // Frame 0 of the warped texture equals the unwarped texture with the same texels.
    EXPECT_EQ(Convert(0, TT_RGB, 0), plain);
    const std::vector<uint8_t> half = Convert(0, TT_RGB, 8);
    ASSERT_EQ(half.size(), plain.size());
    int largest = 0;
    for (size_t i = 0; i < plain.size(); ++i) largest = std::max(largest, std::abs(int(half[i]) - int(plain[i])));
    // Frame 8 of 16 is half the cycle; it is checked within 2 per byte rather than for exact
    // equality.
    EXPECT_LE(largest, 2);
    // A quarter turn moves the texels.
    EXPECT_NE(Convert(0, TT_RGB, 4), plain);
    const GlTextureForm keyed = ClassifyGlTexture(gKelTextures[2], TT_RGB, 256, 0);
    EXPECT_FALSE(keyed.keyed);
    EXPECT_FALSE(keyed.hasAlpha);
    // The keyed and warped texture is classified without key or alpha, so its frame 0 matches the
    // plain texture byte for byte.
    EXPECT_EQ(Convert(2, TT_RGB, 0), plain);
    // Under TT_RGB5 the warped frame is defined in two bytes.
    EXPECT_EQ(Convert(0, TT_RGB5, 3).size(), MipChainBytes(16, 16, 2));
}

TEST_F(GlTextureConvertTest, ShortChainsAndForeignPalettesAreRefused) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    // Four levels only: the 1 x 1 level lies past the bytes per frame.
    kel.textures.push_back(MakeKelTexture(16, 16, 0, 3));
    kel.textures.push_back(FlatTexture(8, 8, 1));
    OpenKel(kel);
    const IdentityRamps identity;
    GlTextureConverter converter(TT_RGB, identity.v);
    std::vector<uint8_t> chain;
    const GlTextureForm form = ClassifyGlTexture(gKelTextures[0], TT_RGB, 256, 0);
    // Classification succeeds for the short chain, but MakeFrame refuses it when converting.
    EXPECT_FALSE(converter.MakeFrame(gKelFile, gKelTextures[0], form, 0, &chain));
    // A frame past the file's end.
    KelTexture past = gKelTextures[1];
    past.frameCount = 3;
    const GlTextureForm pastForm = ClassifyGlTexture(past, TT_RGB, 256, 0);
    // With frameCount raised to 3, frame 0 still converts, but frame 2 lies past the end of the
    // file and is refused.
    EXPECT_TRUE(converter.MakeFrame(gKelFile, past, pastForm, 0, &chain));
    EXPECT_FALSE(converter.MakeFrame(gKelFile, past, pastForm, 2, &chain));
    // A palette the file does not hold.
    KelTexture foreign = gKelTextures[1];
    // The file holds only palette 0, so palette 4 is refused.
    foreign.palette = 4;
    EXPECT_FALSE(converter.MakeFrame(gKelFile, foreign, ClassifyGlTexture(foreign, TT_RGB, 256, 0), 0, &chain));
}

TEST_F(GlTextureConvertTest, PlanGivesSlotsInIndexOrderToUsedTexturesOnly) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    kel.textures.push_back(FlatTexture(8, 8, 1)); // 0: used
    kel.textures.push_back(FlatTexture(8, 8, 2)); // 1: unused
    kel.textures.push_back(ChainTexture(
            8, 8, 0, [](int, int, int) { return 3; }, 1, 1)); // 2: warped
    kel.textures.push_back(ChainTexture(
            8, 8, 0, [](int, int, int) { return 3; }, 4));         // 3: 4 frames
    kel.textures.push_back(FlatTexture(8, 8, 1, KEL_SOLID_COLOR)); // 4: solid
    kel.textures.push_back(ChainTexture(
            8, 8, KEL_PALETTE_16BIT, [](int, int, int) { return 1; }, 1, 0,
            KEL_COLOR_KEY));                                     // 5: key dropped
    kel.textures.push_back(FlatTexture(8, 8, 1));                // 6: the sky
    kel.textures.push_back(FlatTexture(8, 8, 1, KEL_NO_TEXELS)); // 7: no texels
    kel.textures[4].record.colour[0] = 30;                       // blue
    kel.textures[4].record.colour[2] = 10;                       // red
    OpenKel(kel);
    WorldBuilder w;
    for (int t : {0, 0, 2, 3, 4, 5, 7}) FlatFace(w, FlatTexInfo(w, t), 0, 0, 16, 16);
    InstallWorld(w);
    GlLevelData level;
    level.skyTexture = 6;
    OrderLevelFaces(&level);
    GlTexturePlanProblems problems;
    // The slots add up as texture 0 one, warped texture 2 sixteen, texture 3 four, texture 5 one
    // and sky texture 6 one, in index order from slot 0 to 22. The solid texture, the unused one
    // and the one without texels take none.
    EXPECT_EQ(PlanLevelTextures(&level, TT_RGB, 256, 0, &problems), 1 + 16 + 4 + 1 + 1);
    // The 16-bit keyed texture is the one whose key is dropped.
    EXPECT_EQ(problems.keysDropped, 1);
    EXPECT_EQ(problems.texturesPastSlots, 0);
    struct Expected {
        uint8_t kind;
        int32_t firstSlot, frames;
        uint32_t uses;
    } expected[] = {
            {GLTEX_FRAMES, 0, 1, 2}, {GLTEX_NONE, -1, 0, 0},   {GLTEX_FRAMES, 1, 16, 1}, {GLTEX_FRAMES, 17, 4, 1},
            {GLTEX_SOLID, -1, 0, 1}, {GLTEX_FRAMES, 21, 1, 1}, {GLTEX_FRAMES, 22, 1, 1}, {GLTEX_SKIPPED, -1, 0, 1},
    };
    // Texture 6 has no face, but as skyTexture it still gets a slot and a use count of 1. Texture
    // 7 is marked skipped while its face still counts.
    ASSERT_EQ(level.textures.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(level.textures[i].kind, expected[i].kind) << i;
        EXPECT_EQ(level.textures[i].firstSlot, expected[i].firstSlot) << i;
        EXPECT_EQ(level.textures[i].frames, expected[i].frames) << i;
        EXPECT_EQ(gKelGLEntries[i].faceCount, expected[i].uses) << i;
        if (expected[i].kind == GLTEX_FRAMES) {
            // For textures with frames, the entry's firstName mirrors the planned first slot.
            EXPECT_EQ(gKelGLEntries[i].firstName, uint32_t(expected[i].firstSlot)) << i;
        }
    }
    // The record stores blue at index 0 and red at index 2, and under TT_RGB the level colour
    // comes out red first.
    EXPECT_EQ((std::vector<int>(level.textures[4].colour, level.textures[4].colour + 3)),
              (std::vector<int>{10, 0, 30}));
    // Dropping the key also leaves the texture without alpha.
    EXPECT_FALSE(level.textures[5].hasAlpha);
}

TEST_F(GlTextureConvertTest, TexturesPastTheNameSlotsGetNone) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    // 40 warped textures of 16 frames: 31 fit the 500 slots.
    for (int i = 0; i < 40; ++i)
        kel.textures.push_back(ChainTexture(
                8, 8, 0, [](int, int, int) { return 3; }, 1, 1));
    // A small one after them gets none either.
    kel.textures.push_back(FlatTexture(8, 8, 1));
    OpenKel(kel);
    WorldBuilder w;
    for (int t = 0; t < 41; ++t) FlatFace(w, FlatTexInfo(w, t), 0, 0, 16, 16);
    InstallWorld(w);
    GlLevelData level;
    OrderLevelFaces(&level);
    GlTexturePlanProblems problems;
    // Each warped texture takes 16 slots: 31 × 16 = 496 fit the 500 slots, and a 32nd would need
    // 512.
    EXPECT_EQ(PlanLevelTextures(&level, TT_RGB, 256, 0, &problems), 31 * 16);
    // Nine warped textures plus the one-frame texture make 10. The one-frame texture gets none
    // even though slots 496 to 499 are free, so once a texture misses, later textures miss too.
    EXPECT_EQ(problems.texturesPastSlots, 10);
    EXPECT_EQ(level.textures[30].kind, GLTEX_FRAMES);
    // The last texture that fits starts at slot 30 × 16 = 480.
    EXPECT_EQ(level.textures[30].firstSlot, 30 * 16);
    for (int t = 31; t < 41; ++t) EXPECT_EQ(level.textures[size_t(t)].kind, GLTEX_NONE) << t;
}

} // namespace
