#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/BspWorld.h"
#include "world/WorldArrays.h"
#include "world/WorldBuilder.h"

namespace {

// Three nodes: x = 0 splits the world; in front, y = 0 separates leaf 2
// from the outside leaf 0; behind, the floor z = 0 has leaf 1 above and
// leaf 4 below. One clip node: solid below the floor.
class QueryWorld : public ::testing::Test {
protected:
    void SetUp() override {
        int px = w.AddPlane(1, 0, 0, 0);
        int py = w.AddPlane(0, 1, 0, 0);
        int pz = w.AddPlane(0, 0, 1, 0);
        for (int i = 0; i < 5; ++i) w.AddLeaf(-1);
        w.AddNode(px, 1, 2);
        w.AddNode(py, WorldBuilder::Leaf(2), WorldBuilder::Leaf(0));
        w.AddNode(pz, WorldBuilder::Leaf(1), WorldBuilder::Leaf(4));
        int clip = w.AddClipNode(pz, -1, CONTENTS_SOLID);
        int plain = w.AddTexInfo({1, 0, 0, 3.5f}, {0, 1, 0, 0});
        int special = w.AddTexInfo({1, 0, 0, 0}, {0, 1, 0, 0}, 0, 1);
        // Wound so that the interior is inside every edge for side 0.
        square = w.AddFace(pz, 0, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, plain);
        specialFace = w.AddFace(pz, 0, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, special);
        wide = w.AddFace(pz, 0, {{0, -20, 0}, {0, 10, 0}, {36.7f, 10, 0}, {36.7f, -20, 0}}, plain);
        w.SetHeads(0, clip);
        w.Install();
    }

    std::vector<int> Touched() const { return std::vector<int>(gTouchedLeafs, gTouchedLeafs + gTouchedLeafCount); }

    WorldBuilder w;
    int square = 0, specialFace = 0, wide = 0;
};

TEST_F(QueryWorld, PointInLeafTakesTheFrontOnAPlane) {
    struct Case {
        float p[3];
        int leaf;
    } cases[] = {
            {{1, 1, 0}, 2},   {{0, 0, 5}, 2},  // on x = 0 and on y = 0: front both times
            {{-1, 0, 5}, 1},  {{-1, 0, 0}, 1}, // on the floor: above it
            {{-1, 0, -1}, 4}, {{1, -1, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BspWorld::PointInLeaf(c.p, 0, -1), c.leaf) << c.p[0] << c.p[1] << c.p[2];
    float p[3] = {1, 1, 1};
    EXPECT_EQ(BspWorld::PointInLeaf(p, 0, WorldBuilder::Leaf(3)), 3); // no node looked at
    EXPECT_EQ(BspWorld::PointInLeaf(p, 0, 2), 1);                     // from a given node
}

TEST_F(QueryWorld, HullContentsAndSolidPoints) {
    float above[3] = {3, 3, 1}, on[3] = {3, 3, 0}, below[3] = {3, 3, -0.5f};
    EXPECT_EQ(BspWorld::HullPointContents(above, 0, 0, -1), -1);
    EXPECT_EQ(BspWorld::HullPointContents(on, 0, 0, -1), -1);
    EXPECT_EQ(BspWorld::HullPointContents(below, 0, 0, -1), CONTENTS_SOLID);
    EXPECT_EQ(BspWorld::IsPointSolid(on), 0);
    EXPECT_EQ(BspWorld::IsPointSolid(below), 1);
}

TEST_F(QueryWorld, SphereLeafsInDescentOrder) {
    struct Case {
        float p[3];
        float r;
        std::vector<int> leafs;
    } cases[] = {
            // Reaches across x = 0 and the floor: the back descent first, then
            // the most recently pushed node.
            {{-1, 0, 0.5f}, 1, {1, 4, 2}},
            // Exactly r in front of x = 0 descends into both children.
            {{1, 5, 0}, 1, {2, 1, 4}},
            // Any amount more keeps to the front child.
            {{1.5f, 5, 0}, 1, {2}},
            // Only the outside leaf: nothing listed.
            {{5, -5, 0}, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BspWorld::FindSphereLeafs(c.p, c.r), int(c.leafs.size()));
        EXPECT_EQ(Touched(), c.leafs) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
}

TEST_F(QueryWorld, BodyReachesBelowTheFloorWithItsFeet) {
    float p[3] = {-5, 0, 2};
    EXPECT_EQ(BspWorld::FindSphereLeafs(p, 1), 1);
    EXPECT_EQ(Touched(), std::vector<int>({1}));
    EXPECT_EQ(BspWorld::FindBodyLeafs(p, 1, 3), 2);
    EXPECT_EQ(Touched(), std::vector<int>({1, 4}));
    EXPECT_EQ(BspWorld::FindBodyLeafs(p, 1, 1.5f), 1);
}

TEST(WorldQueriesLimits, LeafAndNodeListsStopAtTheirCapacity) {
    // 150 parallel planes x = i, each with its own leaf behind: a big
    // sphere touches them all.
    WorldBuilder w;
    const int n = 150;
    w.AddLeaf(-1);
    for (int i = 0; i < n; ++i) {
        int plane = w.AddPlane(1, 0, 0, float(i));
        int leaf = w.AddLeaf(-1);
        w.AddNode(plane, i + 1 < n ? i + 1 : WorldBuilder::Leaf(0), WorldBuilder::Leaf(leaf));
    }
    w.SetHeads(0, -1);
    w.Install();
    float p[3] = {75, 0, 0};
    EXPECT_EQ(BspWorld::FindSphereLeafs(p, 1000), MAX_TOUCHED_LEAFS);
    EXPECT_LE(gNodeStackDepth, MAX_NODE_STACK);
    EXPECT_EQ(BspWorld::FindBodyLeafs(p, 1000, 10), MAX_TOUCHED_LEAFS);
}

TEST_F(QueryWorld, PointInFaceMargins) {
    struct Case {
        float x;
        float margin;
        int inside;
        float marginAfter;
    } cases[] = {
            {5, 0, 1, 0},        // inside: largest outside distance 0
            {-0.5f, 1, 1, 0.5f}, // outside by less than the margin
            {-1, 1, 1, 1},       // exactly at the margin
            {-1.5f, 1, 0, 1},    // beyond it: margin left unchanged
            {10.25f, 0.5f, 1, 0.25f},
    };
    for (const Case& c : cases) {
        float p[3] = {c.x, 5, 0};
        float m = c.margin;
        EXPECT_EQ(BspWorld::PointInFace(square, p, &m, 0), c.inside) << c.x;
        EXPECT_FLOAT_EQ(m, c.marginAfter) << c.x;
    }
    float centre[3] = {5, 5, 0};
    float m = 0;
    EXPECT_EQ(BspWorld::PointInFace(specialFace, centre, &m, 0), 0);
    EXPECT_EQ(BspWorld::PointInFace(specialFace, centre, &m, 1), 1);
}

TEST_F(QueryWorld, RayHitsFaceOnEitherSideOfTheOrigin) {
    float above[3] = {5, 5, 10};
    float up[3] = {0, 0, 1}, down[3] = {0, 0, -2}, level[3] = {1, 0, 0};
    float distance = 0;
    ASSERT_EQ(BspWorld::RayHitsFace(square, above, up, &distance, 0), 1);
    EXPECT_FLOAT_EQ(distance, -10); // behind the origin
    ASSERT_EQ(BspWorld::RayHitsFace(square, above, down, &distance, 0), 1);
    EXPECT_FLOAT_EQ(distance, 10);
    EXPECT_EQ(BspWorld::RayHitsFace(square, above, level, &distance, 0), 0);
    float aside[3] = {50, 5, 10};
    EXPECT_EQ(BspWorld::RayHitsFace(square, aside, down, &distance, 0), 0);
    EXPECT_EQ(BspWorld::RayHitsFace(specialFace, above, down, &distance, 0), 0);
    EXPECT_EQ(BspWorld::RayHitsFace(specialFace, above, down, &distance, 1), 1);
}

TEST_F(QueryWorld, FaceExtents) {
    BspWorld::ComputeAllFaceExtents();
    const FaceExtents& e = gFaceExtents[wide];
    // s runs from 3.5 to 40.2, t from -20 to 10.
    EXPECT_EQ(e.textureMins[0], 0);
    EXPECT_EQ(e.extents[0], 48);
    EXPECT_EQ(e.textureMins[1], -32);
    EXPECT_EQ(e.extents[1], 48);
    EXPECT_FLOAT_EQ(e.centre[0], 36.7f / 2);
    EXPECT_FLOAT_EQ(e.centre[1], -5);
    EXPECT_FLOAT_EQ(e.axisScale, 1);
    EXPECT_EQ(gFaceExtents[square].extents[0], 16); // 3.5 .. 13.5
}

TEST(PlaneTests, BoxesAgainstPlanesAndFrustum) {
    const int16_t box[6] = {-10, -10, -10, 10, 10, 10};
    const float ahead[4] = {1, 0, 0, 5}, beyond[4] = {1, 0, 0, 11}, behind[4] = {-1, 0, 0, 10};
    EXPECT_EQ(BoxReachesFrontOfPlane(ahead, box), 1);
    EXPECT_EQ(BoxReachesFrontOfPlane(beyond, box), 0);
    EXPECT_EQ(BoxReachesFrontOfPlane(behind, box), 1); // the minimum corner is exactly on it
    const float nan[4] = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
    const float p[3] = {0, 0, 0};
    EXPECT_EQ(PointInFrontOfPlane(nan, p), 0);

    struct Plane20 {
        float v[4];
        int32_t unused;
    } planes[4] = {{{1, 0, 0, -20}, 0}, {{-1, 0, 0, -20}, 0}, {{0, 1, 0, -20}, 0}, {{0, -1, 0, -20}, 0}};
    static_assert(sizeof(Plane20) == 20);
    EXPECT_EQ(BoxInFrustum(planes, box), 1);
    planes[3].v[3] = 11;
    EXPECT_EQ(BoxInFrustum(planes, box), 0);
}

} // namespace
