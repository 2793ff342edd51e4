// Alias model reading, the model list's scan and lookups, and the model
// tables.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/Report.h"
#include "core/SearchPaths.h"
#include "models/AliasModel.h"
#include "models/ModelList.h"
#include "models/ModelTables.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "writers/ModelWriter.h"

namespace {

// A small demo model with the given number of frames and a 64 by 4 skin whose one frame is 256
// bytes of palette index 5, so the skin data exactly fills 64 × 4; the 16 by 16 skins set later
// also hold exactly 256.
MdlSpec SmallMdl(int frames = 2) {
    MdlSpec spec = MakeDemoMdl(frames, 40);
    spec.skinWidth = 64;
    spec.skinHeight = 4;
    spec.skins = {{std::string(256, '\x05')}};
    return spec;
}

// Each test gets its own temporary directory, and the report is sent to report.txt inside it so
// report lines can be read back. The model list is emptied when each test starts and when it ends.
class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReportRedirect((dir / "report.txt").c_str());
        list.Clear();
    }
    void TearDown() override { list.Clear(); }
    std::string Dir() const { return dir.path() + "/"; }
    void WriteModel(const std::string& name, const std::string& bytes) const { dir.Write(name, bytes); }
    // Loads bytes as a model file of its own.
    int LoadBytes(AliasModel& model, const std::string& bytes, const std::string& name = "m.mdl") {
        dir.Write(name, bytes);
        // SetFile must accept the path (it returns 1) before Load. Dir() ends in a slash and is
        // passed as the second argument. Load's result comes back unchanged: 1 when the model was
        // read, 0 when it was refused.
        EXPECT_EQ(model.SetFile((dir / name).c_str(), Dir().c_str()), 1);
        return model.Load();
    }

    TempDir dir;
    ModelList list;
};

// The scan lists only the .mdl file at the top level, named by its lower-cased stem ("doghouse"),
// and the "KnightToo" line of the .lst file, which keeps its case. The other lines give nothing:
// the blank line, the one-word line and the line naming a missing file. The knight in sub/ is
// never listed under its own name, so the list holds two entries.
TEST_F(ModelsTest, ScanTakesMixedCaseNamesAndListLines) {
    WriteModel("DogHouse.MDL", WriteMdlBytes(SmallMdl()));
    WriteModel("sub/knight.mdl", WriteMdlBytes(SmallMdl()));
    WriteModel("readme.txt", "not a model");
    WriteModel("more.lst", "\nKnightToo sub/knight.mdl\nlonely\nghost sub/missing.mdl\n");
    list.ScanDirectory(Dir().c_str());
    ASSERT_EQ(list.Count(), 2);
    std::set<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.insert(list.At(i)->GetName());
    EXPECT_EQ(names, (std::set<std::string>{"doghouse", "KnightToo"}));
    // Lookups ignore case, and a null name finds nothing.
    EXPECT_NE(list.FindOrLoad("DOGHOUSE"), nullptr);
    AliasModel* knight = list.FindOrLoad("knighttoo");
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->GetFrameCount(), 2);
    EXPECT_EQ(list.FindOrLoad("ghost"), nullptr);
    EXPECT_EQ(list.FindOrLoad(nullptr), nullptr);
}

// The model path may name one directory twice (from the program's own
// directory, "model/" and "$(zor)/model/" are the same place): its models
// are listed once; another directory's are listed too.
TEST_F(ModelsTest, ScanOfThePathListsADirectoryNamedTwiceOnce) {
    SavedGlobal<SearchPaths> savedPaths{gSearchPaths};
    SavedGlobal<PathMacroList> savedMacros{gPathMacros};
    WriteModel("model/dog.mdl", WriteMdlBytes(SmallMdl()));
    WriteModel("model/knight.mdl", WriteMdlBytes(SmallMdl()));
    WriteModel("other/ogre.mdl", WriteMdlBytes(SmallMdl()));
    gPathMacros.Clear();
    gPathMacros.SetBaseDir(Dir());
    gPathMacros.Define("$(zor)", dir.path().c_str());
    // The first three entries are one directory, reached plainly, through the macro, and through a
    // ".." step. Only "other" is a second directory, and it holds no models of its own.
    gSearchPaths.lists[SEARCH_MODEL] = "model/;$(zor)/model/;$(zor)/other/../model;other";
    list.ScanDirectories();
    // A multiset, so a model listed twice would appear twice and fail the comparison.
    std::multiset<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.insert(list.At(i)->GetName());
    EXPECT_EQ(names, (std::multiset<std::string>{"dog", "knight", "ogre"}));
}

// A scan only lists the model; the first FindOrLoad reads the file. Later calls return the same
// object without reading again, even after the file on disk has changed. UnloadAll keeps the entry
// and its pointer, so the next lookup reads the newer file and finds 5 frames.
TEST_F(ModelsTest, LoadsOnFirstUseAndAgainAfterUnloadAll) {
    WriteModel("dog.mdl", WriteMdlBytes(SmallMdl(2)));
    list.ScanDirectory(Dir().c_str());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.At(0)->IsLoaded());
    AliasModel* dog = list.FindOrLoad("dog");
    ASSERT_NE(dog, nullptr);
    WriteModel("dog.mdl", WriteMdlBytes(SmallMdl(5)));
    EXPECT_EQ(list.FindOrLoad("dog"), dog);
    EXPECT_EQ(dog->GetFrameCount(), 2); // not read again
    list.UnloadAll();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(dog->IsLoaded());
    EXPECT_EQ(list.FindOrLoad("dog"), dog);
    EXPECT_EQ(dog->GetFrameCount(), 5);
}

TEST_F(ModelsTest, FailedModelIsDroppedAndTheNextOfItsNameFound) {
    WriteModel("a.mdl", WriteMdlBytes(SmallMdl()));
    WriteModel("bad.mdl", "IDPO and then nothing useful");
    // Three entries share the name "dog": the broken file twice, then the good one. The entry for
    // the missing file is refused when it is added, which leaves three.
    list.Add((dir / "bad.mdl").c_str(), Dir().c_str(), "dog");
    list.Add((dir / "bad.mdl").c_str(), Dir().c_str(), "dog");
    list.Add((dir / "a.mdl").c_str(), Dir().c_str(), "dog");
    list.Add((dir / "missing.mdl").c_str(), Dir().c_str(), "dog"); // never added
    ASSERT_EQ(list.Count(), 3);
    // FindOrLoad tries the entries in order and drops each one that fails to load. It returns the
    // good model, which ends up as the only entry.
    AliasModel* dog = list.FindOrLoad("dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0), dog);
}

// Each case changes one thing in otherwise good bytes, either cutting the file short or making a
// header count or index disagree with the data. The final load of the unchanged bytes shows that
// only those changes cause the refusals.
TEST_F(ModelsTest, BadFilesAreRefusedWithAReportLine) {
    const std::string good = WriteMdlBytes(SmallMdl());
    MdlSpec noSkins = SmallMdl();
    noSkins.skinCountOverride = 0;
    MdlSpec hugeVertexCount = SmallMdl();
    hugeVertexCount.vertexCountOverride = 40000;
    MdlSpec badIndex = SmallMdl();
    badIndex.triangles[0].v[1] = 4;
    MdlSpec emptyGroup = SmallMdl();
    // One frame group that holds no frames.
    emptyGroup.frames = {{}};
    MdlSpec zeroFrames = SmallMdl();
    zeroFrames.frameCountOverride = 0;
    MdlSpec zeroWidth = SmallMdl();
    zeroWidth.skinWidth = 0;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
            {"truncated in the frames", good.substr(0, good.size() - 10)},
            {"truncated in the header", good.substr(0, 40)},
            {"wrong magic", "IDPX" + good.substr(4)},
            {"empty file", ""},
            {"no skins", WriteMdlBytes(noSkins)},
            {"too many vertices", WriteMdlBytes(hugeVertexCount)},
            {"triangle vertex out of range", WriteMdlBytes(badIndex)},
            {"empty frame group", WriteMdlBytes(emptyGroup)},
            {"no frames", WriteMdlBytes(zeroFrames)},
            {"zero skin width", WriteMdlBytes(zeroWidth)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AliasModel model;
        EXPECT_EQ(LoadBytes(model, c.bytes), 0);
        EXPECT_FALSE(model.IsLoaded());
    }
    // The refusals have written at least one line that starts with "Model ".
    EXPECT_NE(dir.Read("report.txt").find("Model "), std::string::npos);
    AliasModel model;
    EXPECT_EQ(LoadBytes(model, good), 1);
}

// A model with no vertices and no triangles has empty lists to read: it
// loads as a model that draws nothing (no copy through a null list).
TEST_F(ModelsTest, ModelsWithoutVerticesOrTrianglesLoadEmpty) {
    // Vertex and triangle lists emptied, and one frame with no vertex positions.
    MdlSpec mdl = SmallMdl(1);
    mdl.texVertices.clear();
    mdl.triangles.clear();
    mdl.frames = {{MdlFrameSpec{"empty", {}}}};
    AliasModel emptyMdl;
    EXPECT_EQ(LoadBytes(emptyMdl, WriteMdlBytes(mdl)), 1);
    EXPECT_EQ(emptyMdl.GetVertexCount(), 0);
    EXPECT_EQ(emptyMdl.GetTriangleCount(), 0);

    Md2Spec md2;
    md2.skinNames = {"skin.pcx"};
    md2.frames = {Md2Spec::Frame{}};
    // An MD2 names its skin by file, so an 8 by 8 skin file is written beside the model.
    dir.Write("skin.pcx", WritePcxBytes(8, 8, std::vector<uint8_t>(64, 1)));
    AliasModel emptyMd2;
    EXPECT_EQ(LoadBytes(emptyMd2, WriteMd2Bytes(md2), "m.md2"), 1);
    EXPECT_EQ(emptyMd2.GetTriangleCount(), 0);
}

// Texture vertex 0 is on the seam at s = 10. The first two triangles carry 0 in their first field
// and the third carries 1. A seam vertex on a 0 triangle gets a fourth coordinate, coordinate 3.
// Its s is 10 + 64 / 2 = 42 and its t stays 3, and it sits at indices 6 and 7 of the interleaved
// s, t array.
TEST_F(ModelsTest, BackFacingSeamVerticesUseTheBackHalfOfTheSkin) {
    MdlSpec spec = SmallMdl();
    spec.texVertices = {{1, 10, 3}, {0, 20, 3}, {0, 30, 3}};
    spec.triangles = {{0, {0, 1, 2}}, {0, {2, 1, 0}}, {1, {0, 1, 2}}};
    // Each frame gets one position per texture vertex.
    for (auto& group : spec.frames) group[0].vertices.resize(3);
    AliasModel model;
    ASSERT_EQ(LoadBytes(model, WriteMdlBytes(spec)), 1);
    ASSERT_EQ(model.texCoordCount, 4);
    EXPECT_EQ(model.GetSkinCoords()[6], 42);
    EXPECT_EQ(model.GetSkinCoords()[7], 3);
    EXPECT_EQ(model.GetTriangles()[0].texCoord[0], 3);
    // Triangle 1 reaches vertex 0 through its third corner and shares coordinate 3, so no fifth
    // coordinate is made.
    EXPECT_EQ(model.GetTriangles()[1].texCoord[2], 3); // reused
    EXPECT_EQ(model.GetTriangles()[2].texCoord[0], 0); // front: the vertex's own
    // Vertex 1 is not on the seam, so it keeps its own coordinate even in a 0 triangle.
    EXPECT_EQ(model.GetTriangles()[0].texCoord[1], 1);
}

// Coordinates are kept to 16 bits whatever the file holds: the back half's
// coordinate of a seam vertex at the ends of the 32-bit range wraps like
// the others instead of overflowing.
TEST_F(ModelsTest, SeamCoordinatesAtTheEndsOfTheirRangeWrapTo16Bits) {
    struct Case {
        const char* what;
        int32_t s;
        uint16_t back; // (s + 8) kept to 16 bits on a 16-wide skin
    } cases[] = {
            {"largest s", INT32_MAX, 7},
            {"smallest s", INT32_MIN, 8},
            {"s -1", -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MdlSpec spec = SmallMdl();
        spec.skinWidth = 16;
        spec.skinHeight = 16;
        spec.texVertices = {{1, c.s, 3}, {0, 1, 3}, {0, 2, 3}};
        spec.triangles = {{0, {0, 1, 2}}};
        for (auto& group : spec.frames) group[0].vertices.resize(3);
        AliasModel model;
        ASSERT_EQ(LoadBytes(model, WriteMdlBytes(spec)), 1);
        ASSERT_EQ(model.texCoordCount, 4);
        // The front coordinate is the file's s cut to 16 bits.
        EXPECT_EQ(model.GetSkinCoords()[0], uint16_t(c.s));
        EXPECT_EQ(model.GetSkinCoords()[6], c.back);
        EXPECT_EQ(model.GetTriangles()[0].texCoord[0], 3);
    }
}

TEST_F(ModelsTest, FrameGroupKeepsItsFirstFrameAndLookupsClamp) {
    MdlSpec spec = SmallMdl(1);
    MdlFrameSpec first = spec.frames[0][0];
    first.name = "groupfirst";
    MdlFrameSpec other = first;
    other.name = "groupother";
    for (auto& v : other.vertices) v.x = 7;
    // Three frame entries: a single frame, a group of three frames, and a single frame.
    // GetFrameCount counts each entry once.
    spec.frames = {{first}, {first, other, other}, {other}};
    spec.frames[0][0].name = "single";
    AliasModel model;
    ASSERT_EQ(LoadBytes(model, WriteMdlBytes(spec)), 1);
    ASSERT_EQ(model.GetFrameCount(), 3);
    // The group stands as its first frame.
    EXPECT_STREQ(model.GetFrame(1)->name, "groupfirst");
    EXPECT_EQ(model.GetFrame(1)->boundsMax[0], 0xff); // the group's bounds
    // Indices out of range clamp: -5 gives frame 0, and 6 gives frame 2, the last.
    EXPECT_STREQ(model.GetFrame(-5)->name, "single");
    EXPECT_STREQ(model.GetFrame(3 + 3)->name, "groupother");

    ModelFrameInfo info = {1.7f, 0, 2, 1.0f, 0};
    std::vector<float> out(size_t(model.GetVertexCount()) * 3);
    // Fractions outside 0 to 1 are clamped. At 1 only frame 2's positions are used (x = 7, scaled
    // by 0.25 and shifted by -32). A fraction below 0 gives frame 0's positions alone.
    model.LerpVertices(out.data(), info);
    EXPECT_FLOAT_EQ(out[0], 7 * 0.25f - 32); // fraction 1: frame 2 alone
    info.fraction = -0.5f;
    model.LerpVertices(out.data(), info);
    EXPECT_FLOAT_EQ(out[0], first.vertices[0].x * 0.25f - 32);
    std::vector<uint8_t> shade(size_t(model.GetVertexCount()) * 3);
    // The light row is read from the low 8 bits, so 259 picks row 3.
    info = {0.0f, 0, 0, 1.0f, 256 + 3}; // the light row's low 8 bits
    model.LerpShadeRgb(shade.data(), info);
    EXPECT_EQ(shade[0], gModelShadeTable[3][first.vertices[0].normal]);
    // The shade is grey: the first two channels are equal.
    EXPECT_EQ(shade[1], shade[0]);
}

TEST_F(ModelsTest, Md2SkinsAreRemappedAndMustMatchTheHeaderSize) {
    Md2Spec spec;
    spec.skinWidth = spec.skinHeight = 8;
    spec.skinNames = {"skin.pcx"};
    spec.vertexCount = 3;
    spec.texCoords = {{0, 0}, {7, 0}, {0, 7}};
    spec.triangles = {{{0, 1, 2}, {0, 1, 2}}};
    Md2Spec::Frame frame;
    frame.name = "stand1";
    frame.vertices = {{0, 0, 0, 0}, {10, 0, 0, 1}, {0, 10, 0, 2}};
    spec.frames = {frame, frame};
    dir.Write("skin.pcx", WritePcxBytes(8, 8, std::vector<uint8_t>(64, 250)));
    AliasModel model;
    ASSERT_EQ(LoadBytes(model, WriteMd2Bytes(spec), "m.md2"), 1);
    EXPECT_EQ(model.GetFrameCount(), 2);
    // MD2 skin indices pass through gMd2PaletteRemap, and a skin reference out of range gives the
    // first skin's pixels.
    EXPECT_EQ(model.GetSkinPixels({0, 0})[0], gMd2PaletteRemap[250]);
    EXPECT_EQ(model.GetSkinPixels({5, -1}), model.GetSkinPixels({0, 0}));

    dir.Write("skin.pcx", WritePcxBytes(4, 8, std::vector<uint8_t>(32, 1)));
    AliasModel wrongSize;
    // The skin file is 4 pixels wide while the header says 8, so the load is refused.
    EXPECT_EQ(LoadBytes(wrongSize, WriteMd2Bytes(spec), "m.md2"), 0);

    Md2Spec unterminated = spec;
    // A 64-character skin name has no terminator, and the model is refused.
    unterminated.skinNames = {std::string(64, 'x')};
    AliasModel missing;
    EXPECT_EQ(LoadBytes(missing, WriteMd2Bytes(unterminated), "m.md2"), 0);

    Md2Spec badIndex = spec;
    badIndex.triangles[0].tc[2] = 3;
    // The skin file is rewritten at the right size, so only the texture-coordinate index 3 (of 3
    // coordinates) makes this load fail.
    dir.Write("skin.pcx", WritePcxBytes(8, 8, std::vector<uint8_t>(64, 1)));
    AliasModel bad;
    EXPECT_EQ(LoadBytes(bad, WriteMd2Bytes(badIndex), "m.md2"), 0);
}

// Counts createImage calls. The hook lambdas capture nothing, so the count lives in a global.
int gImagesMade = 0;

// Textures are made once per load from the 8-bit skins, which go then with
// the skin coordinates; the next load brings them back.
TEST_F(ModelsTest, SkinTexturesAreMadeOncePerLoadAndTakeThePixelsPlace) {
    SavedGlobal<ModelTextureHooks> savedHooks(gModelTextureHooks);
    SavedGlobal<int32_t> savedSerial(gModelTextureSerial);
    gImagesMade = 0;
    // Sizes are left as given. Each image is named serial + 1, which is never 0, and a deleted
    // image's name is set to 0.
    gModelTextureHooks.fitTextureSize = [](int32_t*, int32_t*, int) {};
    gModelTextureHooks.createImage = [](uint32_t* name, const uint8_t*, int32_t, int32_t, int, int32_t serial) {
        ++gImagesMade;
        *name = uint32_t(serial + 1);
    };
    gModelTextureHooks.deleteImage = [](uint32_t* name) { *name = 0; };
    MdlSpec spec = SmallMdl();
    // One skin with one frame and one with two: three skin frames in all.
    spec.skins = {{std::string(256, '\x05')}, {std::string(256, '\x06'), std::string(256, '\x07')}};
    WriteModel("dog.mdl", WriteMdlBytes(spec));
    list.ScanDirectory(Dir().c_str());
    ASSERT_EQ(list.Count(), 1);
    AliasModel* dog = list.At(0);
    // Room for twice a 64 by 4 skin at 3 bytes per texel.
    std::vector<uint8_t> scratch(64 * 4 * 3 * 2);
    // Before the model is loaded nothing is made and the call returns 0.
    EXPECT_EQ(dog->CreateTextures(scratch.data()), 0); // not loaded
    EXPECT_EQ(gImagesMade, 0);

    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_EQ(list.FindOrLoad("dog"), dog);
        ASSERT_NE(dog->GetSkinPixels(SkinFrameRef{1, 1}), nullptr);
        // The s of coordinate 1, kept to check the float coordinate that replaces it: s / 64, the
        // skin width.
        const uint16_t s = dog->GetSkinCoords()[2];
        gImagesMade = 0;
        EXPECT_EQ(list.CreateTextures(), 1);
        EXPECT_EQ(gImagesMade, 3); // one per skin frame
        // Once textures are made, the 8-bit skin pixels and the integer coordinates return null.
        EXPECT_EQ(dog->GetSkinPixels(SkinFrameRef{0, 0}), nullptr);
        EXPECT_EQ(dog->GetSkinPixels(SkinFrameRef{1, 1}), nullptr);
        EXPECT_EQ(dog->GetSkinCoords(), nullptr);
        EXPECT_FLOAT_EQ(dog->GetTexCoords()[2], float(s) / 64.0f);
        uint32_t second = 0;
        dog->GetSkinTexture(&second, SkinFrameRef{1, 1});
        EXPECT_NE(second, 0u);
        // Made already: nothing is made again and the textures stay.
        EXPECT_EQ(list.CreateTextures(), 1);
        EXPECT_EQ(gImagesMade, 3);
        uint32_t again = 0;
        dog->GetSkinTexture(&again, SkinFrameRef{1, 1});
        EXPECT_EQ(again, second);
        // Unloading lets the next pass load the model again and make its textures again.
        list.UnloadAll();
    }
}

TEST(ResampleSkin, WritesEveryHalvedLevelAndNoMore) {
    std::vector<uint8_t> pixels(64 * 32, 17);
    // The level sizes halve until a side reaches 1: 64×32 down to 2×1 here, and 2×2 gives 4 + 1 =
    // 5 texels.
    const int64_t texels = 64 * 32 + 32 * 16 + 16 * 8 + 8 * 4 + 4 * 2 + 2 * 1;
    EXPECT_EQ(ResampledTexelCount(64, 32), texels);
    EXPECT_EQ(ResampledTexelCount(2, 2), 5);
    std::vector<uint8_t> out(size_t(texels) * 3 + 16, 0xEE);
    ResampleSkin(out.data(), pixels.data(), 64, 32, 64, 32);
    // Every texel of every level is three bytes from gMdlPalette[17], and the bytes after the last
    // level keep their 0xEE fill.
    for (int64_t i = 0; i < texels * 3; ++i) ASSERT_EQ(out[size_t(i)], gMdlPalette[17][i % 3]) << i;
    for (size_t i = size_t(texels) * 3; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
    // Up-sampling a narrow skin stays inside it.
    std::vector<uint8_t> tiny = {1, 2, 3};
    std::vector<uint8_t> big(size_t(ResampledTexelCount(4096, 1)) * 3);
    // Stretching 3 pixels to 4096 makes the last texel read the last source pixel, index 3, and
    // nothing beyond it.
    ResampleSkin(big.data(), tiny.data(), 3, 1, 4096, 1);
    EXPECT_EQ(big[4095 * 3], gMdlPalette[3][0]);
}

TEST(ModelTables, NormalsPalettesRemapAndShades) {
    EXPECT_EQ(gVertexNormals[0][0], -0.525731f);
    EXPECT_EQ(gVertexNormals[0][2], 0.850651f);
    EXPECT_EQ(gVertexNormals[1][1], 0.238856f);
    EXPECT_EQ(gVertexNormals[161][1], -0.587785f);
    std::set<std::vector<int>> distinct;
    // All 162 normals have unit length and differ once rounded to four decimal places.
    for (const auto& n : gVertexNormals) {
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5);
        distinct.insert({int(std::lround(n[0] * 1e4)), int(std::lround(n[1] * 1e4)), int(std::lround(n[2] * 1e4))});
    }
    EXPECT_EQ(distinct.size(), 162u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gMd2PaletteRemap[i], i);
    EXPECT_EQ(gMdlPalette[251][0], 255);
    EXPECT_EQ(gMd2Palette[16][0], 99);
    int lowest = 255, highest = 0;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            lowest = std::min<int>(lowest, gModelShadeTable[r][c]);
            highest = std::max<int>(highest, gModelShadeTable[r][c]);
            // Columns past the last normal are zero in every light row.
            if (c >= kVertexNormalCount) {
                ASSERT_EQ(gModelShadeTable[r][c], 0);
            }
        }
    EXPECT_GT(highest, 200);
    // A normal perpendicular to row 0's light (at 45 degrees, rising).
    float a = 0.785398f;
    const float perpendicular[3] = {std::cos(a), -std::sin(a), 0};
    // A normal at right angles to the light gets 128.
    EXPECT_EQ(ModelShadeValue(perpendicular, 0), 128);
    const float upward[3] = {0, 0, 1};
    const float downward[3] = {0, 0, -1};
    EXPECT_GT(ModelShadeValue(upward, 7), ModelShadeValue(downward, 7));
}

} // namespace
