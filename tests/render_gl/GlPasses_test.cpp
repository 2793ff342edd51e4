// The OpenGL face passes against the software renderer on compiled rooms
// with flat-coloured textures (some with colour-keyed and see-through
// panes across them, seen from either side, near and far), and against
// each other under every matrix, texture and lighting method; the demo
// level's fixed views in both renderers saved side by side.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "GlLevelCompare.h"
#include "render/CurrentRenderer.h"
#include "render_gl/GlTextures.h"
#include "support/Needs.h"
#include "world/BspFile.h"
#include "writers/BspWriter.h"
#include "writers/KelWriter.h"

namespace {

// A room with an alcove in its east wall whose back shows a flag-8 marker;
// a light near the ceiling.
const char* kBoxRoom = R"({
  "options": {"hull": 32, "scrambled": false, "ambient": 40},
  "textures": [{"name": "wall", "kind": "bricks"}, {"name": "floor", "kind": "tiles"},
               {"name": "ceiling", "kind": "wood"}, {"name": "mark", "kind": "metal"}],
  "boxes": [
    {"min": [0, 0, 0], "max": [512, 512, 192], "texture": "wall", "floor": "floor", "ceiling": "ceiling"},
    {"min": [512, 224, 64], "max": [528, 288, 128], "texture": "mark", "floor": "mark", "ceiling": "mark"}
  ],
  "entities": [{"classname": "info_player_start", "origin": [128, 256, 64], "angle": 0},
               {"classname": "light", "origin": [384, 200, 150], "light": 400}]
})";

// A room of the box room's textures and three for panes, by palette index
// 1 to 7: wall, floor, ceiling, marker, the grate, the glass and the tinted
// glass; its boxes, panes and entities (members of the description) after.
std::string ScreenedRoom(const std::string& rest) {
    return R"({
  "options": {"hull": 32, "scrambled": false, "ambient": 40},
  "textures": [{"name": "wall", "kind": "bricks"}, {"name": "floor", "kind": "tiles"},
               {"name": "ceiling", "kind": "wood"}, {"name": "mark", "kind": "metal"},
               {"name": "grate", "kind": "grate"}, {"name": "glass", "kind": "glass"},
               {"name": "tinted", "kind": "glass"}],
)" + rest + "}";
}

// The box room with two panes across it, seen one behind the other from
// the west: a colour-keyed grate, then a see-through glass (the tinted
// glass unused).
const std::string kScreenedRoom = ScreenedRoom(R"(
  "boxes": [
    {"min": [0, 0, 0], "max": [512, 512, 192], "texture": "wall", "floor": "floor", "ceiling": "ceiling"},
    {"min": [512, 224, 64], "max": [528, 288, 128], "texture": "mark", "floor": "mark", "ceiling": "mark"}
  ],
  "panes": [{"min": [300, 64, 16], "max": [300, 448, 176], "texture": "grate"},
            {"min": [400, 96, 0], "max": [400, 416, 192], "texture": "glass"}],
  "entities": [{"classname": "info_player_start", "origin": [128, 256, 64], "angle": 0}])");

// A long room, 1700 units from west to east.
const std::string kLongBox =
        R"("boxes": [{"min": [0, 0, 0], "max": [1700, 512, 192], "texture": "wall", "floor": "floor", "ceiling": "ceiling"}],)";
// The colour-keyed grate across the long room.
const std::string kLongGrate = R"({"min": [800, 64, 16], "max": [800, 448, 176], "texture": "grate"})";
// The glass east of the grate and a tinted glass behind that across half
// of the glass.
const std::string kLongGlasses = R"({"min": [900, 96, 0], "max": [900, 416, 192], "texture": "glass"},
            {"min": [960, 32, 0], "max": [960, 256, 192], "texture": "tinted"})";
// The long room's start at its east end, looking west, and a light west
// of the grate.
const std::string kLongRoomEntities = R"(
  "entities": [{"classname": "info_player_start", "origin": [1600, 256, 64], "angle": 180},
               {"classname": "light", "origin": [700, 300, 150], "light": 250}])";

// The long room with these panes across it.
std::string LongRoom(const std::string& panes) {
    return ScreenedRoom(kLongBox + R"("panes": [)" + panes + "]," + kLongRoomEntities);
}

// The grate, the glass and the tinted glass, from the west.
const std::string kLongScreenedRoom = LongRoom(kLongGrate + ", " + kLongGlasses);
// The glasses alone (the grate unused).
const std::string kGlazedRoom = LongRoom(kLongGlasses);
// The grate alone (the glass textures unused).
const std::string kGratedRoom = LongRoom(kLongGrate);

// The long room with a grate and a glass pane along it, to be seen
// slanting: the glass south of the grate.
const std::string kSlantingScreensRoom = ScreenedRoom(kLongBox + R"(
  "panes": [{"min": [100, 300, 16], "max": [1600, 300, 176], "texture": "grate"},
            {"min": [100, 250, 0], "max": [1600, 250, 192], "texture": "glass"}],
  "entities": [{"classname": "info_player_start", "origin": [1650, 100, 64], "angle": 180}])");

// Palette colours (red, green, blue) of the textures, by index 1 to 7: the
// four of the box room, the grate's bars, the glass and the tinted glass.
constexpr uint8_t kColours[7][3] = {{180, 90, 60}, {70, 140, 200}, {220, 210, 120}, {250, 30, 240},
                                    {20, 220, 60}, {40, 60, 250},  {240, 240, 20}};
// Palette index 255, the key: never to be seen.
constexpr uint8_t kKeyColour[3] = {255, 0, 255};
constexpr uint8_t kKeyIndex = 255;

// How the grate is made.
enum class Grate {
    Keyed,  // bars and key texels, colour-keyed
    Opaque, // the same texels without the key flag: the key colour shows
    AllKey, // colour-keyed, every texel key
};

// The texels of a texture: the grate (texture 4) in bars 8 texels wide
// with key texels between them at every mip level down to bars of one
// texel, every other texture one flat colour.
void FillTexels(KelTextureSpec& spec, size_t texture, Grate grate) {
    const uint8_t colour = uint8_t(texture + 1);
    if (texture != 4) {
        spec.texels.assign(spec.record.bytesPerFrame, char(colour));
        return;
    }
    if (grate == Grate::AllKey) {
        spec.texels.assign(spec.record.bytesPerFrame, char(kKeyIndex));
        return;
    }
    spec.texels.clear();
    for (int level = 0; (1 << level) <= spec.record.width || (1 << level) <= spec.record.height; ++level) {
        const int w = std::max(spec.record.width >> level, 1), h = std::max(spec.record.height >> level, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) spec.texels.push_back(char(((x << level) % 16) < 8 ? colour : kKeyIndex));
    }
}

// Compiles a room into dir: every texture one flat palette colour (the
// grate in bars), the marker of flag 8 in its own colour; without light,
// no light data at all.
void MakeRoom(const TempDir& dir, bool withLight, const std::string& text = kBoxRoom, Grate grate = Grate::Keyed) {
    LevelDescription description;
    std::string error;
    ASSERT_TRUE(ParseLevelDescription(text, description, error)) << error;
    CompiledLevel level;
    ASSERT_TRUE(CompileLevel(description, level, error)) << error;
    const size_t count = description.textures.size();
    ASSERT_EQ(level.kel.textures.size(), count);
    KelPalette palette{};
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) palette[(i + 1) * 3 + k] = kColours[i][2 - k]; // stored blue first
    for (int k = 0; k < 3; ++k) palette[size_t(kKeyIndex) * 3 + k] = kKeyColour[2 - k];
    level.kel.palettes.assign(1, palette);
    for (size_t i = 0; i < count; ++i) {
        const KelTexture old = level.kel.textures[i].record;
        level.kel.textures[i] = MakeKelTexture(old.width, old.height, 0, uint8_t(i + 1));
        // The whole chain to 1 x 1, as the OpenGL renderer reads it.
        KelTextureSpec& spec = level.kel.textures[i];
        spec.record.flags = old.flags;
        spec.record.bytesPerFrame = uint32_t(MipChainBytes(old.width, old.height, 1));
        FillTexels(spec, i, grate);
        for (int k = 0; k < 3; ++k) spec.record.colour[k] = kColours[i][2 - k];
    }
    level.kel.textures[3].record.flags = KEL_SOLID_COLOR;
    if (count > 4) {
        ASSERT_EQ(level.kel.textures[4].record.flags, KEL_COLOR_KEY);
        ASSERT_EQ(level.kel.textures[5].record.flags, KEL_SEE_THROUGH);
        if (grate == Grate::Opaque) level.kel.textures[4].record.flags = 0;
    }
    if (!withLight) LeaveFacesUnlit(level);
    ASSERT_TRUE(WriteBspFile(dir / "room.bsp", level.lumps, level.version));
    ASSERT_TRUE(WriteKelFile(dir / "kel.kel", level.kel));
}

void MakeBoxRoom(const TempDir& dir, bool withLight) { MakeRoom(dir, withLight); }

struct Camera {
    const char* name;
    Vector3 position;
    std::array<uint16_t, 3> angles; // pitch, roll, yaw
};

// Views at least 4 units from every wall.
const Camera kViews[] = {
        {"east", {128, 256, 64}, {0, 0, 0}},
        {"north-west corner", {440, 440, 100}, {0, 0, 40000}},
        {"down", {256, 256, 150}, {7000, 0, 20000}},
        {"up and rolled", {64, 100, 40}, {60000, 3000, 8000}},
};

void Keep(const std::string& name, const Picture& software, const Picture& gl) {
    KeepSideBySide("gl_compare_" + name + ".png", software, gl);
}

class GlPassesTest : public LevelCompareTest {
protected:
    // Opens the room compiled into dir for OpenGL (else the software
    // renderer); 1 when valid.
    int OpenRoom(const TempDir& dir, bool gl) { return Open(dir / "room.bsp", dir.path() + "/", gl); }

    // The views of the open level, each drawn by the current renderer.
    std::vector<Picture> DrawViews(std::span<const Camera> views, int width = kW, int height = kH) {
        std::vector<Picture> pictures;
        for (const Camera& c : views) pictures.push_back(Draw(c.position, c.angles, width, height));
        return pictures;
    }
};

// Unlit flat colours: the same in both renderers but for the software
// renderer's 5- and 6-bit channels.
TEST_F(GlPassesTest, AnUnlitBoxRoomLooksAsInSoftware) {
    TempDir dir;
    MakeBoxRoom(dir, false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenRoom(dir, false), 1);
    const std::vector<Picture> software = DrawViews(kViews);
    for (int lighting = 0; lighting < 2; ++lighting) {
        gRendererGL.options.useLighting = lighting;
        ASSERT_EQ(OpenRoom(dir, true), 1);
        ASSERT_EQ(gCurrentRenderer.Drawing(), &gRendererGL);
        const std::vector<Picture> gl = DrawViews(kViews);
        for (size_t i = 0; i < std::size(kViews); ++i) {
            const PictureDiff d = ComparePictures(software[i], gl[i], 12);
            EXPECT_LE(d.worst, 12) << kViews[i].name << " at " << d.x << "," << d.y;
            EXPECT_GT(d.compared, kW * kH / 2) << kViews[i].name;
            if (lighting == 0) Keep(std::string("unlit_") + std::to_string(i), software[i], gl[i]);
        }
    }
}

// The marker's pixels in one picture, each within a pixel of one in the other.
int MarkerMismatches(const Picture& a, const Picture& b, int* count) {
    auto marker = [](const Picture& p, int x, int y) {
        const auto c = p.At(x, y);
        for (int k = 0; k < 3; ++k)
            if (std::abs(c[k] - kColours[3][k]) > 12) return false;
        return true;
    };
    int mismatches = 0;
    *count = 0;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (int y = 0; y < from->height; ++y)
            for (int x = 0; x < from->width; ++x) {
                if (!marker(*from, x, y)) continue;
                ++*count;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < to->width && ny < to->height && marker(*to, nx, ny);
                    }
                if (!near) ++mismatches;
            }
    return mismatches;
}

TEST_F(GlPassesTest, AMarkerFaceLandsWithinAPixelOfTheSoftwareOne) {
    TempDir dir;
    MakeBoxRoom(dir, false);
    if (HasFatalFailure()) return;
    const Camera views[] = {
            {"straight", {300, 256, 96}, {0, 0, 16384}},
            {"pitched", {300, 200, 40}, {63000, 0, 18000}},
            {"rolled", {300, 290, 110}, {1500, 4000, 15000}},
            {"pitched and rolled", {200, 256, 96}, {64500, 62000, 16384}},
    };
    ASSERT_EQ(OpenRoom(dir, false), 1);
    const std::vector<Picture> software = DrawViews(views);
    ASSERT_EQ(OpenRoom(dir, true), 1);
    const std::vector<Picture> gl = DrawViews(views);
    for (size_t i = 0; i < std::size(views); ++i) {
        int count = 0;
        EXPECT_EQ(MarkerMismatches(software[i], gl[i], &count), 0) << views[i].name;
        EXPECT_GT(count, 2000) << views[i].name;
        Keep(std::string("marker_") + std::to_string(i), software[i], gl[i]);
    }
}

// Pixels of this colour (within 12 a channel), in the columns from x0 to
// the one before x1.
int CountColour(const Picture& p, const uint8_t colour[3], int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = p.width;
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto c = p.At(x, y);
            bool same = true;
            for (int k = 0; k < 3; ++k) same = same && std::abs(c[k] - colour[k]) <= 12;
            n += same;
        }
    return n;
}

// Through the grate's key texels and through the glass the room behind
// shows as in software, the glass half and half over it, under every way
// of holding textures and texture coordinates; the key colour never shows.
TEST_F(GlPassesTest, KeyedAndSeeThroughPanesLookAsInSoftware) {
    TempDir dir;
    MakeRoom(dir, false, kScreenedRoom);
    if (HasFatalFailure()) return;
    const Camera views[] = {
            {"grate and glass", {150, 256, 96}, {0, 0, 16384}},
            {"glass alone", {350, 200, 120}, {64000, 0, 17900}},
            {"through both, turned", {120, 150, 60}, {0, 2000, 19400}},
    };
    // The glass over the far wall, as the software renderer blends them.
    uint8_t glassOverWall[3];
    for (int k = 0; k < 3; ++k) glassOverWall[k] = uint8_t((kColours[5][k] + kColours[0][k]) / 2);
    ASSERT_EQ(OpenRoom(dir, false), 1);
    const std::vector<Picture> software = DrawViews(views);
    for (size_t i = 0; i < std::size(views); ++i) {
        const Camera& c = views[i];
        EXPECT_EQ(CountColour(software[i], kKeyColour), 0) << c.name;
        EXPECT_GT(CountColour(software[i], glassOverWall), 5000) << c.name;
        EXPECT_GT(CountColour(software[i], kColours[4]), c.position.x < 300 ? 5000 : -1) << c.name;
    }
    for (int32_t texture : {TM_DISPLAY_LIST, TM_TEXTURE_OBJECT, TM_CLIENT_COPY})
        for (int32_t matrix : {MM_NO_MATRIX, MM_PRECALCULATED}) {
            gRendererGL.options.textureMethod = texture;
            gRendererGL.options.matrixMethod = matrix;
            ASSERT_EQ(OpenRoom(dir, true), 1);
            const std::vector<Picture> gl = DrawViews(views);
            for (size_t i = 0; i < std::size(views); ++i) {
                const std::string what = std::string(views[i].name) + ", texture " + std::to_string(texture) +
                                         " matrix " + std::to_string(matrix);
                EXPECT_EQ(CountColour(gl[i], kKeyColour), 0) << what;
                const PictureDiff d = ComparePictures(software[i], gl[i], 12);
                EXPECT_LE(d.worst, 16) << what << " at " << d.x << "," << d.y;
                EXPECT_GT(d.compared, kW * kH / 2) << what;
                if (texture == TM_TEXTURE_OBJECT && matrix == MM_NO_MATRIX)
                    Keep(std::string("screens_") + std::to_string(i), software[i], gl[i]);
            }
        }
}

// Half of a over half of b, as the see-through faces blend.
std::array<uint8_t, 3> Half(const uint8_t a[3], const uint8_t b[3]) {
    return {uint8_t((a[0] + b[0]) / 2), uint8_t((a[1] + b[1]) / 2), uint8_t((a[2] + b[2]) / 2)};
}

// The grate seen through the glass panes from the east and in front of
// them from the west, near and far (also slanting, where OpenGL would
// take small mip levels), holds the colours the software renderer shows
// in the same amounts: every keyed face lies under the see-through faces
// in front of it, the farther of two overlapping panes under the nearer,
// and the grate keeps its bars far away. The grate's bars are as wide at
// every mip level the software renderer takes and fill the smaller levels.
TEST_F(GlPassesTest, AGrateBehindAndBeforeGlassLooksAsInSoftwareNearAndFar) {
    TempDir across, along;
    MakeRoom(across, false, kLongScreenedRoom);
    MakeRoom(along, false, kSlantingScreensRoom);
    if (HasFatalFailure()) return;
    // Yaws looking along x, and a little to the north or south.
    const uint16_t kEast = 16384, kWest = 49152, kWestThenNorth = 50500, kWestThenSouth = 47800;
    const struct {
        const TempDir* room;
        Camera camera;
        bool behindGlass; // the grate is seen through the glass
    } views[] = {
            {&across, {"behind the glass, near", {1000, 250, 96}, {0, 0, kWest}}, true},
            {&across, {"behind the glass, far", {1650, 256, 96}, {0, 0, kWest}}, true},
            {&across, {"before the glass, near", {680, 256, 96}, {0, 0, kEast}}, false},
            {&across, {"before the glass, far", {60, 256, 96}, {0, 0, kEast}}, false},
            {&along, {"behind the glass, slanting", {1650, 150, 96}, {0, 0, kWestThenNorth}}, true},
            {&along, {"before the glass, slanting", {1650, 400, 96}, {0, 0, kWestThenSouth}}, false},
    };
    const uint8_t* bar = kColours[4];
    const uint8_t* wall = kColours[0];
    const uint8_t* glass = kColours[5];
    const uint8_t* tinted = kColours[6];
    const auto glassOverBar = Half(glass, bar);
    const auto glassOverWall = Half(glass, wall);
    const auto tintedOverWall = Half(tinted, wall);
    const auto tintedOverGlassOverWall = Half(tinted, glassOverWall.data());
    const auto glassOverTintedOverWall = Half(glass, tintedOverWall.data());
    // Colours at least 30 apart in a channel from any other blend of the
    // room's.
    const struct {
        const char* name;
        const uint8_t* colour;
    } colours[] = {
            {"bar", bar},
            {"glass over bar", glassOverBar.data()},
            {"glass over wall", glassOverWall.data()},
            {"tinted over glass over wall", tintedOverGlassOverWall.data()},
            {"glass over tinted over wall", glassOverTintedOverWall.data()},
    };
    constexpr int kStrip = 40;
    std::vector<Picture> software;
    for (const auto& v : views) {
        ASSERT_EQ(OpenRoom(*v.room, false), 1);
        const Camera& c = v.camera;
        software.push_back(Draw(c.position, c.angles));
        EXPECT_EQ(CountColour(software.back(), kKeyColour), 0) << c.name;
        // The views see what they are meant to.
        EXPECT_GT(CountColour(software.back(), v.behindGlass ? glassOverBar.data() : bar), 1000) << c.name;
    }
    for (int32_t texture : {TM_TEXTURE_OBJECT, TM_CLIENT_COPY}) {
        gRendererGL.options.textureMethod = texture;
        for (size_t i = 0; i < std::size(views); ++i) {
            const Camera& v = views[i].camera;
            ASSERT_EQ(OpenRoom(*views[i].room, true), 1);
            const Picture gl = Draw(v.position, v.angles);
            const std::string what = std::string(v.name) + ", texture " + std::to_string(texture);
            EXPECT_EQ(CountColour(gl, kKeyColour), 0) << what;
            for (const auto& c : colours) {
                const int expected = CountColour(software[i], c.colour), got = CountColour(gl, c.colour);
                EXPECT_NEAR(got, expected, 300 + expected / 10) << what << ": " << c.name;
                // Far away, where bars and gaps are a pixel or two wide, the
                // renderers' samples differ, but both show both.
                for (int x0 = 0; x0 < kW; x0 += kStrip) {
                    const int inStrip = CountColour(software[i], c.colour, x0, x0 + kStrip);
                    if (inStrip < 150) continue;
                    EXPECT_GE(CountColour(gl, c.colour, x0, x0 + kStrip), inStrip / 2)
                            << what << ", from column " << x0 << ": " << c.name;
                }
            }
            if (texture == TM_TEXTURE_OBJECT)
                Keep(std::string("grate_and_glass_") + std::to_string(i), software[i], gl);
        }
    }
}

// Unlit, every pixel of the grated room is one of its textures' colours,
// near the grate and far from it, straight and slanting, under every way
// of holding textures and filtering them: a bar is as solid as in
// software, never mixed with the key's colour or with what lies behind,
// and as many pixels are bars as in software.
TEST_F(GlPassesTest, AKeyedFacesBarsAreSolid) {
    TempDir dir;
    MakeRoom(dir, false, kGratedRoom);
    if (HasFatalFailure()) return;
    const Camera views[] = {
            {"near", {760, 256, 96}, {0, 0, 16384}},
            {"far", {100, 256, 96}, {0, 0, 16384}},
            {"slanting", {700, 80, 60}, {0, 0, 13000}},
            {"from behind, far", {1650, 256, 96}, {0, 0, 49152}},
    };
    // Pixels of none of the room's five colours.
    auto mixed = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const auto c = p.At(x, y);
                bool known = false;
                for (int t = 0; t < 5 && !known; ++t) {
                    bool same = true;
                    for (int k = 0; k < 3; ++k) same = same && std::abs(c[k] - kColours[t][k]) <= 12;
                    known = same;
                }
                n += !known;
            }
        return n;
    };
    ASSERT_EQ(OpenRoom(dir, false), 1);
    const std::vector<Picture> software = DrawViews(views);
    for (size_t i = 0; i < std::size(views); ++i) {
        EXPECT_EQ(mixed(software[i]), 0) << views[i].name;
        EXPECT_GT(CountColour(software[i], kColours[4]), 2000) << views[i].name;
    }
    for (int32_t texture : {TM_DISPLAY_LIST, TM_TEXTURE_OBJECT, TM_CLIENT_COPY})
        for (int32_t filter : {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}) {
            gRendererGL.options.textureMethod = texture;
            gRendererGL.options.filterMethod = filter;
            ASSERT_EQ(OpenRoom(dir, true), 1);
            const std::vector<Picture> gl = DrawViews(views);
            for (size_t i = 0; i < std::size(views); ++i) {
                const std::string what = std::string(views[i].name) + ", texture " + std::to_string(texture) +
                                         " filter " + std::to_string(filter);
                EXPECT_EQ(mixed(gl[i]), 0) << what;
                const int bars = CountColour(software[i], kColours[4]);
                EXPECT_NEAR(CountColour(gl[i], kColours[4]), bars, bars / 20) << what;
                if (texture == TM_TEXTURE_OBJECT && filter == GL_LINEAR_MIPMAP_LINEAR)
                    Keep(std::string("solid_bars_") + std::to_string(i), software[i], gl[i]);
            }
        }
}

// Lit, a keyed face's texels show the light of the same face made opaque,
// and through its key the room shows as lit without it (as through a grate
// all key, and as in the room that has no grate), under every way of
// lighting.
TEST_F(GlPassesTest, AKeyedFaceIsLitAsAnOpaqueOne) {
    TempDir keyed, opaque, absent, bare;
    MakeRoom(keyed, true, kLongScreenedRoom);
    MakeRoom(opaque, true, kLongScreenedRoom, Grate::Opaque);
    MakeRoom(absent, true, kLongScreenedRoom, Grate::AllKey);
    MakeRoom(bare, true, kGlazedRoom);
    if (HasFatalFailure()) return;
    const Camera view = {"before the grate", {600, 200, 90}, {0, 0, 17000}};
    auto draw = [&](const TempDir& dir) {
        EXPECT_EQ(OpenRoom(dir, true), 1);
        return Draw(view.position, view.angles);
    };
    gRendererGL.options.useLighting = 0;
    const Picture unlit = draw(keyed);
    // Pixels whose neighbourhood is all bar, or holds no bar at all.
    auto all = [&](int x, int y, bool wanted) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const auto c = unlit.At(x + dx, y + dy);
                bool isBar = true;
                for (int k = 0; k < 3; ++k) isBar = isBar && std::abs(c[k] - kColours[4][k]) <= 12;
                if (isBar != wanted) return false;
            }
        return true;
    };
    for (int32_t lighting : {LT_MULTIPLY_SRC, LT_MULTIPLY_DST, LT_ALPHA_OVERLAY}) {
        gRendererGL.options.useLighting = 1;
        gRendererGL.options.lightingType = lighting;
        const Picture litKeyed = draw(keyed), litOpaque = draw(opaque), litAbsent = draw(absent), litBare = draw(bare);
        const std::string what = "lighting " + std::to_string(lighting);
        int bars = 0, holes = 0, barWorst = 0, holeWorst = 0, darkened = 0, unlikeBare = 0;
        for (int y = 1; y + 1 < kH; ++y)
            for (int x = 1; x + 1 < kW; ++x) {
                const bool isBar = all(x, y, true);
                if (!isBar && !all(x, y, false)) continue;
                const auto k = litKeyed.At(x, y), o = (isBar ? litOpaque : litAbsent).At(x, y), u = unlit.At(x, y);
                int& worst = isBar ? barWorst : holeWorst;
                ++(isBar ? bars : holes);
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(k[c] - o[c]));
                if (!isBar) {
                    const auto b = litBare.At(x, y);
                    bool unlike = false;
                    for (int c = 0; c < 3; ++c) unlike = unlike || std::abs(k[c] - b[c]) > 3;
                    unlikeBare += unlike;
                }
                darkened += isBar && std::abs(k[1] - u[1]) > 20;
            }
        EXPECT_GT(bars, 3000) << what;
        EXPECT_GT(holes, 3000) << what;
        EXPECT_LE(barWorst, 3) << what;
        EXPECT_LE(holeWorst, 3) << what;
        // The key's texels are not drawn: the holes show the room without
        // the grate, but for the few pixels its faces split otherwise.
        EXPECT_LT(unlikeBare, holes / 100) << what;
        // The light is not the texture's own colour (but near the light).
        EXPECT_GT(darkened, bars / 3) << what;
        if (lighting == LT_MULTIPLY_SRC) Keep("keyed_lit", litOpaque, litKeyed);
    }
}

// Every way of holding textures and light-map coordinates draws the same lit
// room, in the first frame and in the frame after another: both ways of
// multiplying draw one picture (from an atlas of three bytes a texel), and
// the light laid over the textures (the default lighting type, four bytes a
// texel) another. Each is darker than the unlit room somewhere, and not the
// same all over a wall.
TEST_F(GlPassesTest, EveryMethodDrawsTheSameLightAcrossTwoFrames) {
    TempDir dir;
    MakeBoxRoom(dir, true);
    if (HasFatalFailure()) return;
    const Camera first = {"first", {300, 256, 96}, {0, 0, 60000}};
    // 100 units back along the view.
    const Camera back = {"back", {351, 170, 96}, {0, 0, 60000}};
    gRendererGL.options.useLighting = 0;
    ASSERT_EQ(OpenRoom(dir, true), 1);
    const Picture unlit = Draw(back.position, back.angles);

    const struct {
        const char* name;               // of the picture kept
        std::vector<int32_t> lightings; // that draw the same picture
        int32_t bytesPerTexel;          // of the atlas
    } kinds[] = {
            {"light", {LT_MULTIPLY_SRC, LT_MULTIPLY_DST}, 3},
            {"overlay", {LT_ALPHA_OVERLAY}, 4},
    };
    for (const auto& kind : kinds) {
        Picture reference;
        bool haveReference = false;
        for (int32_t lighting : kind.lightings)
            for (int32_t texture : {TM_DISPLAY_LIST, TM_TEXTURE_OBJECT, TM_CLIENT_COPY})
                for (int32_t matrix : {MM_NO_MATRIX, MM_DISPLAY_LIST, MM_PRECALCULATED, MM_RUNTIME}) {
                    gRendererGL.options.useLighting = 1;
                    gRendererGL.options.lightingType = lighting;
                    gRendererGL.options.textureMethod = texture;
                    gRendererGL.options.matrixMethod = matrix;
                    ASSERT_EQ(OpenRoom(dir, true), 1);
                    ASSERT_TRUE(gRendererGL.level.atlas.built);
                    ASSERT_EQ(gRendererGL.level.atlas.bytesPerTexel, kind.bytesPerTexel);
                    const Picture lit = Draw(back.position, back.angles);
                    Draw(first.position, first.angles);
                    const Picture litAgain = Draw(back.position, back.angles);
                    const std::string what = "lighting " + std::to_string(lighting) + " texture " +
                                             std::to_string(texture) + " matrix " + std::to_string(matrix);
                    if (!haveReference) {
                        reference = lit;
                        haveReference = true;
                        Keep(kind.name, unlit, lit);
                        EXPECT_GT(ComparePictures(unlit, lit, 255).worst, 40) << what;
                    }
                    for (const Picture* p : {&lit, &litAgain}) {
                        const PictureDiff d = ComparePictures(reference, *p, 12);
                        const char* frame = p == &lit ? ", first frame" : ", after another";
                        EXPECT_LE(d.worst, 2) << what << frame << " at " << d.x << "," << d.y;
                        EXPECT_GT(d.compared, kW * kH / 2) << what << frame;
                    }
                }
    }
}

// The level's preparation draws every face once out of any frame: it leaves
// the context in the state it was set up with, and the first frame is the
// picture of any later one, under each way of lighting.
TEST_F(GlPassesTest, ThePreparationsDrawingLeavesNoTraceInStateOrFrames) {
    TempDir dir;
    MakeBoxRoom(dir, true);
    if (HasFatalFailure()) return;
    const GLenum kState[] = {
            GL_BLEND,        GL_BLEND_SRC,   GL_BLEND_DST,          GL_DEPTH_TEST,    GL_DEPTH_FUNC, GL_DEPTH_WRITEMASK,
            GL_SCISSOR_TEST, GL_TEXTURE_2D,  GL_TEXTURE_GEN_S,      GL_TEXTURE_GEN_Q, GL_DITHER,     GL_ALPHA_TEST,
            GL_CULL_FACE,    GL_MATRIX_MODE, GL_TEXTURE_BINDING_2D, GL_VIEWPORT};
    auto state = [&] {
        std::vector<GLint> values;
        for (GLenum name : kState) {
            GLint v[4] = {};
            gGl.glGetIntegerv(name, v);
            values.insert(values.end(), v, v + (name == GL_VIEWPORT ? 4 : 1));
        }
        return values;
    };
    const std::vector<GLint> setUp = state();
    const Camera view = {"back", {351, 170, 96}, {0, 0, 60000}};
    for (int32_t lighting : {0, int(LT_MULTIPLY_SRC), int(LT_ALPHA_OVERLAY)}) {
        gRendererGL.options.useLighting = lighting != 0;
        gRendererGL.options.lightingType = lighting ? lighting : LT_MULTIPLY_SRC;
        ASSERT_EQ(OpenRoom(dir, true), 1);
        EXPECT_EQ(state(), setUp) << "lighting " << lighting;
        const Picture first = Draw(view.position, view.angles);
        const Picture later = Draw(view.position, view.angles);
        EXPECT_EQ(first.rgb, later.rgb) << "lighting " << lighting;
    }
}

// Whatever the face passes change (the light's equal depths and blends,
// the keyed faces' alpha test, the see-through faces' depth writes) is put
// back by the end of the frame's faces, lit or not, with or without
// see-through faces after keyed ones, in either depth order.
TEST_F(GlPassesTest, TheFacePassesPutBackTheStateTheyChange) {
    TempDir opaque, grated, screened;
    MakeRoom(opaque, true, kGratedRoom, Grate::Opaque);
    MakeRoom(grated, true, kGratedRoom);
    MakeRoom(screened, true, kLongScreenedRoom);
    if (HasFatalFailure()) return;
    const struct {
        const char* name;
        const TempDir* dir;
    } rooms[] = {{"opaque faces", &opaque}, {"keyed faces alone", &grated}, {"keyed and see-through", &screened}};
    const Camera view = {"before the grate", {600, 200, 90}, {0, 0, 17000}};
    for (int32_t reversed : {0, 1})
        for (int32_t lighting : {0, int(LT_MULTIPLY_SRC), int(LT_MULTIPLY_DST), int(LT_ALPHA_OVERLAY)})
            for (const auto& room : rooms) {
                gRendererGL.options.reversedDepth = reversed;
                gRendererGL.options.useLighting = lighting != 0;
                gRendererGL.options.lightingType = lighting ? lighting : LT_MULTIPLY_SRC;
                ASSERT_EQ(OpenRoom(*room.dir, true), 1);
                ASSERT_TRUE(gRendererGL.level.atlas.built);
                Draw(view.position, view.angles);
                const std::pair<GLenum, GLint> resting[] = {
                        {GL_DEPTH_TEST, GL_TRUE},      {GL_DEPTH_FUNC, reversed ? GL_GEQUAL : GL_LESS},
                        {GL_DEPTH_WRITEMASK, GL_TRUE}, {GL_BLEND, GL_FALSE},
                        {GL_BLEND_SRC, GL_SRC_ALPHA},  {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
                        {GL_ALPHA_TEST, GL_FALSE},
                };
                for (const auto& [name, value] : resting) {
                    GLint got = -1;
                    gGl.glGetIntegerv(name, &got);
                    EXPECT_EQ(got, value) << "state 0x" << std::hex << name << std::dec << ", " << room.name
                                          << ", lighting " << lighting << ", reversed depth " << reversed;
                }
            }
}

// The four views of the software renderer's golden test, both renderers
// side by side (kept as pictures when asked for).
TEST_F(GlPassesTest, TheDemoViewsInBothRenderersAreSavedSideBySide) {
    if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
    const std::string level = DemoLevelPath();
    const Camera views[] = {
            {"start", {256, 96, 60}, {0, 0, 16384}},
            {"sky", {256, 256, 60}, {52000, 0, 8192}},
            {"pool", {-300, 256, 60}, {5461, 0, 49152}},
            {"corridor", {400, 256, 60}, {0, 0, 16384}},
    };
    const int w = 320, h = 240;
    ASSERT_EQ(Open(level, BuildFile("data/"), false), 1);
    const std::vector<Picture> software = DrawViews(views, w, h);
    gRendererGL.options.useLighting = 1;
    gRendererGL.options.lightingType = LT_MULTIPLY_SRC;
    gRendererGL.options.canDrawSky = 1;
    ASSERT_EQ(Open(level, BuildFile("data/"), true), 1);
    // The sky's blue (no other texture of the level comes near it).
    auto skyPixels = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += p.At(x, y)[2] >= 230;
        return n;
    };
    for (size_t i = 0; i < std::size(views); ++i) {
        const Picture gl = Draw(views[i].position, views[i].angles, w, h);
        // The sky box shows where the software renderer shows the sky.
        const int skySoftware = skyPixels(software[i]), skyGl = skyPixels(gl);
        EXPECT_NEAR(skyGl, skySoftware, w * h / 50) << views[i].name;
        // The sky view looks up through the roof's opening: about a tenth is sky.
        if (std::string(views[i].name) == "sky") {
            EXPECT_GT(skySoftware, w * h / 20);
        }
        EXPECT_TRUE(KeepSideBySide(std::string("gl_demo_") + views[i].name + ".png", software[i], gl));
        // Away from edges the two differ by the renderers' different light
        // (baked styles, no gamma on 16-bit texels), not by what is drawn.
        const PictureDiff d = ComparePictures(software[i], gl, 40);
        EXPECT_GT(d.compared, w * h / 4) << views[i].name;
        if (std::string(views[i].name) == "pool") {
            // The water's 16-bit texels, left out of the light pass, still
            // show (they lay their own depth down in it).
            const auto water = gl.At(160, 100);
            EXPECT_GT(water[2], water[0] + 60) << water[0] << "," << water[1] << "," << water[2];
        }
    }
}

} // namespace
