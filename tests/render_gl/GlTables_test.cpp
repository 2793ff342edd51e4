/*
 * Checks the OpenGL renderer's table-driven helpers without a context: whole-word extension
 * matching, capability detection from version and extension strings, error names, texture size
 * fitting, centring the game picture in the drawable, and reading, saving and cycling the renderer
 * options. Most tests walk an array of cases and tag each failure with its input, so a failure
 * names its row. The Options fixture gives each test its own temporary config directory and report
 * file, so settings writes and report lines can be read back within the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/Report.h"
#include "core/Settings.h"
#include "render_gl/GlErrors.h"
#include "render_gl/GlExtensions.h"
#include "render_gl/GlOptions.h"
#include "render_gl/GlScreenMapping.h"
#include "render_gl/GlTextures.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"

namespace {

// Names match only as whole words: a listed name that merely begins or ends with the wanted one
// does not count. A null list, an empty list or an empty name all give false, and tab, newline,
// vertical tab, form feed and carriage return separate names just as a space does.
TEST(HasGlExtension, WholeWordsOnly) {
    struct Case {
        const char* list;
        const char* name;
        bool has;
    };
    const Case cases[] = {
            {"GL_EXT_texture_object GL_EXT_vertex_array", "GL_EXT_vertex_array", true},
            {"GL_EXT_texture_object_x", "GL_EXT_texture_object", false},
            {"xGL_EXT_texture_object", "GL_EXT_texture_object", false},
            {"\tGL_A\nGL_B\vGL_C\fGL_D\rGL_E ", "GL_D", true},
            {"GL_A", "GL_", false},
            {"", "GL_A", false},
            {nullptr, "GL_A", false},
            {"GL_A", "", false},
    };
    // A null list is printed as "null", because streaming a null char pointer is undefined.
    for (const Case& c : cases) EXPECT_EQ(HasGlExtension(c.list, c.name), c.has) << (c.list ? c.list : "null");
}

// Only its address is used: AnswerColorTable returns it for glColorTableEXT, so a colorTable equal
// to &gAskedFor shows that the entry was looked up through getProc.
void* gAskedFor = nullptr;
void* AnswerColorTable(const char* name) { return std::string(name) == "glColorTableEXT" ? &gAskedFor : nullptr; }
void* AnswerNothing(const char*) { return nullptr; }

// The rows show that version 1.1 turns on texture objects and vertex arrays with no extension,
// while at 1.2 and 4.5 each needs its own extension name. The plural paletted name alone sets
// palettedTextures; the singular name does so only when getProc answers for glColorTableEXT. Null
// strings give no capability.
TEST(DetectGlCaps, VersionAndExtensionList) {
    struct Case {
        const char* version;
        const char* extensions;
        void* (*getProc)(const char*);
        bool textureObjects, vertexArrays, paletted;
    };
    const Case cases[] = {
            {"1.1.0", "", AnswerColorTable, true, true, false},
            {"1.2 Mesa", "GL_EXT_vertex_array", AnswerColorTable, false, true, false},
            {"1.2", "GL_EXT_paletted_textures GL_EXT_texture_object", AnswerNothing, true, false, true},
            {"4.5 (Compatibility Profile)", "GL_EXT_paletted_texture", AnswerColorTable, false, false, true},
            {"4.5", "GL_EXT_paletted_texture", AnswerNothing, false, false, false},
            {"1.1", "GL_EXT_paletted_textures", AnswerNothing, true, true, true},
            {nullptr, nullptr, AnswerNothing, false, false, false},
    };
    for (const Case& c : cases) {
        const GlCaps caps = DetectGlCaps(c.version, c.extensions, c.getProc);
        const std::string what =
                std::string(c.version ? c.version : "null") + " / " + (c.extensions ? c.extensions : "");
        EXPECT_EQ(caps.textureObjects, c.textureObjects) << what;
        EXPECT_EQ(caps.vertexArrays, c.vertexArrays) << what;
        EXPECT_EQ(caps.palettedTextures, c.paletted) << what;
    }
    // The extension entry is asked for only when the singular name is listed.
    EXPECT_EQ(DetectGlCaps("4.5", "GL_EXT_paletted_texture", AnswerColorTable).colorTable, &gAskedFor);
    // Version 1.1 leaves colorTable null even with the singular name and an answering getProc, so
    // the lookup also depends on the version.
    EXPECT_EQ(DetectGlCaps("1.1", "GL_EXT_paletted_texture", AnswerColorTable).colorTable, nullptr);
}

// Codes 1280 to 1285 have their own names; 1286 and any other code, such as 7, give UNKNOWN.
TEST(GlErrorName, KnownCodesAndTheRest) {
    const std::pair<uint32_t, const char*> cases[] = {
            {1280, "INVALID_ENUM"},    {1281, "INVALID_VALUE"}, {1282, "INVALID_OPERATION"}, {1283, "STACK_OVERFLOW"},
            {1284, "STACK_UNDERFLOW"}, {1285, "OUT_OF_MEMORY"}, {1286, "UNKNOWN"},           {7, "UNKNOWN"},
    };
    for (const auto& [code, name] : cases) EXPECT_STREQ(GlErrorName(code), name) << code;
}

// Without enlarge each side rounds down to a power of two, and with it each side rounds up: 100x30
// gives 64x16 or 128x32. Under a maximum of 256, 300x300 gives 128 rounded down but 256 enlarged.
// With aspect8 the ratio is held to 8:1: 256x16 gives 128x16, or 256x32 when enlarged. A zero side
// becomes 1, and a negative width enlarged also gives 1.
TEST(FitTextureSize, PowersOfTwoWithinTheMaximumAndTheAspect) {
    struct Case {
        int32_t w, h, enlarge, maxSize, aspect8;
        int32_t fw, fh;
    };
    const Case cases[] = {
            {64, 64, 0, 65536, 0, 64, 64},   {100, 30, 0, 65536, 0, 64, 16},  {100, 30, 1, 65536, 0, 128, 32},
            {300, 300, 0, 256, 0, 128, 128}, {300, 300, 1, 256, 0, 256, 256}, {256, 16, 0, 65536, 1, 128, 16},
            {256, 16, 1, 65536, 1, 256, 32}, {16, 256, 0, 65536, 1, 16, 128}, {16, 256, 1, 65536, 1, 32, 256},
            {256, 16, 0, 65536, 0, 256, 16}, {1, 0, 0, 65536, 0, 1, 1},       {-5, 3, 1, 65536, 0, 1, 4},
    };
    for (const Case& c : cases) {
        int32_t w = c.w, h = c.h;
        FitTextureSize(&w, &h, c.enlarge, c.maxSize, c.aspect8);
        EXPECT_EQ(w, c.fw) << c.w << "x" << c.h << " enlarge " << c.enlarge << " max " << c.maxSize;
        EXPECT_EQ(h, c.fh) << c.w << "x" << c.h << " enlarge " << c.enlarge << " max " << c.maxSize;
    }
    // Each level halves both sides, keeping each at least 1, down to 1x1: 64x16, 32x8, 16x4, 8x2,
    // 4x1, 2x1, 1x1.
    EXPECT_EQ(MipChainBytes(64, 16, 1), size_t(1024 + 256 + 64 + 16 + 4 + 2 + 1));
}

// Screen keeps the game's aspect at the largest size that fits the drawable and centres it.
// 1280x1024 on 1024x768 scales to 960x768 at x (1024-960)/2 = 32, and 640x480 on 640x600 sits
// (600-480)/2 = 60 up. A zero drawable gives an empty rectangle.
TEST(GlScreenMapping, TheLargestCentredRectangleOfTheGameAspect) {
    struct Case {
        int32_t gw, gh, dw, dh;
        GlRect screen;
    };
    const Case cases[] = {
            {640, 480, 640, 480, {0, 0, 640, 480}},  {640, 480, 1024, 768, {0, 0, 1024, 768}},
            {640, 480, 800, 480, {80, 0, 640, 480}}, {1280, 1024, 1024, 768, {32, 0, 960, 768}},
            {640, 480, 640, 600, {0, 60, 640, 480}}, {640, 480, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const GlRect r = GlScreenMapping{c.gw, c.gh, c.dw, c.dh}.Screen();
        EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.width, r.height}),
                  (std::vector<int32_t>{c.screen.x, c.screen.y, c.screen.width, c.screen.height}))
                << c.gw << "x" << c.gh << " on " << c.dw << "x" << c.dh;
    }
    // A view at y 100, 200 high on a 480-line screen starts 180 from the bottom.
    const GlRect one = GlScreenMapping{640, 480, 640, 480}.Map(20, 100, 600, 200);
    EXPECT_EQ((std::vector<int32_t>{one.x, one.y, one.width, one.height}), (std::vector<int32_t>{20, 180, 600, 200}));
    // The 800-wide drawable adds its 80-column margin to x, and y is flipped as before:
    // 480-100-200 = 180.
    const GlRect scaled = GlScreenMapping{640, 480, 800, 480}.Map(0, 100, 320, 200);
    EXPECT_EQ((std::vector<int32_t>{scaled.x, scaled.y, scaled.width, scaled.height}),
              (std::vector<int32_t>{80, 180, 320, 200}));
}

class Options : public testing::Test {
protected:
    // The report goes into the test's temporary directory, where ReportText reads it back.
    void SetUp() override {
        setenv("ZOR_CONFIG_DIR", dir.path().c_str(), 1);
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        ReportRedirect((dir / "report.txt").c_str());
    }
    void TearDown() override { ReportRedirect(nullptr); }
    std::string ReportText() const { return dir.Read("report.txt"); }
    SavedEnv savedConfigDir{"ZOR_CONFIG_DIR"};
    TempDir dir;
};

// Only "dll" is stored, so Read finds every option missing and writes each default back. A value
// left unwritten would read as the -1 fallback.
TEST_F(Options, AnEmptySubKeyGetsEveryDefaultWrittenBack) {
    gSettings.WriteString("Renderer Status\\OpenGL", "dll", "opengl.dll");
    SettingsKey key = gSettings.OpenSubKey(gSettings.OpenSection("Renderer Status"), "OpenGL");
    ASSERT_TRUE(key);
    GlOptions o;
    o.Read(key);
    key.Close();
    const std::pair<const char*, int32_t> defaults[] = {
            {"filterMethod", 9984}, {"textureMethod", 1}, {"textureType", 0},  {"lightingMethod", 0},
            {"lightingType", 3},    {"matrixMethod", 0},  {"vertexMethod", 2}, {"palettedTextures", 0},
            {"fastPerspective", 0}, {"reversedDepth", 1}, {"canDrawSky", 1},   {"useLighting", 0},
            {"dither", 0},          {"aspect8", 0},
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(gSettings.ReadInt("Renderer Status\\OpenGL", name, -1), value) << name;
    EXPECT_EQ(o.lightingMethod, 0);
    EXPECT_EQ(o.canDrawSky, 1);
}

// Each row writes one value and checks one member through a pointer to member. Out-of-set values
// fall back to the default: filterMethod 1234 and 9730 give 9984 while 9728 is kept, lightingType
// 0 gives 3, and the text "junk" gives aspect8 0. matrixMethod 9 and dither 5 are kept as written.
TEST_F(Options, ValuesOutsideTheirSetsAreReplaced) {
    struct Case {
        const char* name;
        const char* text;
        int32_t GlOptions::*member;
        int32_t read;
    };
    const Case cases[] = {
            {"filterMethod", "1234", &GlOptions::filterMethod, 9984},
            {"filterMethod", "9728", &GlOptions::filterMethod, 9728},
            {"filterMethod", "9730", &GlOptions::filterMethod, 9984},
            {"lightingType", "0", &GlOptions::lightingType, 3},
            {"lightingType", "2", &GlOptions::lightingType, 2},
            {"textureMethod", "7", &GlOptions::textureMethod, 1},
            {"textureMethod", "3", &GlOptions::textureMethod, 3},
            {"textureType", "-1", &GlOptions::textureType, 0},
            {"lightingMethod", "4", &GlOptions::lightingMethod, 0},
            {"vertexMethod", "3", &GlOptions::vertexMethod, 2},
            {"matrixMethod", "9", &GlOptions::matrixMethod, 9},
            {"dither", "5", &GlOptions::dither, 5},
            {"aspect8", "junk", &GlOptions::aspect8, 0},
    };
    for (const Case& c : cases) {
        // All rows write into the same sub-key, so each Read also sees the values left by earlier
        // rows.
        gSettings.WriteString("Renderer Status\\OpenGL", c.name, c.text);
        SettingsKey key = gSettings.OpenSubKey(gSettings.OpenSection("Renderer Status"), "OpenGL");
        GlOptions o;
        o.Read(key);
        key.Close();
        EXPECT_EQ(o.*c.member, c.read) << c.name << " " << c.text;
    }
    // A replaced value is named in the report with what replaced it.
    const std::string report = ReportText();
    EXPECT_NE(report.find("\"filterMethod\" in HKEY_CURRENT_USER\\Software\\"), std::string::npos) << report;
    EXPECT_NE(report.find("is 9730, not one of its choices; 9984 is used"), std::string::npos) << report;
    EXPECT_NE(report.find("is 0, not one of its choices; 3 is used"), std::string::npos) << report;
    // matrixMethod 9 was accepted, so no replacement line names it.
    EXPECT_EQ(report.find("is 9, not one of its choices"), std::string::npos) << report;
}

// Save writes under "testRenderer", not the sub-key that Read uses. reversedDepth keeps its
// default of 1, and useMipmap is not saved, so reading it falls back to -1.
TEST_F(Options, SaveWritesTheFourteenToTestRenderer) {
    GlOptions o;
    o.filterMethod = 9987;
    o.aspect8 = 1;
    o.useMipmap = 0;
    o.Save();
    EXPECT_EQ(gSettings.ReadInt("testRenderer", "filterMethod", -1), 9987);
    EXPECT_EQ(gSettings.ReadInt("testRenderer", "aspect8", -1), 1);
    EXPECT_EQ(gSettings.ReadInt("testRenderer", "reversedDepth", -1), 1);
    EXPECT_EQ(gSettings.ReadInt("testRenderer", "useMipmap", -1), -1); // no settings value
}

// 9728 steps to 9729 and then to 9984, after which the method cycles through 9984 to 9987 without
// returning to the first two. A value outside these, such as 1, stays and is not changed.
TEST(OptionCycles, FilterMatrixAndVertexRings) {
    GlOptions o;
    o.filterMethod = 9728;
    std::vector<int32_t> seen;
    for (int i = 0; i < 7; ++i) {
        o.CycleFilterMethod();
        seen.push_back(o.filterMethod);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{9729, 9984, 9985, 9986, 9987, 9984, 9985}));
    o.filterMethod = 1;
    o.CycleFilterMethod();
    EXPECT_EQ(o.filterMethod, 1);

    // matrixMethod cycles through 0 to 3 and returns true; a value outside that range stays and
    // the call returns false.
    o.matrixMethod = 0;
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(o.CycleMatrixMethod());
        seen.push_back(o.matrixMethod);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 0}));
    o.matrixMethod = 9;
    EXPECT_FALSE(o.CycleMatrixMethod());
    EXPECT_EQ(o.matrixMethod, 9);

    struct VertexCase {
        int32_t from;
        bool arrays;
        int32_t to;
    };
    // The vertex method cycles 0 to 1 to 2 and back to 0, but skips 1 when arrays are not
    // available, so 0 goes to 2. A value of 5 is outside the cycle and stays.
    for (const VertexCase& c : {VertexCase{0, true, 1}, VertexCase{0, false, 2}, VertexCase{1, false, 2},
                                VertexCase{2, true, 0}, VertexCase{5, true, 5}}) {
        o.vertexMethod = c.from;
        o.CycleVertexMethod(c.arrays);
        EXPECT_EQ(o.vertexMethod, c.to) << c.from << " " << c.arrays;
    }
    // A default GlOptions has fastPerspective 0, so setting 0 reports no change and setting 1
    // reports one.
    EXPECT_FALSE(o.SetFastPerspective(0)); // equal: nothing to do
    EXPECT_TRUE(o.SetFastPerspective(1));
}

} // namespace
