// The level's preparation on a real context: the frames defined in their
// name slots under every texture method and type, the texinfo and
// light-map records with their display lists and their release, the
// level that runs with a report line per kind of bad input, and the
// software renderer taking a level the OpenGL one is not ready for.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlSupport.h"
#include "LevelPrepFixture.h"
#include "render/CurrentRenderer.h"
#include "render/GammaRamps.h"
#include "render/RenderLevel.h"
#include "render_gl/OpenGlServices.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/RendererSL.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "support/DemoData.h"
#include "support/Needs.h"
#include "world/EntityDef.h"
#include "world/WorldLoadHooks.h"
#include "writers/BspWriter.h"
#include "support/SavedGlobal.h"

namespace {

// Fixture for the tests below: the texture file and world are built through the PrepLevel helpers
// and prepared on the OpenGL renderer that GlTest sets up. The SavedGlobal members keep the load
// hooks, current renderer and surface cache, all of which the tests replace.
class GlLevelPrepTest : public GlTest, public PrepLevel {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Ramped reads gGammaRamp8, so the ramps must be built before any test works out an
        // expected colour.
        BuildGammaRamps();
    }
    void TearDown() override {
        // Level objects are freed and the level data reset before the base teardown, so the next
        // test starts with no names, lists or atlas from this one.
        gRendererGL.FreeLevelObjects();
        gRendererGL.level = GlLevelData{};
        // The face order of the last preparation goes with it.
        for (int32_t i = 0; i < kGlMaxFaces; ++i) gRendererGL.faceSortPos[i] = i;
        GlTest::TearDown();
    }

    // Draws name slot `slot` on a 64 x 64 square at the top left and reads
    // its middle.
    Rgb ShowSlot(int32_t slot) {
        // The view is used only to set up the frame; the quad below is drawn in 2D on top of it.
        View view;
        Frame(view, 0, 0, kW, kH);
        gRendererGL.Begin2D();
        gRendererGL.textures.BindLevelTexture(slot);
        gRendererGL.textures.SetTextureFilters(1);
        // The quad carries the whole texture once, from coordinate 0 to 1. For a flat texture
        // every texel has the same colour, so the middle pixel shows it whatever the filtering.
        gGl.glBegin(GL_QUADS);
        gGl.glTexCoord2f(0, 0);
        gGl.glVertex3f(0, 0, 0);
        gGl.glTexCoord2f(0, 1);
        gGl.glVertex3f(0, 64, 0);
        gGl.glTexCoord2f(1, 1);
        gGl.glVertex3f(64, 64, 0);
        gGl.glTexCoord2f(1, 0);
        gGl.glVertex3f(64, 0, 0);
        gGl.glEnd();
        gRendererGL.End2D();
        // Pixel (32, 32) is the middle of the 64 x 64 square, away from its edges.
        return At(Shot(), 32, 32);
    }
    // The palette colour through the 8-bit ramps.
    static Rgb Ramped(uint8_t r, uint8_t g, uint8_t b) {
        // Each channel indexes its own ramp, so palette entry 5 = (200, 100, 50) is expected as
        // (ramp0[200], ramp1[100], ramp2[50]).
        return {gGammaRamp8[0][r], gGammaRamp8[1][g], gGammaRamp8[2][b]};
    }

    SavedGlobal<WorldLoadHooks> savedHooks{gWorldLoadHooks};
    SavedGlobal<CurrentRenderer> savedRenderer{gCurrentRenderer};
    SavedGlobal<SurfaceCache*> savedCache{gSurfaceCache};
};

// Each of the 3 methods x 3 types prepares the same four textures: flat palette entry 5, 16-bit,
// warped and see-through. Every round is freed at its end, so no round inherits names from the one
// before.
TEST_F(GlLevelPrepTest, FramesAreDefinedInTheirSlotsUnderEveryMethodAndType) {
    KelFileSpec kel;
    KelPalette p{};
    SetEntry(p, 5, 200, 100, 50);
    kel.palettes.push_back(p);
    kel.textures.push_back(FlatTexture(16, 16, 5));
    // 16-bit texels (5-6-5): red 31, green 32, blue 8.
    kel.textures.push_back(ChainTexture(16, 16, KEL_PALETTE_16BIT, [](int, int, int) { return 0xfc08; }));
    kel.textures.push_back(ChainTexture(
            16, 16, 0, [](int, int, int) { return 5; }, 1, 1)); // warped
    kel.textures.push_back(ChainTexture(
            16, 16, 0, [](int, int, int) { return 5; }, 1, 0, KEL_SEE_THROUGH));
    OpenKel(kel);
    WorldBuilder w;
    for (int t = 0; t < 4; ++t) FlatFace(w, FlatTexInfo(w, t), 0, 0, 64, 64);
    InstallWorld(w);
    gCurrentRenderer.SetDrawing(&gRendererGL);
    for (int32_t method : {TM_DISPLAY_LIST, TM_TEXTURE_OBJECT, TM_CLIENT_COPY})
        for (int32_t type : {TT_RGB, TT_RGB5, TT_BGR}) {
            const std::string what = "method " + std::to_string(method) + " type " + std::to_string(type);
            gRendererGL.options.textureMethod = method;
            gRendererGL.options.textureType = type;
            EXPECT_EQ(gRendererGL.PrepareLevel(), 1);
            const GlLevelData& level = gRendererGL.level;
            ASSERT_EQ(level.textures.size(), 4u);
            // One name for each single-frame texture and 16 for the warped one: 1 + 1 + 16 + 1 =
            // 19.
            EXPECT_EQ(gRendererGL.textures.nameCount, 1 + 1 + 16 + 1) << what;
            // TT_RGB5 is allowed a difference of up to 8 per channel; the other types must match
            // exactly.
            const int tolerance = type == TT_RGB5 ? 8 : 0;
            EXPECT_TRUE(Near(ShowSlot(level.textures[0].firstSlot), Ramped(200, 100, 50), tolerance)) << what;
            // 0xfc08 splits into 31, 32 and 8. These read back as 31 << 3 = 0xf8, 32 << 2 = 0x80
            // and 8 << 3 = 0x40, with no gamma ramp applied.
            EXPECT_TRUE(Near(ShowSlot(level.textures[1].firstSlot), (Rgb{0xf8, 0x80, 0x40}), tolerance)) << what;
            // A warped frame of a flat texture is the flat colour.
            EXPECT_TRUE(Near(ShowSlot(level.textures[2].firstSlot + 5), Ramped(200, 100, 50), tolerance)) << what;
            // Translucent frames have four bytes (blended here, so not read back).
            EXPECT_TRUE(level.textures[3].hasAlpha) << what;
            EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR)) << what;
            // Freeing must return the name count and the first name to zero, or the next round
            // would start from the old slots.
            gRendererGL.FreeLevelObjects();
            EXPECT_EQ(gRendererGL.textures.nameCount, 0);
            EXPECT_EQ(gRendererGL.textures.names[0], 0u);
        }
}

// One lit face under LT_MULTIPLY_SRC, first with display-list matrices and then cycled to the next
// matrix method.
TEST_F(GlLevelPrepTest, MatrixListsAreMadeAndFreedAndFollowTheMatrixMethod) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    kel.textures.push_back(FlatTexture(64, 32, 9));
    OpenKel(kel);
    WorldBuilder w;
    // 64 x 32 units from (8, 4) on: 6 x 4 light texels.
    std::string light(6 * 4 * 3, char(100));
    // The texinfo's vectors give s = x + 8 and t = y + 4. The face carries one light style with
    // its data at offset 0.
    const int face = FlatFace(w, w.AddTexInfo({1, 0, 0, 8}, {0, 1, 0, 4}, 0), 0, 0, 64, 32, 0, {0, 255, 255, 255});
    InstallWorld(w, light);
    gCurrentRenderer.SetDrawing(&gRendererGL);
    gRendererGL.options.lightingType = LT_MULTIPLY_SRC;
    gRendererGL.options.matrixMethod = MM_DISPLAY_LIST;
    gRendererGL.PrepareLevel();
    const GlLevelData& level = gRendererGL.level;
    ASSERT_EQ(level.texinfos.size(), 1u);
    const TexinfoMatrixRecord& t = level.texinfos[0];
    // The record divides by the texture size: the point (0, 0) lands at s = 8 / 64 = 0.125
    // (matrix[12]) and t = 4 / 32 = 0.125 (matrix[13]).
    EXPECT_FLOAT_EQ(t.invWidth, 1.0f / 64);
    EXPECT_FLOAT_EQ(t.invHeight, 1.0f / 32);
    EXPECT_FLOAT_EQ(t.matrix[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(t.matrix[12], 8.0f / 64);
    EXPECT_FLOAT_EQ(t.matrix[5], 1.0f / 32);
    EXPECT_FLOAT_EQ(t.matrix[13], 4.0f / 32);
    EXPECT_NE(t.list, 0u);
    ASSERT_TRUE(level.atlas.built);
    EXPECT_NE(gRendererGL.textures.atlasName, 0u);
    EXPECT_TRUE(level.atlas.clientCopy.empty());
    // The lit face is placed in light map 0, whose display list must exist under this method.
    ASSERT_EQ(level.faceLightmap[size_t(face)], 0);
    EXPECT_NE(level.lightmaps[0].list, 0u);
    // The list loads the record's matrix into the current matrix.
    gGl.glMatrixMode(GL_TEXTURE);
    gGl.glCallList(t.list);
    GLfloat loaded[16] = {};
    // glGetFloatv is fetched through SDL directly rather than from gGl.
    auto getFloats = reinterpret_cast<void (*)(GLenum, GLfloat*)>(SDL_GL_GetProcAddress("glGetFloatv"));
    ASSERT_NE(getFloats, nullptr);
    getFloats(GL_TEXTURE_MATRIX, loaded);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(loaded[i], t.matrix[i]) << i;
    // Resetting the texture matrix and going back to the modelview keeps the loaded matrix out of
    // later drawing.
    gGl.glLoadIdentity();
    gGl.glMatrixMode(GL_MODELVIEW);

    // A new method rebuilds the texinfo records: no list any more.
    gRendererGL.CycleMatrixMethod();
    // `level` refers to gRendererGL.level, so it sees the rebuilt records: no list, same matrix
    // values.
    EXPECT_EQ(gRendererGL.options.matrixMethod, MM_PRECALCULATED);
    EXPECT_EQ(level.texinfos[0].list, 0u);
    EXPECT_FLOAT_EQ(level.texinfos[0].matrix[12], 8.0f / 64);
    gRendererGL.FreeLevelObjects();
    EXPECT_TRUE(level.lightmaps.empty());
    EXPECT_EQ(gRendererGL.textures.atlasName, 0u);
    EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR));

    // Under the client copy the atlas stays in memory.
    gRendererGL.options.textureMethod = TM_CLIENT_COPY;
    // Prepared again after the free, now under TM_CLIENT_COPY: the atlas is built, but its texels
    // are kept in clientCopy and no atlas name is made.
    gRendererGL.PrepareLevel();
    EXPECT_TRUE(level.atlas.built);
    EXPECT_EQ(level.atlas.clientCopy.size(), MipChainBytes(8, 4, 3));
    EXPECT_EQ(gRendererGL.textures.atlasName, 0u);
}

TEST_F(GlLevelPrepTest, BadInputLeavesTheLevelRunningWithOneReportLinePerKind) {
    KelFileSpec kel;
    kel.palettes.push_back(GreyPalette());
    // 0, 1: keyed 16-bit textures; 2, 3: four mip levels only; 4-43:
    // warped, 16 names each: 31 fill the 500 slots, 9 find none.
    for (int i = 0; i < 2; ++i)
        kel.textures.push_back(ChainTexture(
                8, 8, KEL_PALETTE_16BIT, [](int, int, int) { return 0xffff; }, 1, 0, KEL_COLOR_KEY));
    for (int i = 0; i < 2; ++i) kel.textures.push_back(MakeKelTexture(16, 16, 0, 3));
    for (int i = 0; i < 40; ++i)
        kel.textures.push_back(ChainTexture(
                8, 8, 0, [](int, int, int) { return 3; }, 1, 1));
    OpenKel(kel);
    WorldBuilder w;
    // 17 x 2 light texels of value 80, one texel wider than the maxTextureSize of 16 set below.
    std::string light(17 * 2 * 3, char(80));
    for (int t = 0; t < 44; ++t) FlatFace(w, FlatTexInfo(w, t), 0, 0, 16, 16);
    // Styles without light data, twice; and a light map wider than the
    // largest texture allowed below.
    FlatFace(w, FlatTexInfo(w, 0), 0, 0, 16, 16, -1, {0, 1, 255, 255});
    FlatFace(w, FlatTexInfo(w, 1), 0, 0, 16, 16, -1, {0, 255, 255, 255});
    FlatFace(w, FlatTexInfo(w, 2), 0, 0, 256, 16, 0, {0, 255, 255, 255});
    InstallWorld(w, light);
    gCurrentRenderer.SetDrawing(&gRendererGL);
    gRendererGL.options.lightingType = LT_ALPHA_OVERLAY;
    gRendererGL.maxTextureSize = 16;
    EXPECT_EQ(gRendererGL.PrepareLevel(), 1);
    const GlLevelData& level = gRendererGL.level;
    // Several textures or faces fall into most kinds here, yet each kind must yield exactly one
    // report line.
    EXPECT_EQ(ReportLines("beyond the 500 texture names"), 1) << ReportText();
    EXPECT_EQ(ReportLines("16-bit texels ask for a colour key"), 1) << ReportText();
    EXPECT_EQ(ReportLines("could not be read"), 1) << ReportText();
    EXPECT_EQ(ReportLines("light styles but no light data"), 1) << ReportText();
    EXPECT_EQ(ReportLines("light-map atlas would exceed"), 1) << ReportText();
    // Textures 4 to 34 are the 31 warped ones that got names; texture 35 onward got none and stay
    // GLTEX_NONE.
    EXPECT_EQ(gRendererGL.textures.nameCount, 500);
    // The keyed 16-bit texture is still loaded, only without alpha.
    EXPECT_EQ(level.textures[0].kind, GLTEX_FRAMES);
    EXPECT_FALSE(level.textures[0].hasAlpha);
    // A chain of only four mip levels could not be read, so the texture is left without frames.
    EXPECT_EQ(level.textures[2].kind, GLTEX_NONE);
    EXPECT_EQ(level.textures[34].kind, GLTEX_FRAMES);
    EXPECT_EQ(level.textures[35].kind, GLTEX_NONE);
    EXPECT_FALSE(level.atlas.built);
    // With the atlas not built, no face has a light map, including the faces that name light
    // styles.
    for (int32_t l : level.faceLightmap) EXPECT_EQ(l, -1);

    // The level runs: a frame with every face marked.
    View view;
    Frame(view, 0, 0, kW, kH, {8, -40, 8});
    gRendererGL.BeginWorld(0);
    // Every face, including those with no texture or light map, is added with key 0 and mask 3;
    // drawing them must raise no GL error.
    for (int32_t f = 0; f < gWorldFaceCount; ++f) gRendererGL.AddFace(f, 0, 3);
    gRendererGL.DrawFaces();
    gRendererGL.Present(nullptr);
    EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlLevelPrepTest, TheLoadPreparesTheLevelAndFallsBackToSoftwareWithoutAContext) {
    InstallOpenGlServices();
    InstallModelTextureHooks();
    FillOpenGlLoadHooks(&gWorldLoadHooks);
    // One 8 x 8 texture of grey entry 4 and a minimal level of one face.
    dir.Write("kel/kel.kel", BuildKelFile([] {
                  KelFileSpec spec;
                  spec.palettes.push_back(GreyPalette());
                  spec.textures.push_back(FlatTexture(8, 8, 4));
                  return spec;
              }()));
    ASSERT_TRUE(WriteBspFile(dir / "level.bsp", WorldBuilder::MinimalLevel().Lumps(), 29));
    RenderLevelOptions options;
    options.renderer = &gRendererGL;
    options.textureDirs = {dir.path() + "/kel/"};
    options.key = kDefaultBspKey;
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    ASSERT_EQ(OpenRenderLevel((dir / "level.bsp").c_str(), options), 1);
    EXPECT_EQ(gCurrentRenderer.Drawing(), &gRendererGL);
    // With a ready context, the load itself prepares the level: face 0 is ordered, its texture has
    // frames and a name.
    EXPECT_EQ(gRendererGL.level.faceOrder, (std::vector<int32_t>{0}));
    EXPECT_EQ(gRendererGL.level.textures[0].kind, GLTEX_FRAMES);
    EXPECT_NE(gRendererGL.textures.names[0], 0u);
    CloseRenderLevel();
    gRendererGL.FreeLevelObjects();

    // With no ready context, the same load goes to the software renderer, reports it once and
    // leaves the OpenGL level unprepared.
    gRendererGL.contextReady = 0;
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    ASSERT_EQ(OpenRenderLevel((dir / "level.bsp").c_str(), options), 1);
    EXPECT_NE(gCurrentRenderer.Drawing(), &gRendererGL);
    EXPECT_EQ(ReportLines("drawn by the software renderer"), 1) << ReportText();
    EXPECT_TRUE(gRendererGL.level.faceOrder.empty());
    CloseRenderLevel();
    // The context is marked ready again for teardown and later tests.
    gRendererGL.contextReady = 1;
}

TEST_F(GlLevelPrepTest, TheDemoLevelIsPreparedWithoutComplaint) {
    // Skipped when the demo level is not present.
    if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
    const std::string file = DemoLevelPath();
    InstallOpenGlServices();
    InstallModelTextureHooks();
    FillOpenGlLoadHooks(&gWorldLoadHooks);
    RenderLevelOptions options;
    options.renderer = &gRendererGL;
    options.textureDirs = {BuildFile("data/")};
    options.key = kDefaultBspKey;
    for (int32_t method : {TM_TEXTURE_OBJECT, TM_CLIENT_COPY}) {
        gRendererGL.options.textureMethod = method;
        FillRendererLoadHooks(&gWorldLoadHooks);
        InstallRenderHooks();
        ASSERT_EQ(OpenRenderLevel(file.c_str(), options), 1);
        const GlLevelData& level = gRendererGL.level;
        EXPECT_EQ(ReportLines("OpenGL:"), 0) << ReportText();
        // Every face has a texture with frames. faceSortPos must be the inverse of faceOrder:
        // faceOrder[faceSortPos[f]] == f for each face f.
        ASSERT_EQ(level.faceOrder.size(), size_t(gWorldFaceCount));
        for (int32_t face = 0; face < gWorldFaceCount; ++face) {
            const int32_t t = level.faceTexture[size_t(face)];
            ASSERT_GE(t, 0) << face;
            EXPECT_EQ(level.textures[size_t(t)].kind, GLTEX_FRAMES) << "face " << face << " texture " << t;
            EXPECT_EQ(gRendererGL.faceSortPos[face] >= 0 &&
                              level.faceOrder[size_t(gRendererGL.faceSortPos[face])] == face,
                      true)
                    << face;
        }
        EXPECT_TRUE(level.atlas.built);
        // One texinfo record per entry counted by gWorldTextureCount.
        EXPECT_EQ(level.texinfos.size(), size_t(gWorldTextureCount));
        EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR));
        // The level is closed and its objects freed before the next method prepares it again.
        CloseRenderLevel();
        gRendererGL.FreeLevelObjects();
    }
}

} // namespace
