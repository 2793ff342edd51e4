// The model triangles of the software renderer: the depth test, the view
// bounds and the missing depth buffer.
#include "render_sl/ModelRasterizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/Renderer.h"
#include "render_sl/RendererSL.h"
#include "render_sl/ShadeTables.h"
#include "support/SavedGlobal.h"

namespace {

constexpr int32_t kW = 64;
constexpr int32_t kH = 48;
constexpr int32_t kPad = 4;
constexpr uint16_t kCanary = 0x7777;

// Screen positions are 16.16 fixed point, so x = 10 becomes 655360.
ModelVertex Corner(float x, float y, int32_t depth, int32_t shade = 255) {
    ModelVertex v;
    v.p.screenX = int32_t(x * 65536);
    v.p.screenY = int32_t(y * 65536);
    v.depth = depth;
    v.shade = shade;
    return v;
}

// The view is the inner kW×kH window of a frame padded by kPad on every side. The padding holds
// kCanary, so any write outside the view shows up.
struct ModelScene {
    ModelScene() : renderer(std::make_unique<RendererSL>()) {
        // The viewport pitch is in bytes, which is two per 16-bit pixel.
        renderer->SetViewport(WholeScreenViewport(kW, kH, Target(), 2 * pitch));
        // Only this entry of the shade table gets a recognisable colour. Each test checks that
        // texel 5, at the shade these corners use, comes out as 0x1234.
        gModelShade16[5 * kModelShadeLevels + 31] = 0x1234;
    }
    // The depth buffer is detached before the member vectors are destroyed, so the renderer is not
    // left holding a pointer into freed memory.
    ~ModelScene() { renderer->AttachDepthBuffer(nullptr, 0); }
    uint16_t* Target() { return frame.data() + kPad * pitch + kPad; }
    void Draw(ModelVertex a, ModelVertex b, ModelVertex c) {
        ModelVertex* list[3] = {&a, &b, &c};
        RasterizeModelTriangle(3, list, skin);
    }
    // Counts padding cells that no longer hold kCanary.
    int32_t CanariesLost() const {
        int32_t lost = 0;
        for (int32_t y = 0; y < kH + 2 * kPad; ++y)
            for (int32_t x = 0; x < pitch; ++x) {
                const bool in = y >= kPad && y < kH + kPad && x >= kPad && x < kW + kPad;
                lost += !in && frame[size_t(y * pitch + x)] != kCanary;
            }
        return lost;
    }
    const int32_t pitch = kW + 2 * kPad;
    std::vector<uint16_t> frame = std::vector<uint16_t>(size_t((kW + 2 * kPad) * (kH + 2 * kPad)), kCanary);
    // A depth of 0 marks a pixel that nothing has drawn.
    std::vector<uint16_t> depth = std::vector<uint16_t>(size_t(kW * kH), 0);
    const uint8_t texel = 5;
    ModelSkin skin{&texel, 1, 1};
    std::unique_ptr<RendererSL> renderer;
    // The shade table entry is restored because tests change it.
    SavedGlobal<uint16_t> saved{gModelShade16[5 * kModelShadeLevels + 31]};
};

TEST(ModelRasterizer, NothingIsDrawnWithoutADepthBuffer) {
    ModelScene s;
    s.renderer->AttachDepthBuffer(nullptr, 0);
    // With no depth buffer attached, not even the view window is written.
    s.Draw(Corner(10, 10, 1000), Corner(50, 10, 1000), Corner(30, 40, 1000));
    int32_t written = 0;
    for (uint16_t p : s.frame) written += p != kCanary;
    EXPECT_EQ(written, 0);
}

TEST(ModelRasterizer, ANearerTriangleKeepsItsPixelsAndDepths) {
    ModelScene s;
    s.renderer->AttachDepthBuffer(s.depth.data(), 2 * kW);
    // The pixel at (30, 20) lies inside the triangle, so it gets both the colour and the depth
    // 1000.
    s.Draw(Corner(10, 10, 1000), Corner(50, 10, 1000), Corner(30, 40, 1000));
    EXPECT_EQ(s.Target()[20 * s.pitch + 30], 0x1234);
    EXPECT_EQ(s.depth[size_t(20 * kW + 30)], 1000);
    const std::vector<uint16_t> pixels = s.frame;
    const std::vector<uint16_t> depths = s.depth;
    gModelShade16[5 * kModelShadeLevels + 31] = 0x4321;
    // A larger depth value is the nearer one here: the 500 triangle is behind the 1000 triangle.
    s.Draw(Corner(5, 5, 500), Corner(60, 5, 500), Corner(30, 45, 500)); // behind
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            if (depths[size_t(y * kW + x)] == 0) continue; // the far one may fill around the near one
            ASSERT_EQ(s.Target()[y * s.pitch + x], pixels[size_t((y + kPad) * s.pitch + x + kPad)]) << x << "," << y;
            ASSERT_EQ(s.depth[size_t(y * kW + x)], depths[size_t(y * kW + x)]);
        }
    // A triangle facing away draws nothing.
    const std::vector<uint16_t> before = s.frame;
    // The same corners in reverse winding order face away.
    s.Draw(Corner(30, 40, 2000), Corner(50, 10, 2000), Corner(10, 10, 2000));
    EXPECT_EQ(s.frame, before);
}

TEST(ModelRasterizer, TrianglesBeyondTheViewWriteOnlyInsideIt) {
    ModelScene s;
    s.renderer->AttachDepthBuffer(s.depth.data(), 2 * kW);
    // The first triangle overhangs the view on every side. The second starts half a pixel left of
    // the view's edge.
    s.Draw(Corner(-40, -30, 1000), Corner(100, -20, 1000), Corner(20, 90, 1000));
    s.Draw(Corner(-0.5f, 3, 1000), Corner(8, 3, 1000), Corner(2, 9, 1000));
    EXPECT_EQ(s.CanariesLost(), 0);
    EXPECT_EQ(s.Target()[10 * s.pitch + 20], 0x1234);
}

// Skin coordinates come from the model file as 16-bit values: at 65535 the
// texel held at the skin's far edge is drawn (the coordinate is clamped to
// the skin), the whole triangle in the one colour.
TEST(ModelRasterizer, SkinCoordinatesAtTheirLargestSampleTheFarEdge) {
    // Only texel 5 maps to 0x1234, so finding that colour proves the far texel was sampled.
    const uint8_t texels[2] = {4, 5};
    struct Case {
        const char* what;
        int32_t s, t;
        ModelSkin skin;
    } cases[] = {
            {"largest s on a skin 2 wide", 65535, 0, {texels, 2, 1}},
            {"largest t on a skin 2 high", 0, 65535, {texels, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelScene s;
        s.skin = c.skin;
        s.renderer->AttachDepthBuffer(s.depth.data(), 2 * kW);
        ModelVertex corners[3] = {Corner(10, 10, 1000), Corner(50, 10, 1000), Corner(30, 40, 1000)};
        for (ModelVertex& v : corners) {
            // All three corners share s and t, so every pixel samples the same texel.
            v.s = c.s;
            v.t = c.t;
        }
        s.Draw(corners[0], corners[1], corners[2]);
        EXPECT_EQ(s.Target()[20 * s.pitch + 30], 0x1234);
        EXPECT_EQ(s.Target()[12 * s.pitch + 15], 0x1234);
    }
}

} // namespace
