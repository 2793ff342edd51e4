// Model skins as OpenGL textures (made once per level, the 8-bit pixels
// freed then, the textures freed with the level's objects), a model drawn
// through them, and the sky box.
#include <algorithm>

#include "GlLevelCompare.h"
#include "models/AliasModel.h"
#include "models/ModelList.h"
#include "models/ModelTables.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "world/Entity.h"
#include "writers/ModelWriter.h"

namespace {

using GlModelsTest = LevelCompareTest;

// The palette entry of the model palette with the most saturated colour.
int VividIndex() {
    int best = 1, spread = -1;
    for (int i = 1; i < 256; ++i) {
        const uint8_t* c = gMdlPalette[i];
        const int s = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
        if (s > spread && std::max({c[0], c[1], c[2]}) > 150) spread = s, best = i;
    }
    return best;
}

// A frame with only the model in it, the camera at the origin looking
// along y; the picture's centre pixel.
std::array<int, 3> DrawModelAlone(const AliasModel* model) {
    View view;
    const RenderViewport viewport = WholeScreenViewport(640, 480, nullptr, 0);
    view.SetViewport(viewport);
    view.SetZoom(1.0f);
    const uint16_t angles[3] = {0, 0, 0};
    view.SetCamera(Vector3{0, 0, 0}, angles);
    gRendererGL.SetViewport(viewport);
    gRendererGL.SetCamera(&view);
    gRendererGL.BeginWorld(0);
    gRendererGL.DrawFaces();
    const Vector3 position{0, 60, -20};
    const uint16_t turn[3] = {0, 0, 0};
    // A light row that lights the whole model.
    const ModelFrameInfo frame = {0.0f, 0, 0, 1.0f, 0};
    gGl.glDisable(GL_CULL_FACE);
    gRendererGL.DrawModel(&position, turn, model, &frame, 0);
    gGl.glEnable(GL_CULL_FACE);
    std::vector<uint8_t> rgba(640 * 480 * 4);
    EXPECT_TRUE(gRendererGL.ReadPixels(640, 480, rgba.data()));
    const uint8_t* p = &rgba[(240 * 640 + 320) * 4];
    return {p[0], p[1], p[2]};
}

// Red, green and blue in the same order of size as in the skin colour.
bool SameHue(const std::array<int, 3>& drawn, const uint8_t* skin) {
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (skin[a] > skin[b] + 40 && !(drawn[a] > drawn[b])) return false;
    return true;
}

TEST_F(GlModelsTest, SkinsAreMadeOncePerLevelFromPixelsThatAreThenFreedAndDrawComplete) {
    TempDir dir;
    const int colour = VividIndex();
    MdlSpec spec = MakeDemoMdl(1, uint8_t(colour));
    // Not square: the model code's halving stops before the upload's last
    // levels, which must be added or the texture is incomplete.
    spec.skinWidth = 64;
    spec.skinHeight = 16;
    spec.skins = {{std::string(64 * 16, char(colour))}};
    spec.texVertices = {{0, 2, 2}, {0, 60, 2}, {0, 30, 14}, {0, 10, 10}};
    dir.Write("box.mdl", WriteMdlBytes(spec));
    ModelList list;
    list.ScanDirectory((dir.path() + "/").c_str());

    for (int32_t method : {TM_TEXTURE_OBJECT, TM_DISPLAY_LIST, TM_CLIENT_COPY}) {
        gRendererGL.options.textureMethod = method;
        // Each level loads its models afresh and makes their skins in its
        // own context.
        for (int level = 0; level < 2; ++level) {
            SCOPED_TRACE(testing::Message() << "method " << method << " level " << level);
            AliasModel* model = list.FindOrLoad("box");
            ASSERT_NE(model, nullptr);
            ASSERT_NE(model->GetSkinPixels(SkinFrameRef{0, 0}), nullptr);
            ASSERT_EQ(list.CreateTextures(), 1);
            uint32_t name = 0;
            model->GetSkinTexture(&name, SkinFrameRef{0, 0});
            EXPECT_NE(name, 0u);
            // Only the textures and the texture coordinates remain.
            EXPECT_EQ(model->GetSkinPixels(SkinFrameRef{0, 0}), nullptr);
            EXPECT_EQ(model->GetSkinCoords(), nullptr);
            EXPECT_FLOAT_EQ(model->GetTexCoords()[2], 60.0f / 64.0f);
            // Made already: a second call keeps the same texture.
            const int32_t serial = gModelTextureSerial;
            EXPECT_EQ(model->CreateTextures(nullptr), 1);
            uint32_t again = 0;
            model->GetSkinTexture(&again, SkinFrameRef{0, 0});
            EXPECT_EQ(again, name);
            EXPECT_EQ(gModelTextureSerial, serial);
            if (method == TM_TEXTURE_OBJECT) {
                // Drawn from its 1 x 1 level, which the model code does not write.
                gGl.glBindTexture(GL_TEXTURE_2D, name);
                gGl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 6);
                gGl.glBindTexture(GL_TEXTURE_2D, 0);
            }
            const auto drawn = DrawModelAlone(model);
            EXPECT_TRUE(SameHue(drawn, gMdlPalette[colour]))
                    << "(" << drawn[0] << "," << drawn[1] << "," << drawn[2] << ") for (" << int(gMdlPalette[colour][0])
                    << "," << int(gMdlPalette[colour][1]) << "," << int(gMdlPalette[colour][2]) << ")";
            EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR));
            // After the level its skins are gone with the level's objects,
            // and the level's end unloads the model.
            gRendererGL.FreeLevelObjects();
            model->GetSkinTexture(&name, SkinFrameRef{0, 0});
            EXPECT_EQ(name, 0u);
            list.UnloadAll();
            EXPECT_EQ(gGl.glGetError(), GLenum(GL_NO_ERROR));
        }
    }
}

// The box is drawn only when a sky face was seen and the level has a sky
// texture, with the frames 0 to 5 of that texture on its faces.
TEST_F(GlModelsTest, TheSkyBoxShowsTheSkyFramesOnlyWhenTheSkyWasSeen) {
    View view;
    const RenderViewport viewport = WholeScreenViewport(640, 480, nullptr, 0);
    view.SetViewport(viewport);
    view.SetZoom(1.0f);
    const uint16_t angles[3] = {0, 0, 0};
    view.SetCamera(Vector3{0, 0, 0}, angles);
    gRendererGL.SetViewport(viewport);
    gRendererGL.options.canDrawSky = 1;
    gRendererGL.options.textureMethod = TM_TEXTURE_OBJECT;
    gRendererGL.SetCamera(&view);
    // No sky texture: nothing drawn.
    gRendererGL.level.skyTexture = -1;
    gSkyVisible = 1;
    EXPECT_EQ(gRendererGL.DrawGlSkyBox(), 0);
    gSkyVisible = 0;
    gRendererGL.level.skyTexture = 0;
    EXPECT_EQ(gRendererGL.DrawGlSkyBox(), 0);

    // Six frames of one colour each in the name slots 0 to 5.
    gRendererGL.level.textures.assign(1, GlLevelTexture{});
    GlLevelTexture& sky = gRendererGL.level.textures[0];
    sky.kind = GLTEX_FRAMES;
    sky.firstSlot = 0;
    sky.frames = 6;
    sky.width = sky.height = 2;
    gRendererGL.textures.GenTextureNames(6, gRendererGL.textures.names);
    gRendererGL.textures.nameCount = 6;
    const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (int f = 0; f < 6; ++f) {
        std::vector<uint8_t> chain(MipChainBytes(2, 2, 3));
        for (size_t i = 0; i < chain.size(); ++i) chain[i] = colours[f][i % 3];
        gRendererGL.textures.BeginTextureDefinition(GL_TEXTURE_2D, gRendererGL.textures.names[f]);
        gRendererGL.textures.UploadGlTexture(2, 2, chain.data(), 0);
        gRendererGL.textures.SetTextureFilters(1);
        gRendererGL.textures.EndTextureDefinition(GL_TEXTURE_2D);
    }
    gSkyVisible = 1;
    EXPECT_EQ(gRendererGL.DrawGlSkyBox(), 1);
    std::vector<uint8_t> rgba(640 * 480 * 4);
    ASSERT_TRUE(gRendererGL.ReadPixels(640, 480, rgba.data()));
    // Looking along y the camera sees the face at y = 2333: frame 0.
    const uint8_t* centre = &rgba[(240 * 640 + 320) * 4];
    EXPECT_EQ(int(centre[0]), 255);
    EXPECT_EQ(int(centre[1]), 0);
    EXPECT_EQ(int(centre[2]), 0);
    gSkyVisible = 0;
}

} // namespace
