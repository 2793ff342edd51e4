// The level compiler checked through the engine's own loader and queries:
// cells and contents, the grown clip hull, info-zone volumes, visibility
// rows, the face lists and the light data of compiled test levels, the
// descriptions it refuses, and the demo level.
#include <gtest/gtest.h>

#include <set>

#include "world/BspWorld.h"
#include "world/FaceStyles.h"
#include "world/KelFile.h"
#include "world/LoadFixture.h"
#include "world/WorldArrays.h"
#include "writers/DemoLevel.h"
#include "writers/LevelCompiler.h"

namespace {

// Two rooms joined by a corridor with a glass pane, a pool in the second
// room, a sealed third room, a zone box and two lights (one of style 3).
const char* kTestLevel = R"({
  "options": {"hull": 32, "ambient": 30, "scrambled": true},
  "boxes": [
    {"min": [0, 0, 0], "max": [256, 256, 128]},
    {"min": [256, 64, 0], "max": [512, 192, 128], "texture": "metal"},
    {"min": [512, 0, 0], "max": [768, 256, 128], "ceiling": "sky"},
    {"min": [600, 50, 0], "max": [700, 150, 32], "contents": "water"},
    {"min": [2000, 0, 0], "max": [2128, 128, 128]}
  ],
  "panes": [{"min": [384, 64, 0], "max": [384, 192, 128], "texture": "glass"}],
  "entities": [
    {"classname": "info_player_start", "origin": [128, 128, 60], "angle": 90},
    {"classname": "light", "origin": [128, 128, 100], "light": 300},
    {"classname": "light", "origin": [640, 200, 100], "light": 300, "style": 3},
    {"classname": "light", "origin": [2064, 64, 64], "light": 200},
    {"classname": "media", "media": "page1", "class": 0, "box": {"min": [32, 32, 0], "max": [96, 96, 128]}}
  ]
})";

// CompileAndLoad compiles a description and loads it through the engine, which sets the gWorld
// arrays the queries below read; each test compiles its own level first.
class LevelCompilerTest : public LoadFixture {
protected:
    // Asks model 0's tree for the leaf holding the point; these tests expect leaf 0, the shared
    // solid leaf, outside every room.
    static int LeafAt(double x, double y, double z) {
        float p[3] = {float(x), float(y), float(z)};
        return BspWorld::PointInLeaf(p, 0, -1);
    }
    // In these tests -1 is open space, -2 solid and -3 the pool's water.
    static int HullAt(double x, double y, double z, int model = 0) {
        float p[3] = {float(x), float(y), float(z)};
        return BspWorld::HullPointContents(p, model, 0, -1);
    }
    // The leaves marked in a leaf's row of the current visibility set.
    static std::set<int> VisibleFrom(int leaf) {
        // The row is run-length coded: a nonzero byte marks eight leaves, one bit each, and a zero
        // byte is followed by a count of eight-leaf groups to skip. v starts at 1, so leaf 0 never
        // appears. For example, 0x05 marks leaves 1 and 3, and 0x00 0x02 then skips 16 leaves.
        std::set<int> seen;
        int32_t offset = gWorldLeafs[leaf].visOffsets[0];
        int v = 1;
        // Stops at the last leaf or at the end of the data, whichever comes first; bits past the
        // leaf count are ignored.
        for (int32_t p = offset; v < gWorldLeafCount && p < gWorldPvsDataSize;) {
            uint8_t b = gWorldPvsData[p];
            if (b) {
                for (int j = 0; j < 8; ++j, ++v)
                    if ((b >> j) & 1 && v < gWorldLeafCount) seen.insert(v);
                ++p;
            } else {
                v += 8 * gWorldPvsData[p + 1];
                p += 2;
            }
        }
        return seen;
    }
};

TEST_F(LevelCompilerTest, CellsContentsAndHull) {
    ASSERT_EQ(CompileAndLoad(kTestLevel), 1) << ReportText();
    // Set by the "scrambled" option in kTestLevel.
    EXPECT_EQ(gWorldScrambled, 1);
    // Room and corridor centres open; walls and the space between rooms solid leaf 0.
    for (auto [x, y, z] : {std::array<double, 3>{128, 128, 64}, {384, 128, 64}, {640, 200, 64}, {2064, 64, 64}}) {
        int leaf = LeafAt(x, y, z);
        EXPECT_GT(leaf, 0) << x;
        EXPECT_EQ(gWorldLeafs[leaf].contents, -1) << x;
    }
    // Just outside room A's wall, in the gap below the corridor (which starts at y 64), between
    // room B and the sealed room, and above the 128 ceiling.
    for (auto [x, y, z] : {std::array<double, 3>{128, -8, 64}, {300, 30, 64}, {1000, 100, 64}, {128, 128, 140}}) {
        EXPECT_EQ(LeafAt(x, y, z), 0) << x << " " << y;
        EXPECT_EQ(gWorldLeafs[0].contents, -2);
    }
    // (650, 100, 16) lies inside the pool box, which spans 600 to 700 by 50 to 150 by 0 to 32.
    EXPECT_EQ(gWorldLeafs[LeafAt(650, 100, 16)].contents, -3);
    // Hull 0: solid within 32 of every wall, open beyond, the corridor
    // mouths open.
    EXPECT_EQ(HullAt(128, 20, 64), -2);
    // y 40 is 40 from room A's y 0 wall, beyond the hull's 32, while y 20 lies inside the grown
    // wall.
    EXPECT_EQ(HullAt(128, 40, 64), -1);
    EXPECT_EQ(HullAt(20, 128, 64), -2);
    // 28 below the 128 ceiling is solid; at z 90, 38 below, it is open.
    EXPECT_EQ(HullAt(128, 128, 100), -2);
    EXPECT_EQ(HullAt(128, 128, 90), -1);
    // At y 128 the corridor's y 64 to 192 sides are 64 away, so the hull stays open all through
    // the mouths at x 256 and 512.
    EXPECT_EQ(HullAt(256, 128, 64), -1);
    EXPECT_EQ(HullAt(240, 128, 64), -1);
    EXPECT_EQ(HullAt(384, 128, 64), -1);
    EXPECT_EQ(HullAt(520, 128, 64), -1);
    // y 40 is within 32 of both room A's x 256 wall and the corridor's y 64 side, so the hull is
    // solid here.
    EXPECT_EQ(HullAt(240, 40, 64), -2);
    // The zone box holds the body origin of a viewer standing in it.
    EXPECT_EQ(HullAt(64, 64, 60, 1), -2);
    EXPECT_EQ(HullAt(160, 160, 60, 1), -1);
    EXPECT_EQ(gWorldModels[1].headNodes[0], -1);
}

TEST_F(LevelCompilerTest, VisibilityRows) {
    ASSERT_EQ(CompileAndLoad(kTestLevel), 1) << ReportText();
    int a = LeafAt(128, 128, 64), corridor = LeafAt(384, 128, 64), b = LeafAt(640, 200, 64);
    int pool = LeafAt(650, 100, 16), sealed = LeafAt(2064, 64, 64);
    std::set<int> fromA = VisibleFrom(a);
    // The glass pane does not cut visibility, so room A sees the corridor, room B and the pool.
    for (int l : {a, corridor, b, pool}) EXPECT_TRUE(fromA.count(l)) << l;
    EXPECT_FALSE(fromA.count(sealed));
    std::set<int> fromSealed = VisibleFrom(sealed);
    EXPECT_TRUE(fromSealed.count(sealed));
    EXPECT_FALSE(fromSealed.count(a));
    // The second offset matches the first for room A's leaf.
    EXPECT_EQ(gWorldLeafs[a].visOffsets[1], gWorldLeafs[a].visOffsets[0]);
    // Leaf 0's row marks every leaf from 1 to gWorldLeafCount - 1.
    EXPECT_EQ(int(VisibleFrom(0).size()), gWorldLeafCount - 1);
}

TEST_F(LevelCompilerTest, FacesNodesLeafsAndLight) {
    ASSERT_EQ(CompileAndLoad(kTestLevel), 1) << ReportText();
    std::vector<int> nodeOf(size_t(gWorldFaceCount), -1), inRanges(size_t(gWorldFaceCount), 0);
    for (int n = 0; n < gWorldNodeCount; ++n)
        for (int f = gWorldNodes[n].firstFace; f < gWorldNodes[n].firstFace + gWorldNodes[n].faceCount; ++f) {
            nodeOf[size_t(f)] = n;
            ++inRanges[size_t(f)];
        }
    std::vector<int> inLeafs(size_t(gWorldFaceCount), 0);
    // Leaf face lists are counted from leaf 1, since leaf 0 holds no faces of its own.
    for (int l = 1; l < gWorldLeafCount; ++l)
        for (int i = 0; i < gWorldLeafs[l].faceIdCount; ++i) ++inLeafs[gWorldFaceIds[gWorldLeafs[l].firstFaceId + i]];
    int64_t lightBytes = 0;
    int liquidFaces = 0, paneFaces[2] = {0, 0};
    for (int f = 0; f < gWorldFaceCount; ++f) {
        const BspFace& face = gWorldFaces[f];
        ASSERT_EQ(inRanges[size_t(f)], 1) << f;
        EXPECT_GE(inLeafs[size_t(f)], 1) << f;
        EXPECT_EQ(gWorldNodes[nodeOf[size_t(f)]].planeIndex, face.planeIndex) << f;
        const BspPlane& plane = gWorldPlanes[face.planeIndex];
        for (int e = 0; e < face.edgeCount; ++e) {
            int32_t fe = gWorldFaceEdges[face.firstFaceEdge + e];
            // The sign of a face edge picks the edge's direction, so index 0, whose sign carries
            // none, must never appear.
            ASSERT_NE(fe, 0);
            const BspEdge& edge = gWorldEdges[fe > 0 ? fe : -fe];
            EXPECT_NE(edge.v[0], edge.v[1]);
            const float* p = gWorldVertexes[edge.v[0]].p;
            // Each vertex of the face must lie on the face's plane.
            EXPECT_FLOAT_EQ(p[0] * plane.normal[0] + p[1] * plane.normal[1] + p[2] * plane.normal[2], plane.distance);
        }
        // Wound clockwise from the visible side: the centre tests inside.
        float margin = 0.01f;
        // The margin lets the centre pass when it falls within 0.01 of an edge.
        EXPECT_EQ(BspWorld::PointInFace(f, gFaceExtents[f].centre, &margin, 1), 1) << f;
        const BspTexInfo& t = gWorldTextures[face.texInfo];
        if (t.flags) ++liquidFaces;
        if (gKelTextures[t.textureIndex].flags & KEL_SEE_THROUGH) ++paneFaces[face.side ? 1 : 0];
        // A face without light data must have all four style slots empty (255).
        if (face.lightOffset == -1) {
            for (uint8_t s : face.styles) EXPECT_EQ(s, 255);
            continue;
        }
        EXPECT_LE(gFaceExtents[f].extents[0], 256);
        EXPECT_LE(gFaceExtents[f].extents[1], 256);
        // One sample per 16 units plus one on each axis: extents 256 by 128 give 17 × 9 = 153
        // samples, times 3 bytes for each style in use. Summed over all faces, this must equal
        // gWorldLightDataSize exactly, so the face blocks neither overlap nor leave gaps.
        int64_t samples = int64_t((gFaceExtents[f].extents[0] >> 4) + 1) * ((gFaceExtents[f].extents[1] >> 4) + 1);
        lightBytes += CountFaceStyles(face.styles) * 3 * samples;
        // Stored styles keep to 0 to 127, the range the compiler enforces for lights.
        for (uint8_t s : face.styles) EXPECT_TRUE(s == 255 || s < 128);
    }
    EXPECT_EQ(lightBytes, gWorldLightDataSize);
    // The pane: a face pair (in as many pieces as the cells cut it into).
    EXPECT_GE(paneFaces[0], 1);
    // Each pane piece has a face on each side, so the two counts match.
    EXPECT_EQ(paneFaces[0], paneFaces[1]);
    EXPECT_GT(liquidFaces, 0);
    // Liquid flags both sides of the pool's surface and nothing else.
    for (int f = 0; f < gWorldFaceCount; ++f) {
        // The leaf is only looked up for the failure message.
        int leaf = -1;
        for (int l = 1; l < gWorldLeafCount && leaf < 0; ++l)
            for (int i = 0; i < gWorldLeafs[l].faceIdCount; ++i)
                if (gWorldFaceIds[gWorldLeafs[l].firstFaceId + i] == f) leaf = l;
        // The liquid flag must be set exactly on faces whose texture warps (warpStyle 1).
        bool flagged = gWorldTextures[gWorldFaces[f].texInfo].flags != 0;
        bool liquid = gKelTextures[gWorldTextures[gWorldFaces[f].texInfo].textureIndex].warpStyle == 1;
        EXPECT_EQ(flagged, liquid) << f << " leaf " << leaf;
    }
    // Style 3 lights room B's floor, not room A's.
    auto floorStyles = [&](double x, double y) {
        for (int f = 0; f < gWorldFaceCount; ++f) {
            const BspPlane& p = gWorldPlanes[gWorldFaces[f].planeIndex];
            float margin = 0.01f;
            float point[3] = {float(x), float(y), 0};
            if (p.normal[2] == 1 && p.distance == 0 && BspWorld::PointInFace(f, point, &margin, 1))
                return std::vector<uint8_t>(gWorldFaces[f].styles, gWorldFaces[f].styles + 4);
        }
        return std::vector<uint8_t>();
    };
    // (560, 220) lies in room B, reached by both the style-3 light at (640, 200) and ordinary
    // style 0.
    EXPECT_EQ(floorStyles(560, 220), (std::vector<uint8_t>{0, 3, 255, 255}));
    EXPECT_EQ(floorStyles(100, 100), (std::vector<uint8_t>{0, 255, 255, 255}));
    // The level's ambient of 30 gives even the pool's open leaf a nonzero ambient level.
    EXPECT_GT(gWorldLeafs[LeafAt(650, 100, 64)].ambientLevels[0], 0);
}

TEST_F(LevelCompilerTest, RefusedDescriptions) {
    std::string manyModels = R"({"boxes": [{"min": [0,0,0], "max": [64,64,64]}], "entities": [
        {"classname": "info_player_start", "origin": [32,32,32], "angle": 0})";
    // 256 trigger boxes plus the world make 257 models, one more than the loader holds.
    for (int i = 0; i < 256; ++i)
        manyModels += R"(, {"classname": "trigger_once", "box": {"min": [0,0,0], "max": [8,8,8]}})";
    manyModels += "]}";
    std::string longText = R"({"boxes": [{"min": [0,0,0], "max": [64,64,64]}], "entities": [
        {"classname": "info_player_start", "origin": [32,32,32], "angle": 0})";
    // 800 entities, each with a 190-character message, overflow the entity text the loader
    // accepts.
    for (int i = 0; i < 800; ++i)
        longText += R"(, {"classname": "info_null", "message": ")" + std::string(190, 'x') + "\"}";
    longText += "]}";
    const std::string start = R"({"classname": "info_player_start", "origin": [32,32,32], "angle": 0})";
    const std::string room = R"("boxes": [{"min": [0,0,0], "max": [64,64,64]}])";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
            {manyModels, "the level needs 257 models, the loader takes at most 256"},
            {longText, "the entity text needs"},
            {R"({"boxes": [{"min": [0,0,0], "max": [40000,64,64]}], "entities": [)" + start + "]}",
             "box 0: coordinate 40000 outside -32000 to 32000"},
            {R"({"textures": [{"name": "bricks", "size": [48, 64]}], )" + room + R"(, "entities": [)" + start + "]}",
             "texture \"bricks\": size 48 x 64 is not a power of two from 8 to 256"},
            {"{" + room + R"(, "entities": [)" + start + R"(, {"origin": [1,2,3]}]})", "entity 1 has no class name"},
            {"{" + room + R"(, "entities": [)" + start + R"(, {"classname": "info_null", "message": "say \"hi\""}]})",
             "entity 1: \"say \"hi\"\" holds a double quote"},
            {"{" + room + R"(, "entities": [{"classname": "info_null"}]})", "exactly one info_player_start"},
            {"{" + room + R"(, "entities": [{"classname": "info_player_start", "origin": [1,1,1]}]})",
             "the player start needs an origin and an angle"},
            {"{" + room + R"(, "entities": [)" + start + R"(, {"classname": "x", "message": "}x"}]})", "starts with }"},
            {"{" + room + R"(, "entities": [)" + start +
                     R"(, {"classname": "light", "origin": [8,8,8], "style": 200}]})",
             "a light style must be 0 to 127"},
            {R"({"boxes": [{"min": [0,0,0], "max": [64,64,64], "texture": "nope"}], "entities": [)" + start + "]}",
             "box 0: unknown texture \"nope\""},
            {"{\"entities\": [" + start + "]}", "the level has no open box"},
            {"{" + room + R"(, "entities": [{"classname": "info_player_start", "origin": "nan nan nan", "angle": 0}]})",
             "origin and angle must be finite numbers"},
            {"{" + room + R"(, "entities": [{"classname": "info_player_start", "origin": [1,1,1], "angle": "inf"}]})",
             "origin and angle must be finite numbers"},
    };
    // Every case must parse, so each refusal tested here comes from CompileLevel.
    for (const auto& c : cases) {
        LevelDescription d;
        std::string error;
        ASSERT_TRUE(ParseLevelDescription(c.text, d, error)) << error;
        CompiledLevel level;
        EXPECT_FALSE(CompileLevel(d, level, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A row per value of the description that reached arithmetic unchecked, at
// its worst: integers past the int range (which narrowing took modulo 2^32:
// 2^32 + 64 became 64) and light values past a double's range.
TEST_F(LevelCompilerTest, DescriptionValuesAtTheirWorst) {
    const std::string start = R"({"classname": "info_player_start", "origin": [32,32,32], "angle": 0})";
    const std::string room = R"("boxes": [{"min": [0,0,0], "max": [64,64,64]}])";
    auto withLight = [&](const std::string& keys) {
        return "{" + room + R"(, "entities": [)" + start + R"(, {"classname": "light", )" + keys + "}]}";
    };
    auto withTexture = [&](const std::string& size) {
        return R"({"textures": [{"name": "bricks", "size": )" + size + "}], " + room + R"(, "entities": [)" + start +
               "]}";
    };
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
            {"texture width, largest", withTexture("[4294967360, 64]"), "size 2147483647 x 64 is not a power of two"},
            {"texture height, smallest", withTexture("[64, -4294967232]"),
             "size 64 x -2147483648 is not a power of two"},
            {"texture width, largest unsigned", withTexture("[18446744073709551615, 64]"),
             "size 2147483647 x 64 is not a power of two"},
            {"hull, largest", R"({"options": {"hull": 4294967328}, )" + room + R"(, "entities": [)" + start + "]}",
             "the hull size must be 1 to 256"},
            {"ambient, largest",
             R"({"options": {"ambient": 4294967344}, )" + room + R"(, "entities": [)" + start + "]}",
             "the ambient light must be 0 to 255"},
            {"light style, largest", withLight(R"("origin": [8,8,8], "style": "4294967296")"),
             "a light style must be 0 to 127"},
            {"light style, smallest", withLight(R"("origin": [8,8,8], "style": "-4294967296")"),
             "a light style must be 0 to 127"},
            {"light intensity, largest", withLight(R"("origin": [8,8,8], "light": "1e400")"), "must be finite numbers"},
            {"light colour, smallest", withLight(R"("origin": [8,8,8], "_color": "1 -1e400 1")"),
             "must be finite numbers"},
            {"light origin, largest", withLight(R"("origin": "1e400 8 8")"), "must be finite numbers"},
    };
    // The hull value 2^32 + 32 and ambient 2^32 + 48 would also narrow to valid values, so their
    // refusal shows the range check sees the whole number.
    for (const auto& c : cases) {
        LevelDescription d;
        std::string error;
        CompiledLevel level;
        // Either step may refuse; the && skips compiling after a parse failure, and error holds
        // whichever reason came first.
        const bool compiled = ParseLevelDescription(c.text, d, error) && CompileLevel(d, level, error);
        EXPECT_FALSE(compiled) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(LevelCompilerTest, DemoLevelLoads) {
    ASSERT_EQ(CompileAndLoad(DemoLevelJson()), 1) << ReportText();
    float origin[3];
    uint16_t angles[3];
    // The demo start must lie in an open leaf and in open hull space, so a player can spawn there.
    ASSERT_EQ(GetPlayerStart(origin, angles), 1);
    int leaf = BspWorld::PointInLeaf(origin, 0, -1);
    EXPECT_GT(leaf, 0);
    EXPECT_EQ(BspWorld::HullPointContents(origin, 0, 0, -1), -1);
    EXPECT_GT(gWorldLightDataSize, 0);
    EXPECT_GT(gWorldModelCount, 1);
    // The worldspawn entity of the demo level must carry a "sky" key.
    EXPECT_NE(FindEntityDef("worldspawn", nullptr)->GetValue("sky"), nullptr);
}

} // namespace
