#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RecordingRenderer.h"
#include "world/EntityDef.h"

namespace {

class RendererBase : public ::testing::Test {
protected:
    void TearDown() override {
        renderer.FreeDepthBuffer();
        gRenderViewport = {};
        ClearEntities();
    }
    RecordingRenderer renderer;
};

TEST_F(RendererBase, DepthBufferOwnedAllocatedOnceAttachedNeverFreed) {
    int32_t pitch = 77;
    EXPECT_EQ(renderer.GetDepthBuffer(&pitch), nullptr);
    EXPECT_EQ(pitch, 77); // untouched without a buffer

    renderer.SetViewport(RenderViewport{640, 480, 0, 0, 320, 200, nullptr, 1280});
    renderer.AllocateDepthBuffer();
    uint16_t* first = renderer.GetDepthBuffer(&pitch);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pitch, 640);
    EXPECT_EQ(gRenderDepthSize, 320 * 200);
    renderer.AllocateDepthBuffer();
    EXPECT_EQ(renderer.GetDepthBuffer(&pitch), first); // same size: kept

    // An attached buffer replaces (and frees) the owned one; it is never freed.
    uint16_t mine[16];
    renderer.AttachDepthBuffer(mine, 8);
    EXPECT_EQ(gDepthBufferOwned, nullptr);
    EXPECT_EQ(renderer.GetDepthBuffer(&pitch), mine);
    EXPECT_EQ(pitch, 8);
    renderer.FreeDepthBuffer();
    EXPECT_EQ(renderer.GetDepthBuffer(&pitch), nullptr);
    EXPECT_EQ(gRenderDepthSize, 0);

    renderer.AllocateDepthBuffer(); // allocates again after the free
    EXPECT_NE(renderer.GetDepthBuffer(&pitch), nullptr);
    EXPECT_NE(gDepthBufferOwned, nullptr);
}

// The target is the one the viewport last set, none before; the
// statistics text stays within the buffer it is given.
TEST_F(RendererBase, TheTargetIsTheViewportsAndTheStatisticsStayInTheirBuffer) {
    int32_t w = -1, h = -1, p = -1;
    EXPECT_EQ(renderer.GetTarget(&w, &h, &p), nullptr);
    EXPECT_EQ(w, -1);
    uint16_t pixels[4];
    renderer.SetViewport(RenderViewport{640, 480, 10, 20, 300, 200, pixels, 1280});
    EXPECT_EQ(renderer.GetTarget(&w, &h, &p), pixels);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(p, 1280);
    EXPECT_EQ(gRenderViewport.viewX, 10);
    EXPECT_EQ(gRenderViewport.viewY, 20);

    char text[64];
    std::memset(text, 'x', sizeof text);
    renderer.Renderer::FormatStatistics(text, sizeof text);
    EXPECT_STREQ(text, "No statistic\n");
    // A short buffer is cut and terminated; a zero size writes nothing.
    std::memset(text, 'x', sizeof text);
    renderer.Renderer::FormatStatistics(text, 4);
    EXPECT_STREQ(text, "No ");
    EXPECT_EQ(text[4], 'x');
    renderer.Renderer::FormatStatistics(text, 0);
    EXPECT_EQ(text[0], 'N');
}

TEST_F(RendererBase, SkyNameFromWorldspawnAtMost99Characters) {
    gSkyLoaded = 1;
    std::string name(120, 's');
    std::string text = "{ \"classname\" \"worldspawn\" \"sky\" \"" + name + "\" }";
    ASSERT_EQ(ParseEntities(text.c_str()), 1);
    renderer.LoadSky();
    EXPECT_EQ(std::string(gSkyName), name.substr(0, 99));
    EXPECT_EQ(gSkyLoaded, 0);

    ClearEntities();
    ASSERT_EQ(ParseEntities("{ \"classname\" \"worldspawn\" }"), 1);
    renderer.LoadSky();
    EXPECT_STREQ(gSkyName, "");
    ClearEntities();
    renderer.LoadSky(); // no worldspawn at all
    EXPECT_STREQ(gSkyName, "");
}

} // namespace
