// Floors the level compiler cannot make: a sloping floor, which pushes a
// standing body downhill along its slope, and a sloping floor in liquid,
// which carries the body only when its plane is of the floor-like type 5.
#include <gtest/gtest.h>

#include "sim/SimFixture.h"
#include "world/WorldBuilder.h"

namespace {

// One leaf of the given contents over a floor that falls toward +y
// (z = -0.75 y, normal (0, 0.6, 0.8)), with the outside behind it and no
// clip solid anywhere near, so nothing collides.
WorldBuilder SlopeWorld(int contents, int planeType) {
    WorldBuilder w;
    const int slope = w.AddPlane(0, 0.6f, 0.8f, 0);
    w.planes[slope].type = planeType;
    const int far = w.AddPlane(0, 0, 1, -10000);
    w.AddLeaf(-2);
    const int room = w.AddLeaf(contents);
    w.AddNode(slope, WorldBuilder::Leaf(room), WorldBuilder::Leaf(0));
    const int clip = w.AddClipNode(far, -1, -2);
    const int tex = w.AddTexInfo({1, 0, 0, 0}, {0, 1, 0, 0});
    // Clockwise seen from the front (from above).
    w.AddFace(slope, 0, {{-500, -500, 375}, {-500, 500, -375}, {500, 500, -375}, {500, -500, 375}}, tex);
    w.SetHeads(0, clip);
    w.leafs[room].faceIdCount = 1;
    return w;
}

class SlopeTest : public SimFixture {
protected:
    void Stand(uint16_t yaw) {
        body.SetOrigin(0, 0, 59.93f);
        body.SetAngles(0, 0, yaw);
        Wire(body);
        ControlRecord still;
        body.Tick(&still);
    }
    CharacterBody body;
};

TEST_F(SlopeTest, AStandingBodyIsPushedDownhillWhateverItsYaw) {
    SlopeWorld(-1, 5).Install();
    Stand(0);
    ASSERT_TRUE(body.lastGround);
    ASSERT_FLOAT_EQ(body.lastStep, 5.0f); // the uphill probe sees the floor 10.5 higher
    EXPECT_NEAR(body.floorNormal.y, 0.6f, 1e-6);
    // slope = normal * step = (0, 3, 4), into the body frame, then friction.
    EXPECT_NEAR(body.velocity.y, 3.0f * 0.9f, 1e-4);
    EXPECT_NEAR(body.velocity.x, 0.0f, 1e-4);
    EXPECT_GT(body.position.y, 2.6f);

    // Facing +x the same world push is to the body's left.
    CharacterBody turned;
    Wire(turned);
    turned.SetOrigin(0, 0, 59.93f);
    turned.SetAngles(0, 0, 16384);
    ControlRecord still;
    turned.Tick(&still);
    EXPECT_NEAR(turned.velocity.x, -3.0f * 0.9f, 1e-3);
    EXPECT_NEAR(turned.position.y, body.position.y, 1e-3);
}

TEST_F(SlopeTest, InLiquidOnlyAType5FloorCarries) {
    struct Case {
        int planeType;
        bool carries;
    };
    for (const Case c : {Case{5, true}, Case{2, true}, Case{1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.planeType);
        SlopeWorld(-3, c.planeType).Install();
        CharacterBody swimmer;
        Wire(swimmer);
        swimmer.SetOrigin(0, 0, 59.93f);
        ControlRecord still;
        for (int i = 0; i < 30; ++i) swimmer.Tick(&still);
        EXPECT_TRUE(swimmer.lastInLiquid);
        if (c.carries) {
            EXPECT_EQ(swimmer.floorMissCount, 0);
            EXPECT_GT(swimmer.candidateCount, 0);
        } else {
            EXPECT_EQ(swimmer.candidateCount, 0);
            EXPECT_EQ(swimmer.floorMissCount, 20); // capped by E_FLOOR_MEM
        }
        // A floor found again does not lower the count.
        SlopeWorld(-3, 5).Install();
        for (int i = 0; i < 5; ++i) swimmer.Tick(&still);
        EXPECT_EQ(swimmer.floorMissCount, c.carries ? 0 : 20);
    }
}

} // namespace
