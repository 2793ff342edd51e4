/*
 * Checks BspWorld::Load and its helpers against level files that WriteBspFile builds from
 * WorldBuilder lumps, plain or scrambled. Each test reads the loader's results from world globals
 * (gWorldValid, gWorldFaces, gWorldPvsData and others), from the gHookCalls counters and from the
 * report text. The BspLoad fixture writes a small texture file into kel/ and points the inputs at
 * that directory with the default key. It zeroes gVisibilitySet before and after each test, since
 * that global outlives a load. Several tests reload a file after rewriting it on disk, so the
 * order of writes and loads within a test matters.
 */
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "world/BspKey.h"
#include "world/BspScramble.h"
#include "world/BspWorld.h"
#include "world/LoadFixture.h"
#include "world/WorldArrays.h"
#include "world/WorldBuilder.h"
#include "writers/BspWriter.h"

namespace {

class BspLoad : public LoadFixture {
protected:
    // The default kel.kel lives here. Tests that need another texture file write it beside this
    // one.
    void SetUp() override {
        LoadFixture::SetUp();
        dir.Write("kel/kel.kel", BuildKelFile(SmallKel()));
        inputs.key = kDefaultBspKey;
        inputs.textureDirs = {dir.path() + "/kel/"};
        gVisibilitySet = 0;
    }
    void TearDown() override {
        gVisibilitySet = 0;
        LoadFixture::TearDown();
    }
    std::string WriteLevel(const WorldBuilder& w, int32_t version = 29, const std::string& name = "level.bsp",
                           const std::string& key = kDefaultBspKey) {
        EXPECT_TRUE(WriteBspFile(dir / name, w.Lumps(), version, key));
        return dir / name;
    }
    int LoadLevel(const WorldBuilder& w, int32_t version = 29) {
        // Returns Load's result: 1 for a usable level, 0 otherwise.
        return BspWorld::Load(WriteLevel(w, version).c_str(), inputs);
    }
    BspLoadInputs inputs;
};

TEST(BspReadLump, Table) {
    TempDir dir;
    dir.Write("lumps", std::string(64, 'a'));
    FILE* f = std::fopen((dir / "lumps").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A global that scrambled loads set. It is cleared so this table does not depend on test
    // order.
    gWorldScrambled = 0;
    struct Case {
        const char* name;
        int32_t offset, length;
        int result;
    } cases[] = {
            {"exactly at capacity", 0, 12, 3},     {"one record more", 0, 16, -1},
            {"one byte more", 0, 13, -1},          {"length 0", 8, 0, 0},
            {"length 0 past the end", 1000, 0, 0}, {"offset past the end", 60, 8, -1},
            {"negative offset", -4, 4, -1},        {"negative length", 0, -4, -1},
    };
    for (const Case& c : cases) {
        uint32_t records[4] = {};
        BspLump lump = {c.offset, c.length};
        // The capacity passed is 3 though the array holds 4, so records[3] shows any write past
        // the capacity.
        EXPECT_EQ(BspWorld::ReadLump(f, &lump, records, 4, 3), c.result) << c.name;
        EXPECT_EQ(records[3], 0u) << c.name; // never past the capacity
    }
    std::fclose(f);
}

TEST(BspScrambler, RoundTripAndKeystream) {
    std::string plain = "{ \"classname\" \"worldspawn\" }";
    std::string data = plain;
    ScrambleLump(kDefaultBspKey, reinterpret_cast<uint8_t*>(data.data()), data.size());
    EXPECT_NE(data, plain);
    DescrambleLump(kDefaultBspKey, reinterpret_cast<uint8_t*>(data.data()), int(data.size()));
    EXPECT_EQ(data, plain);
    // The stream cycles through the nine key bytes, the first counting as zero.
    uint8_t a[32], b[32];
    BuildBspKeystream("abcdefghi", a);
    BuildBspKeystream("Xbcdefghi", b);
    // The first key byte counts as zero, so keys differing only there give the same stream.
    EXPECT_EQ(std::memcmp(a, b, 32), 0);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], uint8_t('b'));
    // The third byte shows the mixing: 'c' xored with 'b' shifted left four bits, kept to a byte.
    EXPECT_EQ(a[2], uint8_t('c' ^ uint8_t('b' << 4)));
}

TEST_F(BspLoad, VersionsPlainAndScrambled) {
    WorldBuilder w = WorldBuilder::MinimalLevel();
    w.entities = "{ \"classname\" \"worldspawn\" \"kel\" \"custom.kel\" }";
    w.visibility[0] = "VIS0";
    // Leaf 1's offset 2 falls inside the 4-byte set-0 data.
    w.leafs[1].visOffsets[0] = 2;
    dir.Write("kel/custom.kel", BuildKelFile(SmallKel(2)));
    for (int32_t version : {0, 29, 170}) {
        std::string path = WriteLevel(w, version);
        EXPECT_EQ(BspWorld::Load(path.c_str(), inputs), 1) << version << ReportText();
        // Of the three versions written, only 170 is stored scrambled.
        EXPECT_EQ(gWorldScrambled, version == 170 ? 1 : 0);
        EXPECT_EQ(gWorldPlaneCount, 1);
        EXPECT_EQ(gWorldFaceEdges[1], w.faceEdges[1]);
        EXPECT_EQ(std::memcmp(gWorldPvsData, "VIS0", 4), 0) << version;
        EXPECT_EQ(gKelHeader.textureCount, 2u) << version; // the entity text named custom.kel
        ASSERT_NE(FindEntityDef("worldspawn", nullptr), nullptr);
    }
    // The scrambled file does not hold the plain bytes; another key reads garbage.
    std::string scrambled = ReadWholeFile(WriteLevel(w, 170));
    // The scrambled file must not hold the entity text's plain bytes.
    EXPECT_EQ(scrambled.find("worldspawn"), std::string::npos);
    inputs.key = "otherkeyz";
    // With another key the descrambled lumps do not pass the checks, so the load fails.
    EXPECT_EQ(BspWorld::Load((dir / "level.bsp").c_str(), inputs), 0);
}

TEST_F(BspLoad, ValidityRuleCountsElevenLumps) {
    const int required[] = {LUMP_MODELS,  LUMP_PLANES,   LUMP_NODES,    LUMP_CLIPNODES, LUMP_LEAFS,     LUMP_FACES,
                            LUMP_TEXINFO, LUMP_FACE_IDS, LUMP_VERTEXES, LUMP_EDGES,     LUMP_FACE_EDGES};
    WorldBuilder w = WorldBuilder::MinimalLevel();
    // Each required lump is tried both empty and one byte longer than whole records, and either
    // way the load must fail.
    for (int lump : required) {
        BspLumpBytes lumps = w.Lumps();
        lumps[lump].clear();
        ASSERT_TRUE(WriteBspFile(dir / "level.bsp", lumps, 29));
        EXPECT_EQ(BspWorld::Load((dir / "level.bsp").c_str(), inputs), 0) << lump;
        EXPECT_EQ(gWorldValid, 0);
        lumps = w.Lumps();
        lumps[lump].push_back('x'); // one byte more than whole records
        ASSERT_TRUE(WriteBspFile(dir / "level.bsp", lumps, 29));
        EXPECT_EQ(BspWorld::Load((dir / "level.bsp").c_str(), inputs), 0) << lump;
    }
    // No failed load reached the sky step.
    EXPECT_EQ(gHookCalls.loadSky, 0);
    // No light, no visibility, no entity text: still a level, drawn unlit.
    EXPECT_EQ(LoadLevel(w), 1);
    EXPECT_EQ(gWorldValid, 1);
    EXPECT_EQ(gWorldLightDataSize, 0);
    EXPECT_EQ(gWorldPvsDataSize, 0);
    EXPECT_EQ(gHookCalls.noLighting, 1);
    EXPECT_EQ(gHookCalls.loadSky, 1);
    // 75 bytes is one style's worth for the 64 x 64 face.
    w.light = std::string(75, char(128));
    EXPECT_EQ(LoadLevel(w), 1);
    EXPECT_EQ(gHookCalls.noLighting, 0);
}

TEST_F(BspLoad, ValidationFaults) {
    using Change = std::function<void(WorldBuilder&)>;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Change change;
        const char* reportLine;
        bool afterTextureFile = false; // found once the entities have loaded their resources
    } cases[] = {
            {"face edge INT_MIN", [](WorldBuilder& w) { w.faceEdges[0] = INT_MIN; }, "face edge 0: edge out of range"},
            {"face edge past the edges", [](WorldBuilder& w) { w.faceEdges[2] = -4; },
             "face edge 2: edge out of range"},
            {"edge vertex", [](WorldBuilder& w) { w.edges[1].v[1] = 4; }, "edge 1: vertex out of range"},
            {"node child node", [](WorldBuilder& w) { w.nodes[0].children[0] = 1; }, "node 0: child out of range"},
            {"node child leaf", [](WorldBuilder& w) { w.nodes[0].children[1] = ~2; }, "node 0: child out of range"},
            {"node plane", [](WorldBuilder& w) { w.nodes[0].planeIndex = 1; }, "node 0: plane out of range"},
            {"node faces", [](WorldBuilder& w) { w.nodes[0].faceCount = 2; }, "node 0: faces out of range"},
            {"node cycle",
             [](WorldBuilder& w) {
                 // Adds a second node, so index 1 is in range, and points node 0 at it. The report
                 // must then name a cycle, not an out-of-range child.
                 w.AddNode(0, 0, ~0);
                 w.nodes[0].children[0] = 1;
             },
             "node tree has a cycle"},
            {"clip node cycle", [](WorldBuilder& w) { w.clipNodes[0].children[1] = 0; }, "clip node tree has a cycle"},
            {"clip node child", [](WorldBuilder& w) { w.clipNodes[0].children[0] = 1; },
             "clip node 0: child out of range"},
            {"clip node plane", [](WorldBuilder& w) { w.clipNodes[0].planeIndex = -1; },
             "clip node 0: plane out of range"},
            {"model head node", [](WorldBuilder& w) { w.models[0].headNodes[0] = 1; },
             "model 0: head node out of range"},
            {"model clip head", [](WorldBuilder& w) { w.models[0].headNodes[3] = 1; },
             "model 0: clip head node out of range"},
            {"leaf face ids", [](WorldBuilder& w) { w.leafs[1].firstFaceId = 1; }, "leaf 1: face ids out of range"},
            {"face id", [](WorldBuilder& w) { w.faceIds[0] = 1; }, "face id 0: face out of range"},
            {"face plane", [](WorldBuilder& w) { w.faces[0].planeIndex = 1; }, "face 0: plane out of range"},
            {"face texture mapping", [](WorldBuilder& w) { w.faces[0].texInfo = 1; },
             "face 0: texture mapping out of range"},
            {"face with 2 edges", [](WorldBuilder& w) { w.faces[0].edgeCount = 2; }, "face 0: fewer than 3 edges"},
            {"face edges past the list", [](WorldBuilder& w) { w.faces[0].firstFaceEdge = 1; },
             "face 0: face edges out of range"},
            {"negative first face edge", [](WorldBuilder& w) { w.faces[0].firstFaceEdge = -1; },
             "face 0: face edges out of range"},
            {"vertex NaN", [&](WorldBuilder& w) { w.vertexes[2].p[1] = nan; }, "vertex 2: coordinate not finite"},
            {"vertex far away", [](WorldBuilder& w) { w.vertexes[0].p[0] = 1e9f; }, "vertex 0: coordinate not finite"},
            {"axis infinite", [](WorldBuilder& w) { w.texInfos[0].t[2] = INFINITY; },
             "texture mapping 0: axis not finite"},
            {"axis offset huge", [](WorldBuilder& w) { w.texInfos[0].s[3] = 1e12f; }, "texture mapping 0: axis offset"},
            {"texture index past the file", [](WorldBuilder& w) { w.texInfos[0].textureIndex = 1; },
             "texture mapping 0: texture index past the texture file", true},
            {"negative texture index", [](WorldBuilder& w) { w.texInfos[0].textureIndex = -1; },
             "texture index past the texture file", true},
            {"visibility offset past the data",
             [](WorldBuilder& w) { w.visibility[0] = "ab", w.leafs[0].visOffsets[0] = 2; },
             "leaf 0: visibility offset outside the visibility data"},
            {"visibility offset without data", [](WorldBuilder& w) { w.leafs[1].visOffsets[0] = 0; },
             "leaf 1: visibility offset outside"},
    };
    // With the GL flag on, a clean load calls prepareGL and entityResources once each.
    gHookCalls.gl = true;
    ASSERT_EQ(LoadLevel(WorldBuilder::MinimalLevel()), 1);
    EXPECT_EQ(gHookCalls.prepareGL, 1);
    EXPECT_EQ(gHookCalls.entityResources, 1);
    int n = 0;
    for (const Case& c : cases) {
        WorldBuilder w = WorldBuilder::MinimalLevel();
        c.change(w);
        // Each case writes its own report file, so each search sees only that case's lines.
        std::string report = "report" + std::to_string(n++) + ".txt";
        ReportRedirect((dir / report).c_str());
        // The counters are zeroed per case so that each expectation counts this load only.
        gHookCalls.loadSky = gHookCalls.prepareGL = gHookCalls.entityResources = gHookCalls.createModelTextures = 0;
        EXPECT_EQ(LoadLevel(w), 0) << c.name;
        EXPECT_EQ(gWorldValid, 0);
        std::string text = dir.Read(report);
        EXPECT_NE(text.find(c.reportLine), std::string::npos) << c.name << "\n" << text;
        EXPECT_NE(text.find("level.bsp"), std::string::npos) << c.name;
        // The steps that walk the same indexes are skipped.
        EXPECT_EQ(gHookCalls.loadSky, 0) << c.name;
        EXPECT_EQ(gHookCalls.prepareGL, 0) << c.name;
        // Texture-index faults are found only after the entity resources have loaded, so only
        // those cases see that hook once.
        EXPECT_EQ(gHookCalls.entityResources, c.afterTextureFile ? 1 : 0) << c.name;
        // The model textures step runs once even when validation fails.
        EXPECT_EQ(gHookCalls.createModelTextures, 1) << c.name;
    }
}

TEST_F(BspLoad, ShortHeaderMissingFileAndStaleValidity) {
    ASSERT_EQ(LoadLevel(WorldBuilder::MinimalLevel()), 1);
    // 131 bytes is one short of the 132-byte header.
    dir.Write("short.bsp", std::string(131, '\0'));
    EXPECT_EQ(BspWorld::Load((dir / "short.bsp").c_str(), inputs), 0);
    EXPECT_EQ(gWorldValid, 0);
    EXPECT_NE(ReportText().find("short.bsp: header shorter than 132 bytes"), std::string::npos);
    ASSERT_EQ(LoadLevel(WorldBuilder::MinimalLevel()), 1);
    gVisibilityChanged = 0;
    // A missing file still clears validity, marks visibility changed and records the file name.
    EXPECT_EQ(BspWorld::Load((dir / "missing.bsp").c_str(), inputs), 0);
    EXPECT_EQ(gWorldValid, 0);
    EXPECT_EQ(gVisibilityChanged, 1);
    EXPECT_STREQ(gWorldFileName, (dir / "missing.bsp").c_str());
}

// A path that is there but no regular file is refused with its reason; a
// missing file leaves the "not found" line to the caller.
TEST_F(BspLoad, PathsThatAreNoRegularFileSayWhy) {
    ASSERT_EQ(::mkdir((dir / "folder.bsp").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.bsp").c_str(), 0600), 0);
    // A symbolic link to itself cannot be opened, which gives the "cannot be read" line with its
    // reason.
    ASSERT_EQ(::symlink("loop.bsp", (dir / "loop.bsp").c_str()), 0);
    struct Case {
        const char* name;
        const char* line; // null: no line of the loader's
    } cases[] = {
            {"folder.bsp", "folder.bsp: not a regular file"},
            {"pipe.bsp", "pipe.bsp: not a regular file"},
            {"loop.bsp", "loop.bsp: cannot be read ("},
            {"missing.bsp", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the report text added by this load is compared.
        const size_t before = ReportText().size();
        EXPECT_EQ(BspWorld::Load((dir / c.name).c_str(), inputs), 0);
        EXPECT_EQ(gWorldValid, 0);
        const std::string lines = ReportText().substr(before);
        if (c.line) {
            EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        } else {
            EXPECT_EQ(lines, "");
        }
    }
}

TEST_F(BspLoad, EntityTextWithoutTerminatorOrTooLong) {
    WorldBuilder w = WorldBuilder::MinimalLevel();
    // Text without a closing zero byte is still parsed.
    w.entities = "{ \"classname\" \"worldspawn\" }"; // the writer stores no zero byte
    EXPECT_EQ(LoadLevel(w), 1);
    EXPECT_NE(FindEntityDef("worldspawn", nullptr), nullptr);
    // One byte over MAX_ENTITY_TEXT: the text is not read, yet the level loads with no entity
    // definitions.
    w.entities = std::string(MAX_ENTITY_TEXT + 1, '{'); // fails to read: empty text
    EXPECT_EQ(LoadLevel(w), 1);
    EXPECT_EQ(gEntityDefs, nullptr);
}

TEST_F(BspLoad, LightRangesThatDoNotFitAreDropped) {
    // The face is 64 x 64 texels: 5 x 5 samples, 75 bytes per style.
    struct Case {
        const char* name;
        size_t lightSize;
        int32_t offset;
        std::array<uint8_t, 4> styles;
        bool kept;
    } cases[] = {
            {"one style exactly fits", 75, 0, {0, 255, 255, 255}, true},
            {"style byte 0 counts even when 255", 75, 0, {255, 255, 255, 255}, true},
            {"one byte short", 75, 1, {0, 255, 255, 255}, false},
            {"two styles need twice", 149, 0, {0, 1, 255, 255}, false},
            {"styles counted up to the first 255", 150, 0, {0, 1, 255, 2}, true},
            {"four styles", 300, 0, {0, 1, 2, 3}, true},
            {"negative offset", 75, -2, {0, 255, 255, 255}, false},
            {"no light data", 0, 0, {0, 255, 255, 255}, false},
            {"no light map", 0, -1, {0, 1, 255, 255}, true},
    };
    for (const Case& c : cases) {
        WorldBuilder w = WorldBuilder::MinimalLevel();
        w.light.assign(c.lightSize, 'l');
        w.faces[0].lightOffset = c.offset;
        std::memcpy(w.faces[0].styles, c.styles.data(), 4);
        EXPECT_EQ(LoadLevel(w), 1) << c.name;
        EXPECT_EQ(gWorldFaces[0].lightOffset, c.kept ? c.offset : -1) << c.name;
        if (!c.kept) {
            // A dropped range sets the offset to -1 and every style byte to 255.
            for (uint8_t s : gWorldFaces[0].styles) EXPECT_EQ(s, 255) << c.name;
        }
    }
}

TEST_F(BspLoad, SwitchingTheVisibilitySetRereadsOnlyItsLump) {
    WorldBuilder w = WorldBuilder::MinimalLevel();
    w.visibility[0] = "set0";
    w.visibility[1] = "SET-ONE";
    w.leafs[1].visOffsets[0] = 3;
    // Offsets 3 and 6 fit set 0's 4 bytes and set 1's 7 bytes.
    w.leafs[1].visOffsets[1] = 6;
    ASSERT_EQ(LoadLevel(w), 1);
    EXPECT_EQ(gWorldPvsDataSize, 4);

    // Change the file under the loaded level: other lumps and set 1.
    WorldBuilder changed = w;
    changed.planes[0].distance = 99;
    changed.visibility[1] = "set-1!!";
    // The file changes under the loaded level, so later reads show which lumps were read again.
    WriteLevel(changed);
    gVisibilityChanged = 0;
    BspWorld::SelectVisibilitySet(0); // already current: nothing read
    EXPECT_EQ(gVisibilityChanged, 0);
    EXPECT_EQ(std::memcmp(gWorldPvsData, "set0", 4), 0);
    BspWorld::SelectVisibilitySet(-1); // any non-zero value means set 1
    EXPECT_EQ(BspWorld::GetVisibilitySet(), 1);
    EXPECT_EQ(gVisibilityChanged, 1);
    EXPECT_EQ(gWorldPvsDataSize, 7);
    EXPECT_EQ(std::memcmp(gWorldPvsData, "set-1!!", 7), 0);
    // The plane distance stays 0 although the file now holds 99.
    EXPECT_EQ(gWorldPlanes[0].distance, 0); // only the visibility lump was read

    // A reload that fails keeps the set whose data is loaded.
    changed.visibility[0] = "x"; // too short for leaf 1's set-0 offset 3
    WriteLevel(changed);
    gVisibilityChanged = 0;
    BspWorld::SelectVisibilitySet(0);
    EXPECT_EQ(BspWorld::GetVisibilitySet(), 1);
    EXPECT_EQ(gVisibilityChanged, 0);
    EXPECT_EQ(std::memcmp(gWorldPvsData, "set-1!!", 7), 0);
    // With the file gone the switch fails again, and the report says set 1 stays.
    std::remove((dir / "level.bsp").c_str());
    BspWorld::SelectVisibilitySet(0);
    EXPECT_EQ(BspWorld::GetVisibilitySet(), 1);
    EXPECT_NE(ReportText().find("Visibility set 0 cannot be loaded, set 1 stays"), std::string::npos);
}

TEST_F(BspLoad, TextureFileNameAndSearchOrder) {
    WorldBuilder w = WorldBuilder::MinimalLevel();
    // Names arrive upper-cased and search directories with backslashes.
    dir.Write("first/custom.kel", BuildKelFile(SmallKel(3)));
    dir.Write("second/custom.kel", BuildKelFile(SmallKel(4)));
    dir.Write("second/kel.kel", BuildKelFile(SmallKel(5)));
    // Directories that exist appear in their on-disk case (FIRST becomes first) and the missing
    // EMPTY keeps its own. Backslashes become slashes, as the error text below shows.
    inputs.textureDirs = {dir.path() + "\\EMPTY\\", dir.path() + "\\FIRST\\", dir.path() + "\\second\\"};
    WriteLevel(w, 29, "level.bsp");
    // The upper-case path still loads level.bsp.
    std::string upper = dir.path() + "/LEVEL.BSP";

    EXPECT_EQ(BspWorld::Load(upper.c_str(), inputs), 1);
    // kel.kel is found only in the second directory, whose file holds 5 textures.
    EXPECT_EQ(gKelHeader.textureCount, 5u); // no worldspawn: "kel.kel", only in the second
    w.entities = "{ \"classname\" \"worldspawn\" }";
    WriteLevel(w);
    EXPECT_EQ(BspWorld::Load(upper.c_str(), inputs), 1);
    EXPECT_EQ(gKelHeader.textureCount, 5u); // no "kel" key: the default
    w.entities = "{ \"classname\" \"worldspawn\" \"kel\" \"CUSTOM.KEL\" }";
    WriteLevel(w);
    EXPECT_EQ(BspWorld::Load(upper.c_str(), inputs), 1);
    EXPECT_EQ(gKelHeader.textureCount, 3u); // the first directory holding it wins
    EXPECT_EQ(gHookCalls.colors, 3);

    w.entities = "{ \"classname\" \"worldspawn\" \"kel\" \"nowhere.kel\" }";
    WriteLevel(w);
    // A texture file found nowhere fails the load and raises one error box.
    EXPECT_EQ(BspWorld::Load(upper.c_str(), inputs), 0);
    EXPECT_EQ(gHookCalls.errors, 1);
    // The box says where it was looked for: every directory, as found on disk.
    EXPECT_EQ(gHookCalls.errorText, "Cannot initialize kel nowhere.kel\n" + dir.path() + "/EMPTY/nowhere.kel\n" +
                                            dir.path() + "/first/nowhere.kel\n" + dir.path() + "/second/nowhere.kel");
    EXPECT_EQ(gWorldValid, 0);

    // A refused file in the first directory passes the search on.
    dir.Write("first/custom.kel", "KEL2");
    w.entities = "{ \"classname\" \"worldspawn\" \"kel\" \"custom.kel\" }";
    WriteLevel(w);
    EXPECT_EQ(BspWorld::Load(upper.c_str(), inputs), 1);
    EXPECT_EQ(gKelHeader.textureCount, 4u);
}

TEST_F(BspLoad, KeySetting) {
    struct Case {
        const char* value;
        const char* key;
        bool reported;
    } cases[] = {
            {"abcdefghi", "abcdefghi", false},   {"zorprezka", "zorprezka", false},
            {nullptr, kDefaultBspKey, true},     {"", kDefaultBspKey, true},
            {"abcdefgh", kDefaultBspKey, true},  {"abcdefghij", kDefaultBspKey, true},
            {"Abcdefghi", kDefaultBspKey, true}, {"abcd3fghi", kDefaultBspKey, true},
            {"abcd fghi", kDefaultBspKey, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string report = "key" + std::to_string(n++) + ".txt";
        ReportRedirect((dir / report).c_str());
        EXPECT_EQ(BspKeyOrDefault(c.value), c.key) << (c.value ? c.value : "null");
        EXPECT_EQ(dir.Read(report).find("BSPKey setting is not nine lower-case letters") != std::string::npos,
                  c.reported);
    }
    EXPECT_EQ(BspKeyFromSettings(), kDefaultBspKey);
    EXPECT_EQ(std::strlen(kDefaultBspKey), 9u);
}

} // namespace
