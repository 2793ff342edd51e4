// A clean server, dirty-rectangle set and message queue per widget test,
// with a small metaset of pictures and two fixture fonts.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "platform/DirtyRectSet.h"
#include "support/FontFixture.h"
#include "support/TempDir.h"
#include "writers/MetasetWriter.h"

// Pixmap ids of the fixture.
enum : uint32_t {
    kPicture = 1,     // 10 x 8
    kThumb = 2,       // 20 x 10
    kTile = 3,        // 16 x 16
    kPlaced = 4,      // 12 x 6, stored position (30, 40), tag 7
    kTwoFrames = 5,   // animated, 2 frames
    kThreeFrames = 6, // animated, 3 frames
};

inline Rect Biased(int32_t l, int32_t t, int32_t r, int32_t b) {
    const int32_t k = WIDGET_COORD_BIAS;
    return Rect{l + k, t + k, r + k, b + k};
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReportRedirect((dir / "report.txt").c_str());
        GraphicServer::Reset();
        gMessageQueue.Clear();
        gDirtyRects.SetSize(640, 480);
        gDirtyRects.Reset();
    }
    void TearDown() override {
        GraphicServer::Reset();
        gDirtyRects.Reset();
        gMessageQueue.Clear();
        ReportRedirect(nullptr);
    }

    static writers::Frame Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        writers::Frame f;
        f.image = writers::Image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.image.Set(x, y, r, g, b);
        f.layout = {writers::Pixels::Colour, writers::Alpha::None, false};
        return f;
    }

    // Record 1 of 32 bits. Font 1 (set 2): blank, A, B, -, <, > in six
    // colours, 4 wide with advance 5; font 2 (set 3): the same codes in
    // dark grey, its shadow.
    void OpenFixture() {
        writers::MetasetSpec spec;
        spec.recordFormats = {24};
        spec.setCount = 3;
        spec.pixmaps.push_back({kPicture, 1, false, {Solid(10, 8, 200, 0, 0)}});
        spec.pixmaps.push_back({kThumb, 1, false, {Solid(20, 10, 0, 200, 0)}});
        spec.pixmaps.push_back({kTile, 1, false, {Solid(16, 16, 0, 0, 200)}});
        writers::Frame placed = Solid(12, 6, 50, 50, 50);
        placed.posX = 30;
        placed.posY = 40;
        placed.tag = 7;
        spec.pixmaps.push_back({kPlaced, 1, false, {placed}});
        spec.pixmaps.push_back({kTwoFrames, 1, true, {Solid(8, 8, 10, 0, 0), Solid(8, 8, 20, 0, 0)}});
        spec.pixmaps.push_back(
                {kThreeFrames, 1, true, {Solid(8, 8, 30, 0, 0), Solid(8, 8, 40, 0, 0), Solid(8, 8, 50, 0, 0)}});
        AddFixtureFont(spec, 2, 100,
                       {{' ', 1, 5, 255, 255, 255, 1},
                        {'A', 4, 5, 255, 255, 255},
                        {'B', 4, 5, 255, 255, 0},
                        {'-', 4, 5, 255, 0, 0},
                        {'<', 4, 5, 0, 255, 0},
                        {'>', 4, 5, 0, 0, 255}},
                       8, "Main");
        AddFixtureFont(spec, 3, 200,
                       {{' ', 1, 5, 90, 90, 90, 1},
                        {'A', 4, 5, 90, 90, 90},
                        {'B', 4, 5, 90, 90, 90},
                        {'-', 4, 5, 90, 90, 90},
                        {'<', 4, 5, 90, 90, 90},
                        {'>', 4, 5, 90, 90, 90}},
                       8, "Shadow");
        std::string error;
        const std::string path = dir / "fixture.bmb";
        ASSERT_TRUE(writers::WriteMetasetFile(spec, path, &error)) << error;
        ASSERT_EQ(GraphicServer::OpenMetaset(1, path.c_str()), 1) << dir.Read("report.txt");
        ASSERT_EQ(GraphicServer::LoadSet(1), 1);
        ASSERT_EQ(GraphicServer::LoadFont(1), 1);
        ASSERT_EQ(GraphicServer::LoadFont(2), 1);
        GraphicServer::SelectFont(1);
    }

    // A 32-bit target of w x h, cleared to 0.
    void Target(int w, int h) {
        width = w;
        height = h;
        pixels.assign(size_t(w) * h * 4, 0);
        surface = Surface{pixels.data(), w, h, 32, w * 4, Rect{0, 0, w, h}, 0};
        GraphicServer::SetTarget(&surface);
    }
    // Red, green, blue of a target pixel as 0xRRGGBB.
    uint32_t Pixel(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // The first and one past the last column of row y in colour c
    // (-1, -1 when there is none).
    std::pair<int, int> Row(int y, uint32_t c) const {
        int first = -1, end = -1;
        for (int x = 0; x < width; ++x)
            if (Pixel(x, y) == c) {
                if (first < 0) first = x;
                end = x + 1;
            }
        return {first, end};
    }

    static std::vector<Rect> Dirty() {
        std::vector<Rect> out;
        DirtyRectList& list = gDirtyRects.Current();
        for (uint32_t i = 0; i < list.Count(); ++i) {
            Rect r;
            list.GetRect(&r, i);
            out.push_back(r);
        }
        list.Clear();
        return out;
    }

    TempDir dir;
    std::vector<uint8_t> pixels;
    Surface surface{};
    int width = 0, height = 0;
};
