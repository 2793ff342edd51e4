// The software renderer object: the sky box coverage, the screen warp, the
// line copy, the viewport with the warp buffer, points and lines.
#include "render/CurrentRenderer.h"
#include "render_sl/RendererSL.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/DebugSink.h"
#include "render/ColorParams.h"
#include "render/RenderView.h"
#include "render/View.h"
#include "render_sl/LightStyles.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/TexturePages.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/EntityDef.h"
#include "world/KelFile.h"
#include "writers/KelWriter.h"

namespace {

constexpr int32_t kW = 160;
constexpr int32_t kH = 120;

// Every span routine of the table counts the pixels it would write.
std::vector<int>* gCounts = nullptr;
int32_t gCountWidth = 0;

// Counts each pixel of the half-open span [x0, x1) in row y, using gCountWidth as the row stride.
void CountSpan(int32_t y, int32_t x0, int32_t x1, const Vector3*) {
    for (int32_t x = x0; x < x1; ++x) ++(*gCounts)[size_t(y * gCountWidth + x)];
}

struct Scene {
    // The renderer is made the current drawing one and the view is initialised to the whole
    // screen. Every span table slot is set to CountSpan, so drawing only counts pixels.
    Scene() : renderer(std::make_unique<RendererSL>()), view(std::make_unique<View>()) {
        gCurrentRenderer.SetDrawing(renderer.get());
        view->SetRenderer(renderer.get());
        view->Init();
        view->SetViewport(RenderViewport{kW, kH, 0, 0, kW, kH});
        table.fill(CountSpan);
        renderer->SetSpanTable(table.data());
    }
    ~Scene() {
        // The renderer is destroyed first, and only then is the global camera pointer cleared.
        renderer.reset();
        gRenderCamera = nullptr;
    }
    // One view of the sky alone; returns the per-pixel span counts.
    std::vector<int> DrawSky(uint16_t yaw, uint16_t pitch, uint16_t roll = 0) {
        std::vector<int> counts(size_t(kW * kH));
        gCounts = &counts;
        gCountWidth = kW;
        // The camera's angle array is ordered pitch, roll, yaw.
        const uint16_t a[3] = {pitch, roll, yaw};
        view->SetCamera(Vector3{10, 20, 30}, a);
        // Each frame sets the viewport, camera, frame, world and faces in this order before
        // drawing.
        renderer->SetViewport(WholeScreenViewport(kW, kH, pixels.data(), 2 * kW));
        renderer->SetCamera(view.get());
        renderer->BeginFrame();
        renderer->BeginWorld(0);
        renderer->DrawFaces();
        // Cleared so that a later draw into the table cannot write to this local vector after it
        // is gone.
        gCounts = nullptr;
        return counts;
    }
    std::unique_ptr<RendererSL> renderer;
    std::unique_ptr<View> view;
    std::array<SpanRoutine, kSpanTableRows * kSpanTableSlots> table;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kW * kH));
    SavedGlobal<CurrentRenderer> saved{gCurrentRenderer};
};

// Converts degrees to 16-bit angle units of 65536 per turn. For example, 90 becomes 16384, and -90
// wraps to 49152.
uint16_t Degrees(double d) { return uint16_t(int32_t(d * 65536.0 / 360.0) & 0xffff); }

TEST(SkyBox, EveryPixelIsWrittenExactlyOnce) {
    Scene s;
    const struct {
        const char* name;
        double yaw, pitch, roll;
    } views[] = {
            {"ahead", 0, 0, 0}, {"45 degrees", 45, 0, 0}, {"up", 0, -90, 0},
            {"down", 0, 90, 0}, {"oblique", 30, -40, 0},  {"rolled", 200, 20, 33},
    };
    for (const auto& v : views) {
        // A count other than 1 means sky faces leave gaps or overlap.
        const std::vector<int> counts = s.DrawSky(Degrees(v.yaw), Degrees(v.pitch), Degrees(v.roll));
        int wrong = 0;
        for (size_t i = 0; i < counts.size(); ++i) wrong += counts[i] != 1;
        EXPECT_EQ(wrong, 0) << v.name << ": pixel 0 written " << counts[0] << " times";
    }
}

TEST(SkyBox, WithoutASkyTextureTheFacesAreSolidSkyBlue) {
    Scene s;
    // An empty sky name leaves no texture to load.
    gSkyName[0] = '\0';
    const struct {
        int32_t pixel555;
        uint16_t colour;
    } modes[] = {{1, 0x05FC}, {0, 0x0BDC}}; // the same sky blue in both formats
    for (const auto& m : modes) {
        // Both pixel formats are tried, each followed by a fresh LoadSky.
        ApplyColorMode(m.pixel555);
        s.renderer->LoadSky();
        EXPECT_EQ(gSkyLoaded, 0);
        for (int k = 0; k < 6; ++k) {
            // All six faces become solid records.
            EXPECT_EQ(s.renderer->SkyRecord(k).type, kSurfaceSolid << 4);
            EXPECT_EQ(s.renderer->SkyRecord(k).solidColor, m.colour) << m.pixel555;
        }
    }
    // Looking ahead the face at y = +128 fills the view, and the face behind
    // adds no surface; every corner is counted as projected.
    s.DrawSky(0, 0);
    EXPECT_NE(s.renderer->Edges().Surface(0), nullptr);
    EXPECT_EQ(s.renderer->Edges().Surface(2), nullptr);
    char text[100];
    s.renderer->FormatStatistics(text, sizeof text);
    int points = 0;
    int all = 0;
    // 24 is six faces of four corners each. At least the four corners of the face in view are
    // projected.
    ASSERT_EQ(std::sscanf(text, "RendereSL points: %d allPoints: %d\n", &points, &all), 2) << text;
    EXPECT_EQ(all, 24);
    EXPECT_GE(points, 4);
    // A short buffer gets the start of the text, terminated, and nothing past it.
    char shortText[12];
    std::memset(shortText, 'x', sizeof shortText);
    // With a length of 8, seven characters and a terminator are written, and byte 8 stays 'x'.
    s.renderer->FormatStatistics(shortText, 8);
    EXPECT_STREQ(shortText, "Rendere");
    EXPECT_EQ(shortText[8], 'x');
}

// A renderer with the warp border on, its buffer filled with a pattern.
struct WarpScene {
    WarpScene() : renderer(std::make_unique<RendererSL>()) {}
    std::unique_ptr<RendererSL> renderer;
};

// Gives nearby pixels different values, so a shifted copy is detected.
uint16_t Pattern(int32_t x, int32_t y) { return uint16_t(x * 7 + y * 131 + 1); }

TEST(ScreenWarp, ViewportBecomesTheBorderedBufferOnce) {
    WarpScene s;
    // Turning the border on returns its width of 16 pixels.
    EXPECT_EQ(s.renderer->SetWarpBorder(1), 16);
    std::vector<uint16_t> real(320 * 200);
    s.renderer->SetViewport(WholeScreenViewport(320, 200, real.data(), 640));
    // The viewport grows by 16 on each side: 320 + 32 = 352, 200 + 32 = 232, and the pitch is 352
    // × 2 = 704 bytes.
    EXPECT_EQ(gRenderViewport.viewWidth, 352);
    EXPECT_EQ(gRenderViewport.viewHeight, 232);
    EXPECT_EQ(gRenderViewport.pitch, 704);
    EXPECT_EQ(gRenderViewport.target, s.renderer->WarpBuffer());
    // The caller's buffer is kept as the real target.
    EXPECT_EQ(s.renderer->RealTarget(), real.data());
    const uint16_t* first = s.renderer->WarpBuffer();
    s.renderer->SetViewport(WholeScreenViewport(320, 200, real.data(), 640));
    // Setting the same viewport again keeps the same warp buffer.
    EXPECT_EQ(s.renderer->WarpBuffer(), first);
    EXPECT_EQ(s.renderer->SetWarpBorder(0), 0);
}

TEST(ScreenWarp, StillWarpRowCopiesTheCentreWindow) {
    WarpScene s;
    const int32_t w = 100;
    const int32_t h = 70;
    const int32_t pitch = w + 3; // the real target's rows are wider than the view
    std::vector<uint16_t> real(size_t(pitch * h), 0xdead);
    s.renderer->SetWarpBorder(1);
    s.renderer->SetViewport(WholeScreenViewport(w, h, real.data(), 2 * pitch));
    auto* buffer = static_cast<uint16_t*>(gRenderViewport.target);
    // The warp buffer's rows are exactly the bordered width, w + 32 pixels.
    const int32_t bw = w + 32;
    for (int32_t y = 0; y < h + 32; ++y)
        for (int32_t x = 0; x < bw; ++x) buffer[y * bw + x] = Pattern(x, y);
    s.renderer->BeginFrame();
    // With all 256 warp offsets at zero, the copy does no displacement.
    std::fill(s.renderer->WarpRows(), s.renderer->WarpRows() + 256, 0);
    s.renderer->EndWorld();
    int wrong = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) wrong += real[size_t(y * pitch + x)] != Pattern(x + 16, y + 16);
    EXPECT_EQ(wrong, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = w; x < pitch; ++x) EXPECT_EQ(real[size_t(y * pitch + x)], 0xdead) << x << "," << y;
}

TEST(ScreenWarp, DisplacementIsConstantAlongRowsAndColumnsAndStaysInTheBorder) {
    WarpScene s;
    const int32_t w = 300;
    const int32_t h = 90; // positions fit the 16-bit pixels
    std::vector<uint16_t> real(size_t(w * h));
    s.renderer->SetWarpBorder(1);
    s.renderer->SetViewport(WholeScreenViewport(w, h, real.data(), 2 * w));
    auto* buffer = static_cast<uint16_t*>(gRenderViewport.target);
    const int32_t bw = w + 32;
    // Pixel values encode their own position: column in the low byte.
    for (int32_t y = 0; y < h + 32; ++y)
        for (int32_t x = 0; x < bw; ++x) buffer[y * bw + x] = uint16_t(y * 512 + x);
    s.renderer->BeginFrame();
    int32_t* w0 = s.renderer->WarpRows();
    // Offsets are 16.16 fixed point. (k × 37) % 25 - 12 ranges over -12 to 12 whole pixels.
    for (int32_t k = 0; k < 256; ++k) w0[k] = ((k * 37) % 25 - 12) * 65536; // the full amplitude
    s.renderer->EndWorld();
    for (int32_t y = 0; y < h; ++y) {
        // The shift of each row is read from its first pixel and then checked along the whole row.
        const int32_t dx = (real[size_t(y * w)] & 511) - 16;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx = real[size_t(y * w + x)] & 511;
            ASSERT_EQ(sx - 16 - x, dx) << x << "," << y;
            // A shift of at most 12 keeps every read inside the 16-pixel border.
            ASSERT_LE(std::abs(dx), 12);
        }
    }
    for (int32_t x = 0; x < w; ++x) {
        // Each column's vertical shift is read from row 0 and must hold all the way down the
        // column.
        const int32_t dy = (real[size_t(x)] >> 9) - 16;
        for (int32_t y = 0; y < h; ++y) ASSERT_EQ((real[size_t(y * w + x)] >> 9) - 16 - y, dy) << x << "," << y;
    }
}

TEST(LineCopy, OddRowsCopyTheEvenRowAboveOnlyWhenOn) {
    for (int on = 0; on < 2; ++on) {
        auto r = std::make_unique<RendererSL>();
        const int32_t w = 40;
        const int32_t h = 31;
        const int32_t pitch = 48;
        std::vector<uint16_t> target(size_t(pitch * h));
        for (size_t i = 0; i < target.size(); ++i) target[i] = uint16_t(i);
        const std::vector<uint16_t> before = target;
        // Level 2 is vertical reduction only, as the announcements below show.
        r->SetReducedQuality(2);
        r->SetLineCopy(on);
        r->SetViewport(WholeScreenViewport(w, h, target.data(), 2 * pitch));
        EXPECT_EQ(gScanlineOffsets[3], 6 * pitch);
        // The copy happens at the end of the world pass.
        r->EndWorld();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < pitch; ++x) {
                const size_t i = size_t(y * pitch + x);
                // Only odd rows are copied, and only their first w pixels. Columns past the view
                // width are never touched.
                const bool copied = on && (y & 1) && x < w;
                ASSERT_EQ(target[i], copied ? before[i - size_t(pitch)] : before[i]) << on << " " << x << "," << y;
            }
        }
    }
}

std::vector<std::string>* gAnnounced = nullptr;

// Each option change is announced once to the debug sink; a call that
// changes nothing says nothing.
TEST(RendererSL, OptionChangesReachTheDebugSink) {
    SavedGlobal<DebugSink> savedSink(gDebugSink);
    std::vector<std::string> texts;
    gAnnounced = &texts;
    gDebugSink.watch = [](const char* text) { gAnnounced->push_back(text); };
    auto r = std::make_unique<RendererSL>();
    // Setting a value that is already current announces nothing, and neither do the repeated calls
    // at 538 and 542.
    r->SetReducedQuality(0);
    r->SetMotionBlur(0);
    EXPECT_TRUE(texts.empty());
    r->SetReducedQuality(3);
    r->SetReducedQuality(3);
    r->SetReducedQuality(1);
    r->SetReducedQuality(2);
    r->SetMotionBlur(1);
    r->SetMotionBlur(1);
    r->SetMotionBlur(0);
    // Level 3 reduces both directions, level 1 only horizontally and level 2 only vertically.
    const std::vector<std::string> expected = {
            "Reduced quality: horz - YES vert - YES", "Reduced quality: horz - YES vert - NO",
            "Reduced quality: horz - NO vert - YES", "Motion blur: YES", "Motion blur: NO"};
    EXPECT_EQ(texts, expected);
    gAnnounced = nullptr;
}

TEST(PointsAndLines, ClippedToTheView) {
    Scene s;
    std::vector<uint16_t> target(size_t(kW * kH));
    const uint16_t a[3] = {};
    s.view->SetCamera(Vector3{}, a);
    s.renderer->SetViewport(WholeScreenViewport(kW, kH, target.data(), 2 * kW));
    s.renderer->SetCamera(s.view.get());

    const float outside[2] = {float(kW), 0};
    s.renderer->DrawPoint(outside, 1);
    // x = kW falls just outside the view, while kW - 0.5 lands in the last column, index kW - 1.
    const float last[2] = {kW - 0.5f, 0};
    s.renderer->DrawPoint(last, 2);
    EXPECT_EQ(target[kW - 1], 2);
    int written = 0;
    for (uint16_t p : target) written += p != 0;
    EXPECT_EQ(written, 1);

    float p[3] = {-10, 5, 1};
    const float q[3] = {10, 5, 1};
    // A segment that crosses the left edge returns 1, and p is moved onto the edge at x = 0.
    EXPECT_EQ(s.renderer->ClipSegment(p, q), 1);
    EXPECT_FLOAT_EQ(p[0], 0);
    EXPECT_FLOAT_EQ(p[1], 5);
    float r[3] = {-10, 5, 1};
    const float t[3] = {-1, 5, 1};
    // A segment lying wholly left of the view returns 0.
    EXPECT_EQ(s.renderer->ClipSegment(r, t), 0);

    // A line far past both sides is cut to the row it crosses.
    std::fill(target.begin(), target.end(), 0);
    const float from[3] = {-1000, 7, 0};
    const float to[3] = {1000, 7, 0};
    s.renderer->DrawLine(from, to, 9);
    // Every column but the last is checked on row 7, and no more than one row's worth of pixels
    // may be written in total.
    for (int32_t x = 0; x < kW - 1; ++x) EXPECT_EQ(target[size_t(7 * kW + x)], 9) << x;
    written = 0;
    for (uint16_t v : target) written += v != 0;
    EXPECT_LE(written, kW);
}

} // namespace

namespace {

TEST(RendererSL, OwnsTheRunsSurfaceCacheWithStylesAndDefaultColours) {
    // A value other than the default shows that constructing the renderer resets the colour
    // parameters.
    gColorParams.keep = 0.25f;
    // The styles are freed first, so only the constructor can have created them.
    FreeLightStyles();
    SurfaceCache* before = gSurfaceCache;
    {
        auto r = std::make_unique<RendererSL>();
        EXPECT_EQ(gSurfaceCache, &r->Cache());
        EXPECT_FLOAT_EQ(gColorParams.keep, gDefaultColorParams.keep);
        for (int i = 0; i < kBuiltInLightStyles; ++i) EXPECT_NE(gLightStyles[i], nullptr) << i;
        // Shutting the cache down frees every style slot, not only the built-in ones.
        r->Cache().Shutdown(); // the end of a level
        for (int i = 0; i < kLightStyleCount; ++i) EXPECT_EQ(gLightStyles[i], nullptr) << i;
    }
    // Destroying the renderer puts back the cache pointer that was current before it.
    EXPECT_EQ(gSurfaceCache, before);
    // Recreated so later tests find the styles they expect.
    CreateLightStyles();
}

TEST(RendererSL, RenderViewRefusesACameraThatIsNotFinite) {
    auto r = std::make_unique<RendererSL>();
    SavedGlobal<CurrentRenderer> saved{gCurrentRenderer};
    gCurrentRenderer.SetDrawing(r.get());
    std::vector<uint16_t> pixels(64 * 48, 7);
    const uint16_t a[3] = {};
    // A NaN or infinite camera position makes RenderView return 0 and leaves every pixel at 7.
    EXPECT_EQ(RenderView(WholeScreenViewport(64, 48, pixels.data(), 128), Vector3{0, std::nanf(""), 0}, a), 0);
    EXPECT_EQ(RenderView(WholeScreenViewport(64, 48, pixels.data(), 128), Vector3{INFINITY, 0, 0}, a), 0);
    for (uint16_t p : pixels) ASSERT_EQ(p, 7);
    gCurrentRenderer.SetDrawing(nullptr);
    // With no drawing renderer, RenderView also returns 0.
    EXPECT_EQ(RenderView(WholeScreenViewport(64, 48, pixels.data(), 128), Vector3{}, a), 0);
}

} // namespace

namespace {

// A 16-bit texture of six square frames.
KelTextureSpec SkyTexture(int32_t side) {
    KelTextureSpec spec = MakeKelTexture(side, side, KEL_PALETTE_16BIT);
    spec.record.frameCount = 6;
    std::string all;
    // All six frames are copies of the one frame's texels.
    for (int f = 0; f < 6; ++f) all += spec.texels;
    spec.texels = all;
    return spec;
}

TEST(SkyBox, TexturedFacesUseTheSlotOfTheirSizeAndRunAcrossTheView) {
    TempDir dir;
    KelFileSpec kel;
    kel.palettes.push_back({});
    kel.textures.push_back(SkyTexture(16));
    kel.textures.push_back(SkyTexture(24));
    // The names map "small" to texture 0 and "uneven" to texture 1.
    kel.names = {MakeKelName("small", 0), MakeKelName("uneven", 1)};
    ASSERT_TRUE(WriteKelFile(dir / "kel.kel", kel));
    ASSERT_EQ(OpenKelFile((dir / "kel.kel").c_str()), 1);
    Scene s;
    EntityDef* world = NewEntityDef();
    // The sky name is read from the worldspawn entity's "sky" key.
    world->SetValue("classname", "worldspawn", 0);
    world->SetValue("sky", "small", 0);
    BeginTexturePageView(0);
    s.renderer->LoadSky();
    ASSERT_EQ(gSkyLoaded, 1);
    EXPECT_EQ(s.renderer->SkySize(), 16);
    const SurfaceRecord& r = s.renderer->SkyRecord(0);
    EXPECT_EQ(r.type, 4); // textured, rows of 16 texels
    EXPECT_EQ(r.rowWidth, 16);
    EXPECT_EQ(r.warpStyle, 1); // the texels are taken as stored: no guard row to skip
    // The record points at the loaded texture's own texels.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(r.texels), gKelTextureStates[0].texels);

    // Straight ahead, s grows to the right and t downward, 0 to 16 across.
    s.DrawSky(0, 0);
    // Evaluates gradient g at a pixel and divides by gradient 2 for perspective, giving texture
    // coordinates.
    auto at = [&](int g, float x, float y) {
        const Vector3* q = r.gradients;
        const float z = q[2].x * x + q[2].y * y + q[2].z;
        return (q[g].x * x + q[g].y * y + q[g].z) / z;
    };
    // The centre pixel reads 8, half of the 16 texels. The left edge at -0.5 reads 0 and the right
    // edge at 159.5 reads 16.
    EXPECT_NEAR(at(0, 79.5f, 59.5f), 8.0f, 0.01f);
    EXPECT_NEAR(at(1, 79.5f, 59.5f), 8.0f, 0.01f);
    EXPECT_NEAR(at(0, -0.5f, 59.5f), 0.0f, 0.01f);
    EXPECT_NEAR(at(0, 159.5f, 59.5f), 16.0f, 0.01f);
    EXPECT_LT(at(1, 79.5f, 0.0f), at(1, 79.5f, 119.0f));

    // Faces that are not a power of two fall back to the solid colour.
    world->SetValue("sky", "uneven", 1);
    s.renderer->LoadSky();
    // The 24-texel faces are not a power of two, so loading fails and the faces are solid again.
    EXPECT_EQ(gSkyLoaded, 0);
    EXPECT_EQ(s.renderer->SkyRecord(0).type, kSurfaceSolid << 4);
    ClearEntities();
    CloseKelFile();
}

} // namespace
