#include <gtest/gtest.h>

#include <cstring>

#include "RecordingRenderer.h"
#include "render/View.h"
#include "render/VisibleFaceWalk.h"
#include "world/BspWorld.h"
#include "world/LoadFixture.h"
#include "world/WorldArrays.h"
#include "world/WorldBuilder.h"
#include "writers/BspWriter.h"

namespace {

using Faces = std::vector<int>;

// Two rooms either side of the wall x = 0, closed by walls at x = 64 and
// x = -64. Node 0 holds the wall's two faces (0 looking +x into room A,
// 1 looking -x into room B), node 1 the far wall of room A (face 2), node 2
// the far wall of room B (face 3). Leaf 0 is the solid outside, leaf 1
// room A, leaf 2 room B; each room's row sees both rooms.
WorldBuilder TwoRooms() {
    WorldBuilder w;
    int wall = w.AddPlane(1, 0, 0, 0);
    int east = w.AddPlane(1, 0, 0, 64);
    int west = w.AddPlane(1, 0, 0, -64);
    w.AddLeaf(CONTENTS_SOLID);
    int roomA = w.AddLeaf(-1, 0, 0);
    int roomB = w.AddLeaf(-1, 1, 1);
    int tex = w.AddTexInfo({0, 1, 0, 0}, {0, 0, 1, 0});
    auto square = [](float x) {
        return std::vector<std::array<float, 3>>{{x, -32, -32}, {x, 32, -32}, {x, 32, 32}, {x, -32, 32}};
    };
    w.AddFace(wall, 0, square(0), tex);
    w.AddFace(wall, 1, square(0), tex);
    w.AddFace(east, 1, square(64), tex);
    w.AddFace(west, 0, square(-64), tex);
    w.faceIds = {0, 2, 1, 3};
    w.leafs[roomA].firstFaceId = 0;
    w.leafs[roomA].faceIdCount = 2;
    w.leafs[roomB].firstFaceId = 2;
    w.leafs[roomB].faceIdCount = 2;
    int node1 = 1, node2 = 2;
    w.AddNode(wall, node1, node2);
    w.AddNode(east, WorldBuilder::Leaf(0), WorldBuilder::Leaf(roomA));
    w.AddNode(west, WorldBuilder::Leaf(roomB), WorldBuilder::Leaf(0));
    auto box = [](auto& record, int16_t x0, int16_t x1) {
        int16_t mins[3] = {x0, -64, -64}, maxs[3] = {x1, 64, 64};
        std::memcpy(record.mins, mins, sizeof mins);
        std::memcpy(record.maxs, maxs, sizeof maxs);
    };
    box(w.nodes[0], -64, 64);
    box(w.nodes[1], 0, 64);
    box(w.nodes[2], -64, 0);
    box(w.leafs[roomA], 0, 64);
    box(w.leafs[roomB], -64, 0);
    w.nodes[0].firstFace = 0;
    w.nodes[0].faceCount = 2;
    w.nodes[1].firstFace = 2;
    w.nodes[1].faceCount = 1;
    w.nodes[2].firstFace = 3;
    w.nodes[2].faceCount = 1;
    w.AddClipNode(wall, -1, -1);
    w.SetHeads(0, 0);
    w.entities = "{ \"classname\" \"worldspawn\" }";
    // Rows for 3 leaves: bit 0 stands for leaf 1, bit 1 for leaf 2.
    w.visibility[0] = w.visibility[1] = std::string("\x03\x03", 2);
    return w;
}

// Planes that every box passes (normal 0, distance -1).
void OpenFrustum(View& view) {
    for (FrustumPlane& p : view.frustum) {
        p = FrustumPlane{};
        p.distance = -1;
    }
}

class Walk : public LoadFixture {
protected:
    void SetUp() override {
        LoadFixture::SetUp();
        dir.Write("kel/kel.kel", BuildKelFile(SmallKel()));
        gVisibilitySet = 0;
        view.renderer = &renderer;
        OpenFrustum(view);
    }
    void TearDown() override {
        gVisibilitySet = 0;
        LoadFixture::TearDown();
    }
    bool Load(const WorldBuilder& w) {
        EXPECT_TRUE(WriteBspFile(dir / "level.bsp", w.Lumps(), 29));
        BspLoadInputs inputs;
        inputs.textureDirs = {dir.path() + "/kel/"};
        return BspWorld::Load((dir / "level.bsp").c_str(), inputs) == 1;
    }
    Faces Render(float x) {
        renderer.Clear();
        view.position.Set(x, 0, 0);
        WalkVisibleFaces(&view);
        return renderer.faces;
    }
    bool NoMarksLeft() const {
        for (uint8_t b : view.markedFaces)
            if (b) return false;
        return true;
    }

    RecordingRenderer renderer;
    View view;
};

TEST_F(Walk, CallOrderAndKeysBackToFrontInTwoRooms) {
    ASSERT_TRUE(Load(TwoRooms()));
    Render(32);
    std::vector<std::string> expected = {
            "SetTranslucency 1",
            "SetCamera",
            "SetSkyEnabled 0",
            "BeginWorld 0",
            // Room B's far wall, the dividing wall's side facing room A, room A's far wall.
            "AddFace 3 6 3",
            "AddFace 0 7 3",
            "AddFace 2 8 3",
            "DrawFaces",
            "EndWorld",
    };
    EXPECT_EQ(renderer.calls, expected);
    EXPECT_EQ(gDrawnFaceCount, 9);
    EXPECT_EQ(gRenderCamera, &view);
    // Face 1 was marked (room B is visible) and looks away: dropped, unmarked.
    EXPECT_TRUE(NoMarksLeft());

    // From room B the order turns round; visibility set 1 turns translucency off.
    gVisibilitySet = 1;
    gVisibilityChanged = 1;
    EXPECT_EQ(Render(-32), (Faces{2, 1, 3}));
    EXPECT_EQ(renderer.calls.front(), "SetTranslucency 0");
    EXPECT_TRUE(NoMarksLeft());
}

// A renderer that draws see-through faces apart gets every visible face
// twice, each round with its own mask and keys from 6, the sky turned on
// between them; nothing is left marked.
TEST_F(Walk, ARendererDrawingSeeThroughFacesApartGetsTwoRounds) {
    struct ApartRenderer : RecordingRenderer {
        ApartRenderer() { seeThroughApart_ = true; }
    } apart;
    ASSERT_TRUE(Load(TwoRooms()));
    view.renderer = &apart;
    WalkVisibleFaces(&view);
    view.renderer = &renderer;
    const std::vector<std::string> expected = {
            "SetTranslucency 1", "SetCamera",     "SetSkyEnabled 0", "BeginWorld 0",    "AddFace 3 6 1",
            "AddFace 0 7 1",     "AddFace 2 8 1", "DrawFaces",       "SetSkyEnabled 1", "BeginWorld 0",
            "AddFace 3 6 2",     "AddFace 0 7 2", "AddFace 2 8 2",   "DrawFaces",       "EndWorld",
    };
    EXPECT_EQ(apart.calls, expected);
    EXPECT_EQ(gDrawnFaceCount, 9);
    EXPECT_TRUE(NoMarksLeft());
}

TEST_F(Walk, CameraOnAPlaneCountsAsInFront) {
    ASSERT_TRUE(Load(TwoRooms()));
    // On the dividing wall: side 0 faces go out, child 1's side is walked first.
    EXPECT_EQ(Render(0), (Faces{3, 0, 2}));
}

TEST_F(Walk, CulledSubtreeIsNeitherMarkedNorWalked) {
    ASSERT_TRUE(Load(TwoRooms()));
    view.frustum[2].normal[0] = 1; // x >= 1: room B's node box lies behind it
    view.frustum[2].distance = 1;
    EXPECT_EQ(Render(32), (Faces{0, 2}));
    EXPECT_FALSE(TestBit(view.visibleNodes, 2));
    EXPECT_TRUE(TestBit(view.visibleNodes, 0));
    EXPECT_TRUE(TestBit(view.savedVisibleNodes, 2)); // the pre-frustum set keeps it
    EXPECT_TRUE(NoMarksLeft());
}

TEST_F(Walk, VisibleSetReusedInOneLeafRecomputedOnLeafChangeOrSetSwitch) {
    ASSERT_TRUE(Load(TwoRooms()));
    EXPECT_EQ(gVisibilityChanged, 1); // every load
    EXPECT_EQ(Render(32), (Faces{3, 0, 2}));
    EXPECT_EQ(gVisibilityChanged, 0);
    EXPECT_EQ(view.lastLeaf, 1);

    // Room A now sees only itself; the row is not read again while the camera
    // stays in room A.
    gWorldPvsData[0] = 0x01;
    EXPECT_EQ(Render(40), (Faces{3, 0, 2}));

    // A set switch (or a level load) decompresses again.
    gVisibilityChanged = 1;
    EXPECT_EQ(Render(40), (Faces{0, 2}));

    // So does a change of leaf: room B, then back into room A.
    gWorldPvsData[0] = 0x03;
    EXPECT_EQ(Render(-32), (Faces{2, 1, 3}));
    EXPECT_EQ(view.lastLeaf, 2);
    EXPECT_EQ(Render(32), (Faces{3, 0, 2}));
}

TEST_F(Walk, NoVisibilityDataOrNoRowMeansEverythingVisible) {
    WorldBuilder w = TwoRooms();
    w.visibility[0] = std::string("\x01\x02", 2); // each room sees only itself
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(Render(32), (Faces{0, 2}));

    gWorldPvsDataSize = 0;
    gVisibilityChanged = 1;
    EXPECT_EQ(Render(32), (Faces{3, 0, 2}));
    EXPECT_EQ(HasVisibilityData(1), 0);

    // Visibility data, but room A has no row (offset -1) or one past the data.
    gWorldPvsDataSize = 2;
    for (int32_t offset : {-1, 2, 1 << 30}) {
        gWorldLeafs[1].visOffsets[0] = offset;
        gVisibilityChanged = 1;
        EXPECT_EQ(Render(32), (Faces{3, 0, 2})) << offset;
        EXPECT_EQ(HasVisibilityData(1), 0) << offset;
    }
    // The frustum still culls.
    view.frustum[0].normal[0] = 1;
    view.frustum[0].distance = 1;
    EXPECT_EQ(Render(32), (Faces{0, 2}));
}

TEST(WalkVisibility, RowsRunsAndATruncatedRow) {
    WorldBuilder w = WorldBuilder::MinimalLevel();
    w.leafs.resize(20);
    w.Install();
    RecordingRenderer renderer;
    View view;
    gWalkView = &view;
    gVisibilitySet = 0;
    auto visible = [&](const std::string& row) {
        std::memcpy(gWorldPvsData, row.data(), row.size());
        gWorldPvsDataSize = int32_t(row.size());
        gWorldLeafs[5].visOffsets[0] = 0;
        std::memset(view.visibleLeafs, 0, sizeof view.visibleLeafs);
        DecompressLeafVisibility(5);
        std::string bits;
        for (int i = 0; i < 20; ++i) bits += TestBit(view.visibleLeafs, i) ? '1' : '.';
        return bits;
    };
    // Byte 1 covers leaves 1 to 8; a zero byte skips 8 leaves per count.
    EXPECT_EQ(visible(std::string("\x81\x00\x01\x05", 4)), ".1......1........1.1");
    // Cut short after the first byte: leaves 9 onward are all visible.
    EXPECT_EQ(visible(std::string("\x01", 1)), ".1.......11111111111");
    // A run byte without its count at the end: the same from there on.
    EXPECT_EQ(visible(std::string("\x02\x00", 2)), "..1......11111111111");
    // Bits for leaves at or past the leaf count are never marked.
    EXPECT_EQ(visible(std::string("\xff\xff\xff\xff", 4)), ".1111111111111111111");
    EXPECT_FALSE(TestBit(view.visibleLeafs, 20));
}

TEST(WalkDepth, ChainOfThousandsOfNodes) {
    // Node i splits at x = i: its front child is node i + 1, its back leaf 1;
    // the last node's front is leaf 2, where the camera stands. Node i holds
    // face i, facing the camera.
    constexpr int kNodes = 20000;
    WorldBuilder w;
    w.AddLeaf(CONTENTS_SOLID);
    w.AddLeaf(-1);
    w.AddLeaf(-1);
    int tex = w.AddTexInfo({1, 0, 0, 0}, {0, 1, 0, 0});
    for (int i = 0; i < kNodes; ++i) {
        int plane = w.AddPlane(1, 0, 0, float(i));
        w.AddNode(plane, i + 1 < kNodes ? i + 1 : WorldBuilder::Leaf(2), WorldBuilder::Leaf(1));
        w.nodes[i].firstFace = uint16_t(i);
        w.nodes[i].faceCount = 1;
        w.faces.push_back({uint16_t(plane), 0, 0, 0, uint16_t(tex), {0, 255, 255, 255}, -1});
        int16_t mins[3] = {-32000, -32000, -32000}, maxs[3] = {32000, 32000, 32000};
        std::memcpy(w.nodes[i].mins, mins, sizeof mins);
        std::memcpy(w.nodes[i].maxs, maxs, sizeof maxs);
    }
    for (int i = 0; i < kNodes; ++i) w.faceIds.push_back(uint16_t(i));
    w.leafs[2].faceIdCount = uint16_t(kNodes); // all faces seen from the camera leaf
    int16_t mins[3] = {-32000, -32000, -32000}, maxs[3] = {32000, 32000, 32000};
    std::memcpy(w.leafs[2].mins, mins, sizeof mins);
    std::memcpy(w.leafs[2].maxs, maxs, sizeof maxs);
    w.SetHeads(0, 0);
    w.Install();
    gWorldPvsDataSize = 0;
    gVisibilityChanged = 1;

    RecordingRenderer renderer;
    View view;
    view.renderer = &renderer;
    OpenFrustum(view);
    view.position.Set(float(kNodes) + 10.0f, 0, 0);
    WalkVisibleFaces(&view);
    ASSERT_EQ(renderer.faces.size(), size_t(kNodes));
    EXPECT_EQ(renderer.faces.front(), 0); // the farthest first
    EXPECT_EQ(renderer.faces.back(), kNodes - 1);
    EXPECT_EQ(gDrawnFaceCount, 6 + kNodes);
}

} // namespace
