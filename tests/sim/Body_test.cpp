// The base body and the camera: the angle convention, the accessors, the
// camera's flight with and without collision, and what never pushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/SimFixture.h"

namespace {

TEST(AngleConvention, Table) {
    struct Row {
        const char* what;
        Angles angles;
        Vector3 local;
        Vector3 world;
    };
    const Row rows[] = {
            {"yaw 0 looks along +y", {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
            {"a quarter turn of yaw looks along +x", {0, 0, 16384}, {0, 1, 0}, {1, 0, 0}},
            {"its right axis then points along -y", {0, 0, 16384}, {1, 0, 0}, {0, -1, 0}},
            {"pitch 16384 looks straight down", {16384, 0, 0}, {0, 1, 0}, {0, 0, -1}},
            {"pitch 49152 looks straight up", {49152, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {"a quarter roll tips the right axis up", {0, 16384, 0}, {1, 0, 0}, {0, 0, 1}},
            {"half a turn of yaw looks along -y", {0, 0, 32768}, {0, 1, 0}, {0, -1, 0}},
    };
    // A fresh CameraBody sits at the origin, so after MoveLocal its position is the rotated vector
    // itself.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CameraBody body;
        body.SetAngles(r.angles);
        body.MoveLocal(&r.local);
        EXPECT_NEAR(body.position.x, r.world.x, 1e-4);
        EXPECT_NEAR(body.position.y, r.world.y, 1e-4);
        EXPECT_NEAR(body.position.z, r.world.z, 1e-4);
    }
}

TEST(AngleConvention, ViewAnglesAndAdditionsWrapModulo65536) {
    struct Row {
        Angles angles, look, view;
    };
    // The view angle is angles plus look, wrapped mod 65536. Row 1: 65000 + 1000 = 66000, less
    // 65536 is 464. Row 2: every sum is 65536, which wraps to 0.
    const Row rows[] = {
            {{0, 0, 65000}, {0, 0, 1000}, {0, 0, 464}},
            {{65535, 1, 2}, {1, 65535, 65534}, {0, 0, 0}},
            {{100, 200, 300}, {0, 0, 0}, {100, 200, 300}},
    };
    for (const Row& r : rows) {
        CameraBody body;
        body.SetAngles(r.angles);
        body.SetLook(r.look);
        Angles v;
        body.GetViewAngles(&v);
        EXPECT_EQ(v.pitch, r.view.pitch);
        EXPECT_EQ(v.roll, r.view.roll);
        EXPECT_EQ(v.yaw, r.view.yaw);
    }
    CameraBody body;
    body.SetAngles(1, 1, 1);
    // 1 + 65535 = 65536, which wraps to 0 on each axis.
    body.AddAngles(65535, 65535, 65535);
    Angles a;
    body.GetAngles(&a);
    EXPECT_EQ(a.pitch, 0);
    EXPECT_EQ(a.yaw, 0);
    // Zero angles map local +y to world +y, so the fresh body ends at y = 1.
    body.MoveLocal(0, 1, 0); // the matrix follows the wrapped angles
    EXPECT_NEAR(body.position.y, 1.0f, 1e-6);
}

TEST(PhysicsBodyBase, ConstructionResetAndAccessors) {
    CameraBody body;
    EXPECT_EQ(body.tickCounter, 1000000);
    EXPECT_EQ(body.IsReady(), 0);
    // The matrix exists before the first SetAngles.
    body.MoveLocal(0, 2, 0);
    EXPECT_FLOAT_EQ(body.position.y, 2.0f);
    EXPECT_EQ(body.HandleEvent(nullptr), 0);

    body.SetLook(5, 6, 7);
    const Angles a{1, 2, 3};
    body.SetViewAngles(&a);
    uint16_t l0, l1, l2;
    body.GetLook(&l0, &l1, &l2);
    // The three look values are unsigned, so a zero sum means SetViewAngles left every look
    // component at 0.
    EXPECT_EQ(l0 + l1 + l2, 0);

    RecordingSound sound;
    body.SetSoundEnvironment(&sound);
    body.SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    EXPECT_EQ(body.IsReady(), 1);
    body.SetControlParams(nullptr);
    EXPECT_EQ(body.IsReady(), 0);
}

using CharacterBase = SimFixture; // the blocks at their defaults, restored after

TEST_F(CharacterBase, EyeAndLookLimits) {
    CharacterBody body;
    body.SetParams(&gEnvironmentParams, &gObjectParams, &gControlParams, &gSimulationParams);
    // The head sits 12 above the body centre. The eye is set at z = 30, so the body centre lands
    // at 30 − 12 = 18, while the eye reads back unchanged.
    gObjectParams.O_SECOND_BALL_DISP = 12;
    body.headBob = 3;
    body.eyeDisplacement = Vector3{0.5f, 0, 0};
    const Vector3 eye{10, 20, 30};
    body.SetEyePosition(&eye);
    Vector3 back;
    body.GetEyePosition(&back);
    EXPECT_FLOAT_EQ(back.x, 10);
    EXPECT_FLOAT_EQ(back.z, 30);
    EXPECT_FLOAT_EQ(body.position.z, 18);

    // Look pitch: positive up to O_LOOK_UP_MAX, negative down to -O_LOOK_DOWN_MAX; roll ignored.
    body.AddLook(20000, 500, 0);
    Angles look;
    body.GetLook(&look);
    // AddLook(20000, 500, 0) clamps pitch to 15000 and drops the roll of 500.
    EXPECT_EQ(int16_t(look.pitch), 15000);
    EXPECT_EQ(look.roll, 0);
    body.SetLook(0, 0, 0);
    // Pitch −12000 clamps to −10000 and yaw −16000 to −15000, so yaw has a limit too.
    body.AddLook(Angles{uint16_t(-12000), 0, uint16_t(-16000)});
    body.GetLook(&look);
    EXPECT_EQ(int16_t(look.pitch), -10000);
    EXPECT_EQ(int16_t(look.yaw), -15000);
}

class CameraTest : public SimFixture {
protected:
    // Every camera test runs on the compiled shared level. The camera is wired to the fixture's
    // sound recorder and parameter blocks.
    void SetUp() override {
        SimFixture::SetUp();
        ASSERT_EQ(CompileAndLoad(kSimTestLevel), 1) << ReportText();
        Wire(camera);
    }
    // Sets only the yaw. Pitch and roll are zeroed, so flight stays level unless the record moves
    // along z.
    void Fly(float x, float y, float z, uint16_t yaw, const ControlRecord& turn, int ticks) {
        camera.SetOrigin(x, y, z);
        camera.SetAngles(0, 0, yaw);
        RunTurns(camera, turn, ticks, ticks);
    }
    static ControlRecord Forward() {
        ControlRecord r;
        r.moveY = 2.5f;
        return r;
    }
    CameraBody camera;
};

TEST_F(CameraTest, FliesItsMoveExactlyAndLeavesJumpAndRecenter) {
    ControlRecord r = Forward();
    r.jump = 1;
    r.recenter = 1;
    camera.SetLook(100, 0, 0);
    // 100 ticks at 2.5 per tick move y from 100 to 350. Z is unchanged because the camera has no
    // gravity.
    Fly(256, 100, 128, 0, r, 100);
    EXPECT_NEAR(camera.position.y, 350.0f, 1e-3);
    EXPECT_FLOAT_EQ(camera.position.z, 128.0f);
    ControlRecord left = r;
    camera.Tick(&left);
    // The camera's Tick leaves the jump and recenter requests set, leaves look.pitch at 100, and
    // sends no sound calls.
    EXPECT_EQ(left.jump, 1u);
    EXPECT_EQ(left.recenter, 1u);
    EXPECT_EQ(camera.look.pitch, 100);
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(CameraTest, PassesWallsWithCollisionOffAndSlidesWithItOn) {
    gSimulationParams.S_CALC_COLLISION = 0;
    // Yaw 32768 faces −y. With collision off, y runs 100 − 250 = −150, straight through the south
    // wall at y = 0.
    Fly(256, 100, 128, 32768, Forward(), 100);
    EXPECT_NEAR(camera.position.y, -150.0f, 1e-3);

    gSimulationParams.S_CALC_COLLISION = 1;
    Fly(256, 100, 128, 32768, Forward(), 100);
    // With collision on, the camera stops 16.1 from the wall plane. With the move straight into
    // the wall, x stays at 256.
    EXPECT_NEAR(camera.position.y, 16.1f, 1e-3);
    EXPECT_FLOAT_EQ(camera.position.x, 256.0f);

    Fly(100, 60, 128, 24576, Forward(), 100); // toward +x and -y
    EXPECT_NEAR(camera.position.y, 16.1f, 1e-3);
    // At three eighths of a turn, each tick's move has 2.5 · sin 45° ≈ 1.77 along +x. That
    // component survives the slide, so x passes 100 + 170.
    EXPECT_GT(camera.position.x, 100 + 100 * 1.7f);
}

TEST_F(CameraTest, FacesMetFromBehindAndFlaggedFacesDoNotPush) {
    // From the solid south of the hall through its south wall.
    Fly(256, -30, 128, 0, Forward(), 30);
    // From y = −30, 30 ticks of 2.5 reach y = 45. The wall met from its back side does not stop
    // the camera.
    EXPECT_NEAR(camera.position.y, 45.0f, 1e-3);
    // Down through the water surface, close enough to the pit wall that
    // the body pass runs.
    ControlRecord down;
    down.moveZ = -2.5f;
    Fly(-370, 256, -10, 0, down, 20);
    // 20 ticks of −2.5 take z from −10 to −60, and x stays at −370. Neither the water surface nor
    // the nearby pit wall pushes the camera.
    EXPECT_NEAR(camera.position.z, -60.0f, 1e-3);
    EXPECT_FLOAT_EQ(camera.position.x, -370.0f);
}

TEST_F(CameraTest, CollideAndSlideStoresTheOriginAndStampsItsCache) {
    Vector3 to{300, 300, 128};
    const Vector3 from{290, 300, 128};
    // An unobstructed move of 10 along x returns 0 and stores the target as the new position.
    EXPECT_EQ(camera.CollideAndSlide(&to, &from), 0);
    EXPECT_FLOAT_EQ(camera.position.x, 300.0f);

    Fly(256, 100, 128, 32768, Forward(), 100); // into the south wall
    auto used = [&] {
        int n = 0;
        for (const PlaneCacheEntry& e : camera.planeCache) n += e.stamp != 0;
        return n;
    };
    // Hitting the south wall fills exactly one plane cache slot.
    ASSERT_EQ(used(), 1);
    // Stamps come from the body's own counter: the first store is 1.
    EXPECT_EQ(camera.planeCache[0].stamp, 1);
    const BspPlane& wall = gWorldPlanes[camera.planeCache[0].plane];
    EXPECT_FLOAT_EQ(wall.normal[1], 1.0f);
    // The cached plane is the wall at y = 0 with normal +y. The face's planeIndex matches it, so
    // each entry holds a face together with that face's plane.
    EXPECT_FLOAT_EQ(wall.distance, 0.0f);
    EXPECT_EQ(gWorldFaces[camera.planeCache[0].face].planeIndex, camera.planeCache[0].plane);

    // Into the ceiling: every store takes the next stamp.
    ControlRecord up;
    up.moveZ = 2.5f;
    Fly(100, 100, 128, 0, up, 100);
    // The ceiling is at z = 256, and the camera stops 16.1 below it. The ceiling's entry takes
    // stamp 2, after the wall's 1.
    EXPECT_NEAR(camera.position.z, 256 - 16.1f, 1e-3);
    std::vector<int32_t> stamps;
    for (const PlaneCacheEntry& e : camera.planeCache)
        if (e.stamp != 0) stamps.push_back(e.stamp);
    std::sort(stamps.begin(), stamps.end());
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0], 1);
    EXPECT_EQ(stamps[1], 2);
    // No head pass without a head offset.
    for (const PlaneCacheEntry& e : camera.headPlaneCache) EXPECT_EQ(e.stamp, 0);
}

TEST_F(CameraTest, AHeadPushedStraightDownLeavesTheBodyWhereItIs) {
    gObjectParams.O_SECOND_BALL_DISP = 32;
    ControlRecord up;
    up.moveZ = 2.5f;
    // Starting at z = 180, 60 ticks of 2.5 would reach 330, but the body stops at 239.9. Meanwhile
    // the head, offset 32 above, leaves at least one entry in the head cache.
    Fly(256, 256, 180, 0, up, 60);
    // The head met the ceiling 32 units earlier, but only the body pass stops the body.
    EXPECT_NEAR(camera.position.z, 256 - 16.1f, 1e-3);
    int headEntries = 0;
    for (const PlaneCacheEntry& e : camera.headPlaneCache) headEntries += e.stamp != 0;
    EXPECT_GE(headEntries, 1);
}

} // namespace
