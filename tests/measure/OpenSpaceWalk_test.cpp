// The camera walk through a level's open space that the frame bench times:
// on the demo level, and on a small level with a place far beyond it.
#include "measure/OpenSpaceWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/CurrentRenderer.h"
#include "render/RenderLevel.h"
#include "render/Renderer.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "support/DemoData.h"
#include "support/DemoLevelOpen.h"
#include "support/Needs.h"
#include "support/SavedGlobal.h"
#include "world/BspKey.h"
#include "world/EntityDef.h"
#include "world/WorldBuilder.h"
#include "world/WorldLoadHooks.h"

namespace {

// The demo level open, as the bench opens it.
class DemoLevelWalk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
        ASSERT_TRUE(level_.Open());
    }
    DemoLevelOpen level_;
};

// The bench walk: the same at every run, in open space all along, with no
// jump between frames, through every room of the building.
TEST_F(DemoLevelWalk, BenchWalkKeepsToOpenSpaceAndVisitsEveryRoom) {
    const float start[3] = {256, 96, 60};
    const uint16_t angles[3] = {0, 0, 16384};
    const std::vector<WalkPoint> walk = PlanOpenSpaceWalk(start, angles, 600);
    ASSERT_EQ(walk.size(), 600u);
    const std::vector<WalkPoint> again = PlanOpenSpaceWalk(start, angles, 600);
    struct Room {
        const char* name;
        float min[3], max[3];
        bool seen;
    } rooms[] = {
            {"hall", {0, 0, 0}, {512, 512, 256}, false},
            {"east corridor", {512, 208, 0}, {768, 304, 128}, false},
            {"gallery", {768, 0, 0}, {1280, 512, 192}, false},
            {"stairs", {960, 512, 0}, {1088, 704, 240}, false},
            {"upper room", {896, 704, 96}, {1152, 960, 288}, false},
            {"west corridor", {-256, 208, 0}, {0, 304, 128}, false},
            {"pool room", {-768, 0, 0}, {-256, 512, 224}, false},
            {"pool", {-640, 128, -128}, {-384, 384, 0}, false},
    };
    for (size_t i = 0; i < walk.size(); ++i) {
        const WalkPoint& w = walk[i];
        ASSERT_TRUE(IsOpenSpace(w.position, 8.0f)) << "frame " << i;
        for (int k = 0; k < 3; ++k) ASSERT_EQ(w.position[k], again[i].position[k]) << "frame " << i;
        if (i > 0) {
            float d = 0;
            for (int k = 0; k < 3; ++k)
                d += (w.position[k] - walk[i - 1].position[k]) * (w.position[k] - walk[i - 1].position[k]);
            EXPECT_LT(d, 40.0f * 40.0f) << "frame " << i;
        }
        for (Room& r : rooms) {
            bool in = true;
            for (int k = 0; k < 3; ++k) in = in && w.position[k] > r.min[k] && w.position[k] < r.max[k];
            r.seen = r.seen || in;
        }
    }
    for (const Room& r : rooms) EXPECT_TRUE(r.seen) << r.name;
    EXPECT_EQ(walk.back().position[0], start[0]); // and back to the start
    EXPECT_EQ(walk.back().position[1], start[1]);

    const float wall[3] = {-10, 100, 60}; // in the hall's west wall
    EXPECT_TRUE(PlanOpenSpaceWalk(wall, angles, 10).empty());
}

// A level open everywhere above its floor, with a point entity far beyond
// its bounds on one axis (as far as the walk's nearest-cell search still
// looks): the walk leaves that place out instead of sampling the way there.
TEST(OpenSpaceWalkLimits, PlacesFarBeyondTheLevelAreLeftOut) {
    WorldBuilder w;
    w.AddLeaf(CONTENTS_SOLID);
    w.AddLeaf(-1);
    w.AddNode(w.AddPlane(0, 0, 1, 0), WorldBuilder::Leaf(1), WorldBuilder::Leaf(0));
    w.SetHeads(0, -1);
    for (int k = 0; k < 3; ++k) w.models[0].maxs[k] = 64;
    w.Install();
    const char* const origins[] = {"1e29 32 32", "32 -1e29 32", "32 32 1e29"};
    for (const char* origin : origins) {
        SCOPED_TRACE(origin);
        ParseEntities((std::string("{ \"classname\" \"light\" \"origin\" \"") + origin + "\" }").c_str());
        const float start[3] = {32, 32, 32};
        const uint16_t angles[3] = {};
        const std::vector<WalkPoint> walk = PlanOpenSpaceWalk(start, angles, 20);
        ASSERT_EQ(walk.size(), 20u);
        for (const WalkPoint& p : walk)
            for (float c : p.position) EXPECT_LE(std::fabs(c), 64.0f);
    }
    ClearEntities();
}

} // namespace
