// A texture wider than any face (512 texels) on the walls of a box room:
// the file opens, both renderers draw it, wrapping it at its own width,
// and they agree; so does OpenGL when its textures must shrink to 256.
#include <cstring>

#include "GlLevelCompare.h"
#include "render/CurrentRenderer.h"
#include "render_gl/GlMipmaps.h"
#include "render_gl/GlTextures.h"
#include "world/BspFile.h"
#include "writers/BspWriter.h"
#include "writers/KelWriter.h"

namespace {

const char* kRoom = R"({
  "options": {"hull": 32, "scrambled": false, "ambient": 40},
  "textures": [{"name": "wall", "kind": "bricks"}, {"name": "floor", "kind": "tiles"},
               {"name": "ceiling", "kind": "wood"}],
  "boxes": [{"min": [0, 0, 0], "max": [512, 512, 192], "texture": "wall", "floor": "floor", "ceiling": "ceiling"}],
  "entities": [{"classname": "info_player_start", "origin": [256, 256, 64], "angle": 0}]
})";

// Palette colours (red, green, blue) by index 1 to 4: the wall's left and
// right halves, the floor, the ceiling.
constexpr uint8_t kColours[4][3] = {{200, 40, 40}, {40, 60, 210}, {70, 140, 90}, {220, 210, 120}};
constexpr int32_t kWallWidth = 512, kWallHeight = 64;

// The wall texture's whole chain: in every level the left half of each row
// is colour 1, the right half colour 2.
KelTextureSpec WideWall() {
    KelTextureSpec spec = MakeKelTexture(kWallWidth, kWallHeight, 0);
    spec.record.bytesPerFrame = uint32_t(MipChainBytes(kWallWidth, kWallHeight, 1));
    spec.texels.clear();
    for (int l = 0; l < MipLevelCount(kWallWidth, kWallHeight); ++l) {
        const int32_t w = MipSide(kWallWidth, l), h = MipSide(kWallHeight, l);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) spec.texels += char(x < w / 2 || w == 1 ? 1 : 2);
    }
    for (int k = 0; k < 3; ++k) spec.record.colour[k] = kColours[0][2 - k];
    return spec;
}

void MakeRoom(const TempDir& dir) {
    LevelDescription description;
    std::string error;
    ASSERT_TRUE(ParseLevelDescription(kRoom, description, error)) << error;
    CompiledLevel level;
    ASSERT_TRUE(CompileLevel(description, level, error)) << error;
    KelPalette palette{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) palette[size_t(i + 1) * 3 + k] = kColours[i][2 - k]; // stored blue first
    level.kel.palettes.assign(1, palette);
    ASSERT_EQ(level.kel.textures.size(), 3u);
    level.kel.textures[0] = WideWall();
    for (size_t i = 1; i < 3; ++i) {
        const KelTexture old = level.kel.textures[i].record;
        KelTextureSpec& spec = level.kel.textures[i];
        spec = MakeKelTexture(old.width, old.height, 0, uint8_t(i + 2));
        spec.record.bytesPerFrame = uint32_t(MipChainBytes(old.width, old.height, 1));
        spec.texels.assign(spec.record.bytesPerFrame, char(i + 2));
    }
    // Unlit, so both renderers show the palette colours.
    LeaveFacesUnlit(level);
    ASSERT_TRUE(WriteBspFile(dir / "room.bsp", level.lumps, level.version));
    ASSERT_TRUE(WriteKelFile(dir / "kel.kel", level.kel));
}

// Pixels within 12 of colour index i (1 to 4) of the palette.
int CountColour(const Picture& p, int i) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const auto c = p.At(x, y);
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && std::abs(c[k] - kColours[i - 1][k]) <= 12;
            n += near;
        }
    return n;
}

struct Camera {
    Vector3 position;
    std::array<uint16_t, 3> angles; // pitch, roll, yaw
};

// Each along a wall, so that all of its 512 texels are in sight.
const Camera kViews[] = {
        {{256, 40, 96}, {0, 0, 0}},
        {{40, 256, 96}, {0, 0, 16384}},
        {{480, 480, 120}, {3000, 0, 40000}},
};

using GlWideTextureTest = LevelCompareTest;

TEST_F(GlWideTextureTest, BothRenderersWrapA512TexelWallAndAgree) {
    TempDir dir;
    MakeRoom(dir);
    if (HasFatalFailure()) return;
    std::vector<Picture> software;
    ASSERT_EQ(Open(dir / "room.bsp", dir.path() + "/", false), 1);
    for (const Camera& c : kViews) {
        software.push_back(Draw(c.position, c.angles));
        // Both halves of the wall are drawn.
        EXPECT_GT(CountColour(software.back(), 1), kW * kH / 20);
        EXPECT_GT(CountColour(software.back(), 2), kW * kH / 20);
    }
    for (int32_t largest : {65536, 256}) {
        SCOPED_TRACE(largest);
        gRendererGL.maxTextureSize = largest;
        ASSERT_EQ(Open(dir / "room.bsp", dir.path() + "/", true), 1);
        ASSERT_EQ(gCurrentRenderer.Drawing(), &gRendererGL);
        for (size_t i = 0; i < std::size(kViews); ++i) {
            const Picture gl = Draw(kViews[i].position, kViews[i].angles);
            const PictureDiff d = ComparePictures(software[i], gl, 12);
            EXPECT_LE(d.worst, 12) << i << " at " << d.x << "," << d.y;
            EXPECT_GT(d.compared, kW * kH / 2) << i;
            KeepSideBySide("gl_wide_texture_" + std::to_string(largest) + "_" + std::to_string(i) + ".png", software[i],
                           gl);
        }
    }
}

} // namespace
