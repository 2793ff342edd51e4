// The light-map atlas without OpenGL: rectangles, shelves, the maps added
// in, the overlay form, the curve, the mip levels, the records and the
// guards against faces the atlas cannot hold.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelPrepFixture.h"
#include "render_gl/GlLevelPrep.h"
#include "render_gl/GlLightmapAtlas.h"
#include "render_gl/GlMipmaps.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlTextures.h"

namespace {

// Light data built map by map: a coloured map is three planes, a grey one
// its first plane followed by two planes of filler.
struct LightData {
    std::string bytes;
    int32_t Coloured(int samples, uint8_t r, uint8_t g, uint8_t b) {
        const int32_t at = int32_t(bytes.size());
        bytes.append(size_t(samples), char(r));
        bytes.append(size_t(samples), char(g));
        bytes.append(size_t(samples), char(b));
        return at;
    }
    int32_t Grey(int samples, uint8_t v) {
        const int32_t at = int32_t(bytes.size());
        bytes.append(size_t(samples), char(v));
        bytes.append(size_t(samples) * 2, char(7));
        return at;
    }
};

class GlLightmapAtlasTest : public LevelPrepFixture {
protected:
    void SetUp() override {
        LevelPrepFixture::SetUp();
        KelFileSpec kel;
        kel.palettes.push_back(GreyPalette());
        kel.textures.push_back(FlatTexture(8, 8, 1));
        kel.textures[0].record.colour[0] = kel.textures[0].record.colour[1] = kel.textures[0].record.colour[2] = 255;
        OpenKel(kel);
        // Curve P = 0: a byte v becomes trunc(255 v / 127).
        params.darkMix = 1.0f;
        BuildLightCurve(0.0f, curve);
    }
    bool Pack() {
        w.Install();
        InstallWorld(w, light.bytes);
        level = GlLevelData{};
        OrderLevelFaces(&level);
        problems = GlAtlasProblems{};
        return PackLightmapAtlas(params, &level, &problems);
    }
    // The level-0 texel at atlas (x, y).
    const uint8_t* Texel(int x, int y) const {
        return &level.atlas.clientCopy[(size_t(y) * size_t(level.atlas.width) + size_t(x)) *
                                       size_t(level.atlas.bytesPerTexel)];
    }
    std::vector<int> Bytes(int x, int y) const {
        const uint8_t* t = Texel(x, y);
        return std::vector<int>(t, t + level.atlas.bytesPerTexel);
    }
    std::vector<int> Curved(std::initializer_list<int> raw) const {
        std::vector<int> out;
        for (int v : raw) out.push_back(curve[v]);
        return out;
    }

    WorldBuilder w;
    LightData light;
    GlAtlasParams params;
    GlLevelData level;
    GlAtlasProblems problems;
    uint8_t curve[256];
};

TEST_F(GlLightmapAtlasTest, RectanglesSortOntoShelvesAndRecordsPlaceEachMap) {
    // A: 64 x 32 units (5 x 3 texels), S offset 8; B: 3 x 3; C: 5 x 3 with two styles.
    const int a = FlatFace(w, FlatTexInfo(w, 0, 8), -8, 0, 56, 32, light.Coloured(15, 10, 20, 30), {0, 255, 255, 255});
    const int b = FlatFace(w, FlatTexInfo(w, 0), 0, 0, 32, 32, light.Coloured(9, 40, 40, 40), {0, 255, 255, 255});
    const int32_t c0 = light.Coloured(15, 50, 50, 50);
    light.Coloured(15, 60, 60, 60);
    const int c = FlatFace(w, FlatTexInfo(w, 0), 0, 0, 64, 32, c0, {0, 1, 255, 255});
    ASSERT_TRUE(Pack());
    EXPECT_EQ(problems.facesWithoutData, 0);
    EXPECT_FALSE(problems.tooLarge);
    // Area 15 x 3 + 9 = 54: 8 wide; shelves at 0, 3, 6: 16 high.
    EXPECT_EQ(level.atlas.width, 8);
    EXPECT_EQ(level.atlas.height, 16);
    EXPECT_FLOAT_EQ(level.atlas.scaleS, 1.0f / 128);
    EXPECT_FLOAT_EQ(level.atlas.scaleT, 1.0f / 256);
    EXPECT_EQ(level.atlas.clientCopy.size(), MipChainBytes(8, 16, 3));
    // Records in sorted order: A, C slot 0, C slot 1, B.
    EXPECT_EQ(level.faceLightmap[size_t(a)], 0);
    EXPECT_EQ(level.faceLightmap[size_t(c)], 1);
    EXPECT_EQ(level.faceLightmap[size_t(b)], 3);
    ASSERT_EQ(level.lightmaps.size(), 4u);
    struct Place {
        int x, y;
        float sShift; // (sOff - minS) / 16
        std::vector<int> raw;
    } places[] = {
            {0, 0, 0.5f, {10, 20, 30}}, {0, 3, 0, {50, 50, 50}}, {0, 6, 0, {60, 60, 60}}, {5, 6, 0, {40, 40, 40}}};
    for (size_t k = 0; k < 4; ++k) {
        const LightmapRecord& r = level.lightmaps[k];
        const Place& p = places[k];
        EXPECT_FLOAT_EQ(r.s0, (p.x + p.sShift + 0.5f) / 8) << k;
        EXPECT_FLOAT_EQ(r.t0, (p.y + 0.5f) / 16) << k;
        EXPECT_FLOAT_EQ(r.matrix[0], 1.0f / 128) << k;
        EXPECT_FLOAT_EQ(r.matrix[5], 1.0f / 256) << k;
        EXPECT_FLOAT_EQ(r.matrix[12], r.s0) << k;
        EXPECT_FLOAT_EQ(r.matrix[13], r.t0) << k;
        EXPECT_FLOAT_EQ(r.matrix[15], 1.0f) << k;
        EXPECT_EQ(r.list, 0u);
        EXPECT_EQ(Bytes(p.x, p.y), Curved({p.raw[0], p.raw[1], p.raw[2]})) << k;
    }
    // Outside every rectangle the atlas stays dark.
    EXPECT_EQ(Bytes(7, 0), Curved({0, 0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(level.atlas.unlitColor[i], 0);
}

TEST_F(GlLightmapAtlasTest, MergedMapsSaturateAndSingleMapsKeepTheirOwn) {
    // Face 0: two coloured maps of 200 and 100. Face 1: a coloured 60 and a
    // grey 50 (its other planes are filler).
    const int32_t hot = light.Coloured(4, 200, 200, 200);
    light.Coloured(4, 100, 100, 100);
    const int32_t mixed = light.Coloured(4, 60, 60, 60);
    light.Grey(4, 50);
    FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, hot, {0, 1, 255, 255});
    FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, mixed, {0, 0x81, 255, 255});
    params.lightingMethod = LM_MERGED;
    ASSERT_TRUE(Pack());
    ASSERT_EQ(level.lightmaps.size(), 2u);
    EXPECT_TRUE(level.atlas.merged);
    // 2 x 2 texels each, on two shelves of a 2-wide atlas.
    EXPECT_EQ(level.atlas.width, 2);
    EXPECT_EQ(Bytes(0, 0), Curved({255, 255, 255}));
    EXPECT_EQ(Bytes(0, 2), Curved({110, 110, 110}));

    params.lightingMethod = LM_SINGLE;
    ASSERT_TRUE(Pack());
    ASSERT_EQ(level.lightmaps.size(), 4u);
    EXPECT_FALSE(level.atlas.merged);
    EXPECT_EQ(level.faceLightmap, (std::vector<int32_t>{0, 2}));
    const int expected[4] = {200, 100, 60, 50};
    for (int k = 0; k < 4; ++k) {
        const int x = int(std::lround(level.lightmaps[size_t(k)].s0 * level.atlas.width - 0.5f));
        const int y = int(std::lround(level.lightmaps[size_t(k)].t0 * level.atlas.height - 0.5f));
        EXPECT_EQ(Bytes(x, y), Curved({expected[k], expected[k], expected[k]})) << k;
    }
}

TEST_F(GlLightmapAtlasTest, OverlayTurnsTheGreyPartIntoAlphaTintedByTheTexture) {
    uint8_t texel[4] = {40, 60, 80, 255};
    const uint8_t white[3] = {255, 255, 255};
    OverlayTexel(texel, white);
    EXPECT_EQ((std::vector<int>(texel, texel + 4)), (std::vector<int>{0, 23, 47, 215}));
    uint8_t tinted[4] = {40, 60, 80, 255};
    const uint8_t half[3] = {255, 128, 0};
    OverlayTexel(tinted, half);
    EXPECT_EQ((std::vector<int>(tinted, tinted + 4)), (std::vector<int>{0, 11, 0, 215}));
    uint8_t full[4] = {255, 255, 255, 255};
    OverlayTexel(full, white);
    EXPECT_EQ((std::vector<int>(full, full + 4)), (std::vector<int>{255, 255, 255, 0}));

    FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, light.Coloured(4, 40, 60, 80), {0, 255, 255, 255});
    params.lightingType = LT_ALPHA_OVERLAY;
    for (int32_t type : {TT_RGB, TT_BGR}) {
        params.textureType = type;
        ASSERT_TRUE(Pack());
        EXPECT_EQ(level.atlas.bytesPerTexel, 4);
        EXPECT_EQ(level.atlas.clientCopy.size(), MipChainBytes(2, 2, 4));
        std::vector<int> expected = Curved({0, 23, 47});
        if (type == TT_BGR) expected = Curved({47, 23, 0});
        expected.push_back(255 - curve[255 - 215]);
        EXPECT_EQ(Bytes(1, 1), expected) << type;
    }
}

TEST_F(GlLightmapAtlasTest, CurveRisesFromTheMinimumColour) {
    uint8_t half[256];
    BuildLightCurve(0.5f, half);
    EXPECT_EQ(half[64], 191);
    EXPECT_EQ(half[0], 127);
    EXPECT_EQ(half[127], 255);
    EXPECT_EQ(half[128], 255);
    EXPECT_EQ(half[255], 255);

    FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, light.Grey(4, 64), {0x80, 255, 255, 255});
    params.darkMix = 0.5f; // colormin black at half weight: P = 0.5
    ASSERT_TRUE(Pack());
    EXPECT_EQ(Bytes(0, 0), (std::vector<int>{191, 191, 191}));
    EXPECT_EQ(level.atlas.unlitColor[0], 127);
    // The overlay takes the mean over the three channels: (0.5 + 1 + 0.5) / 3.
    params.lightingType = LT_ALPHA_OVERLAY;
    params.darkColor[1] = 255;
    ASSERT_TRUE(Pack());
    uint8_t mean[256];
    BuildLightCurve((0.5f + 1.0f + 0.5f) / 3.0f, mean);
    EXPECT_EQ(level.atlas.unlitColor[0], mean[0]);
}

TEST(GlMipmaps, LevelsAverageTheTexelsInside) {
    // 4 x 1 then 2 x 1 then 1 x 1, one byte per channel.
    uint8_t chain[(4 + 2 + 1) * 3] = {10, 20, 30, 30, 40, 50, 200, 100, 0, 0, 100, 200};
    EXPECT_TRUE(BuildMipmapsRgb(chain, 4, 1, 0));
    EXPECT_EQ((std::vector<int>(chain + 12, chain + 21)), (std::vector<int>{20, 30, 40, 100, 100, 100, 60, 65, 70}));
    uint8_t square[(4 + 1) * 4] = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 255, 255, 255, 255};
    EXPECT_TRUE(BuildMipmapsRgba(square, 2, 2, 0));
    EXPECT_EQ((std::vector<int>(square + 16, square + 20)), (std::vector<int>{66, 66, 66, 66}));
}

// The chain is sized and averaged by one rule, down to 1 x 1, for the
// power-of-two sides the converters fit every picture to; any other side
// has no chain: no bytes, and nothing is written. Each chain is a buffer
// of its own exact size, so the sanitizer sees a write past it.
TEST(GlMipmaps, ChainSizeAndAveragingAgreeAndOtherSidesAreRefused) {
    const struct {
        int32_t width, height;
        bool chain;
        size_t texels;
    } cases[] = {
            {3, 5, false, 0},
            {1, 6, false, 0},
            {6, 1, false, 0},
            {6, 4, false, 0},
            {0, 8, false, 0},
            {1, 8, true, 8 + 4 + 2 + 1},
            {8, 1, true, 8 + 4 + 2 + 1},
            {1, 1, true, 1},
            {4, 2, true, 8 + 2 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(IsMipChainSize(c.width, c.height), c.chain);
        EXPECT_EQ(MipChainBytes(c.width, c.height, 3), c.texels * 3);
        // Level 0 holds 0, 3, 6, ... in every byte.
        const size_t level0 = size_t(std::max(c.width, 0)) * size_t(std::max(c.height, 0));
        std::vector<uint8_t> chain(std::max(c.texels, level0) * 3, 0xEE);
        for (size_t i = 0; i < level0 * 3; ++i) chain[i] = uint8_t(i / 3 * 3);
        const std::vector<uint8_t> before = chain;
        EXPECT_EQ(BuildMipmapsRgb(chain.data(), c.width, c.height, 0), c.chain);
        if (!c.chain) {
            EXPECT_EQ(chain, before);
            continue;
        }
        // The 1 x 1 level ends the chain and is the mean of level 0.
        int sum = 0;
        for (size_t i = 0; i < level0; ++i) sum += int(i * 3);
        EXPECT_EQ(int(chain.back()), sum / int(level0));
    }
}

TEST_F(GlLightmapAtlasTest, ThousandTexelsMakeAThirtyTwoWideAtlasOfSevenLevels) {
    for (int i = 0; i < 40; ++i)
        FlatFace(w, FlatTexInfo(w, 0), 0, 0, 64, 64, light.Coloured(25, 1, 2, 3), {0, 255, 255, 255});
    ASSERT_TRUE(Pack());
    EXPECT_EQ(level.atlas.width, 32);
    EXPECT_EQ(level.atlas.height, 64);
    EXPECT_EQ(level.atlas.clientCopy.size(), MipChainBytes(32, 64, 3));
    EXPECT_EQ(MipLevelCount(32, 64), 7);
}

TEST_F(GlLightmapAtlasTest, GuardsLeaveFacesUnlitAndTheLevelWhole) {
    // Styles without light data (offset -1), and a face wider than the
    // square of the area, which widens the atlas.
    const int lost = FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, -1, {0, 1, 255, 255});
    const int wide = FlatFace(w, FlatTexInfo(w, 0), 0, 0, 256, 16, light.Coloured(17 * 2, 9, 9, 9), {0, 255, 255, 255});
    const int none = FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, -1);
    ASSERT_TRUE(Pack());
    EXPECT_EQ(problems.facesWithoutData, 1);
    EXPECT_EQ(level.faceLightmap[size_t(lost)], -1);
    EXPECT_EQ(level.faceLightmap[size_t(none)], -1);
    EXPECT_EQ(level.faceLightmap[size_t(wide)], 0);
    EXPECT_EQ(level.atlas.width, 32);
    EXPECT_EQ(level.atlas.height, 2);

    // An atlas past the largest texture: none at all.
    params.maxTextureSize = 16;
    EXPECT_FALSE(Pack());
    EXPECT_TRUE(problems.tooLarge);
    EXPECT_FALSE(level.atlas.built);
    EXPECT_TRUE(level.lightmaps.empty());
    EXPECT_EQ(level.faceLightmap, (std::vector<int32_t>{-1, -1, -1}));
}

TEST_F(GlLightmapAtlasTest, FacesPastTheRecordsRoomGetNone) {
    // 20000 small faces of two styles each, over the same four vertexes
    // and map: 15000 fit the 30000 records.
    const int first = FlatFace(w, FlatTexInfo(w, 0), 1, 1, 2, 2, light.Coloured(4, 5, 5, 5), {0, 1, 255, 255});
    light.Coloured(4, 6, 6, 6);
    w.Install();
    InstallWorld(w, light.bytes);
    for (int32_t i = 1; i < int32_t(MAX_WORLD_FACES); ++i) gWorldFaces[i] = gWorldFaces[first];
    gWorldFaceCount = int32_t(MAX_WORLD_FACES);
    BspWorld::ComputeAllFaceExtents();
    OrderLevelFaces(&level);
    ASSERT_TRUE(PackLightmapAtlas(params, &level, &problems));
    EXPECT_EQ(problems.facesPastCapacity, 5000);
    EXPECT_EQ(level.lightmaps.size(), size_t(kGlMaxLightmapRecords));
    EXPECT_NE(level.faceLightmap[14999], -1);
    EXPECT_EQ(level.faceLightmap[15000], -1);
    EXPECT_EQ(level.faceLightmap[19999], -1);
}

} // namespace
