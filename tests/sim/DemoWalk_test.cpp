// A scripted walk on the demo level the build writes: from the player
// start through the corridor into the pool, out of it, back across the
// hall and up the stairs, turning at the key rates like a player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/SimFixture.h"
#include "support/DemoData.h"
#include "support/Needs.h"
#include "world/EntityDef.h"

namespace {

class DemoWalk : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
        BspLoadInputs inputs{kDefaultBspKey, {BuildFile("data/")}};
        ASSERT_EQ(BspWorld::Load(DemoLevelPath().c_str(), inputs), 1) << ReportText();
        Wire(body);
    }

    // Turns toward the point at the key turn rate and walks, for at most
    // limit ticks or until within reach of it horizontally.
    int WalkTo(float x, float y, int limit, float swimUp = 0.0f) {
        for (int i = 0; i < limit; ++i) {
            const float dx = x - body.position.x, dy = y - body.position.y;
            if (dx * dx + dy * dy < 12.0f * 12.0f) return i;
            const double want = std::atan2(dx, dy) * 32768.0 / 3.141592;
            const int16_t delta = int16_t(int32_t(want) - body.angles.yaw);
            ControlRecord r;
            r.dYaw = std::abs(delta) < 75 ? delta : delta < 0 ? -75 : 75;
            r.moveY = std::abs(delta) < 4000 ? gControlParams.C_VEL_FB : 0.0f;
            r.moveZ = swimUp;
            Step(r);
        }
        return limit;
    }
    void Step(ControlRecord& r) {
        body.Tick(&r);
        ++ticks;
        Vector3 eye;
        body.GetEyePosition(&eye);
        Angles view;
        body.GetViewAngles(&view);
        ASSERT_TRUE(IsFiniteVector(body.position) && IsFiniteVector(eye) && IsFiniteVector(body.velocity))
                << "tick " << ticks;
        ASSERT_NE(LeafAt(eye), 0) << "eye in the outside leaf at tick " << ticks << ": " << eye.x << " " << eye.y << " "
                                  << eye.z;
        lowest = std::min(lowest, body.position.z);
        highest = std::max(highest, body.position.z);
        wasInLiquid = wasInLiquid || body.lastInLiquid;
    }
    static bool IsFiniteVector(const Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    CharacterBody body;
    int ticks = 0;
    float lowest = 1e9f, highest = -1e9f;
    bool wasInLiquid = false;
};

// Both corridors hold a see-through screen (a grate, a glass pane) that
// stands out from the south wall, with the passage beside it: the walk
// runs into each screen, is held back by it, slides off its edge and walks
// on through the passage.
TEST_F(DemoWalk, FromTheStartIntoThePoolAndUpTheStairs) {
    float origin[3];
    uint16_t angles[3];
    ASSERT_EQ(GetPlayerStart(origin, angles), 1);
    body.SetOrigin(origin[0], origin[1], origin[2]);
    body.SetAngles(Angles::FromArray(angles));
    body.SetLook(0, 0, 0);

    WalkTo(-40, 226, 400);
    WalkTo(-300, 226, 400);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(body.position.x, -128 + 16.1f, 0.01) << "the grate stops the walk";
    EXPECT_LT(WalkTo(-300, 272, 800), 800) << "slides off the grate's edge and walks past it";
    ASSERT_FALSE(HasFatalFailure());

    WalkTo(-512, 256, 600); // over the pit: down into the water
    for (int i = 0; i < 300 && !HasFatalFailure(); ++i) {
        ControlRecord dive;
        dive.moveZ = -gControlParams.C_VEL_UD;
        Step(dive);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sound.Count("StartRandom 4 1500 2000"), 1) << "the eye went under";
    EXPECT_TRUE(wasInLiquid);
    EXPECT_LT(lowest, -16.0f);
    WalkTo(-300, 256, 1500, gControlParams.C_VEL_UD); // swim up and out on the east side
    WalkTo(-160, 256, 400);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(body.lastInLiquid);
    EXPECT_NEAR(body.position.z, 59.93f, 0.5) << "back on the floor of the pool room";
    EXPECT_EQ(sound.Count("StopRandom 4"), 1) << "the eye came up";
    EXPECT_EQ(sound.Count("StopRandom 4"), 1) << "the eye came up";

    EXPECT_LT(WalkTo(-40, 272, 400), 400) << "back past the grate";
    WalkTo(560, 226, 400);
    WalkTo(700, 226, 400);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(body.position.x, 640 - 16.1f, 0.01) << "the glass stops the walk";
    EXPECT_LT(WalkTo(700, 272, 800), 800) << "slides off the glass's edge and walks past it";
    ASSERT_FALSE(HasFatalFailure());

    WalkTo(1024, 272, 400);
    WalkTo(1024, 480, 400);
    WalkTo(1024, 800, 600); // the six steps up
    WalkTo(1024, 900, 400);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(body.position.z, 96 + 59.93f, 0.5) << "on the floor of the top room";
    EXPECT_GT(body.position.y, 704.0f);
    EXPECT_GT(highest - lowest, 200.0f);
}

} // namespace
