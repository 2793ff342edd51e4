// The character on compiled test levels: floors, steps, walls, walking,
// jumps, swimming, the head bob, the sway and the sound cues.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/SimFixture.h"

namespace {

// A hall with a floor at 0; east of it a shelf 4 units up, then one 8
// units up, then a 50-unit wall.
const char* kSteps = R"({
  "options": {"hull": 32, "scrambled": false},
  "boxes": [
    {"min": [0, 0, 0], "max": [512, 512, 256]},
    {"min": [512, 0, 4], "max": [768, 512, 256]},
    {"min": [768, 0, 12], "max": [1024, 512, 256]},
    {"min": [1024, 0, 62], "max": [1280, 512, 256]}
  ],
  "entities": [{"classname": "info_player_start", "origin": [256, 256, 60], "angle": 0}]
})";

class CharacterTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        Wire(body);
    }
    CharacterBody body;
};

TEST_F(CharacterTest, AFallSettlesJustBelowTheStandingHeight) {
    ASSERT_EQ(CompileAndLoad(kSteps), 1) << ReportText();
    body.SetOrigin(256, 256, 120);
    RunTurns(body, ControlRecord{}, 400);
    EXPECT_NEAR(body.position.z, 59.93f, 1e-3);
    EXPECT_NEAR(body.position.x, 256.0f, 1e-4);
    EXPECT_TRUE(body.lastGround);
}

}  // namespace
