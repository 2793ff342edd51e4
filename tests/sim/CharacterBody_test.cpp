// The character on a compiled test level: floors, steps, walls, walking,
// jumps, swimming, the head bob, the sway and the sound cues, as a table
// of scripted scenarios, each a number of ticks from a set start.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sim/SimFixture.h"

namespace {

constexpr float kStand = 59.93f; // O_HEIGHT - (E_GRAVITY - O_VOL_POWER) above the floor

// Each character test compiles and loads the shared level first. Scenarios wire their own body;
// CharacterMotionTest wires a member body.
class CharacterTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        ASSERT_EQ(CompileAndLoad(kSimTestLevel), 1) << ReportText();
    }
};

// The land limit caps speed below 2.5 in most tests, but the value is still used as written.
ControlRecord Forward(float speed = 2.5f) {
    ControlRecord r;
    r.moveY = speed;
    return r;
}

using EachTick = std::function<void(int tick, CharacterBody&, const ControlRecord&, const RecordingSound&)>;
using Check = std::function<void(CharacterBody&, const RecordingSound&)>;

// Describes one scripted run: the start, yaw, turn record, tick count, turn length, an optional
// per-tick hook, a final check, and two simulation flags.
struct Scenario {
    const char* name;
    Vector3 start;
    uint16_t yaw;
    ControlRecord record; // fresh at every turn start
    int ticks;
    // The record is reset every this many ticks. A value of 1 gives a fresh record each tick. A
    // value equal to ticks gives a single turn, so whatever Tick writes back into the record
    // carries to later ticks.
    int turnLength;
    EachTick each; // after every tick (counted from 1), with the record as the tick left it
    Check check;
    int32_t physics = 1; // S_CALC_PHYSICS
    int32_t fly = 0;     // S_FLY_MODE
};

// Sets the two simulation flags, clears the shared recorder and builds a fresh body for each
// scenario. The flags stay as the last scenario left them until the fixture restores them.
void RunScenario(const Scenario& sc, RecordingSound& sound, const std::function<void(CharacterBody&)>& wire) {
    SCOPED_TRACE(sc.name);
    gSimulationParams.S_CALC_PHYSICS = sc.physics;
    gSimulationParams.S_FLY_MODE = sc.fly;
    sound.calls.clear();
    CharacterBody body;
    wire(body);
    body.SetOrigin(sc.start.x, sc.start.y, sc.start.z);
    body.SetAngles(0, 0, sc.yaw);
    ControlRecord r = sc.record;
    for (int i = 0; i < sc.ticks; ++i) {
        // i counts from 0, so the record is always reset before the first tick.
        if (i % sc.turnLength == 0) r = sc.record;
        body.Tick(&r);
        if (sc.each) sc.each(i + 1, body, r, sound);
    }
    sc.check(body, sound);
}

TEST_F(CharacterTest, Scenarios) {
    ControlRecord jump;
    jump.jump = 1;
    // Each entry's checks state its numbers. Unless a scenario says otherwise, physics is on and
    // fly mode off.
    const Scenario scenarios[] = {
            {"a fall settles just below the standing height",
             {256, 256, 120},
             0,
             {},
             400,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound&) {
                 // A drop from z = 120 comes to rest at kStand without drifting in x, and marks
                 // the body grounded.
                 EXPECT_NEAR(b.position.z, kStand, 1e-3);
                 EXPECT_FLOAT_EQ(b.position.x, 256.0f);
                 EXPECT_TRUE(b.lastGround);
             }},
            {"a 4-unit step is climbed in one tick",
             {640, 128, kStand},
             0,
             {},
             1,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound&) {
                 // lastStep reports 4.07 while the position rises by exactly 4.
                 EXPECT_NEAR(b.lastStep, 4.07f, 1e-3);
                 EXPECT_NEAR(b.position.z, 4 + kStand, 1e-3);
             }},
            {"an 8-unit step takes two ticks, 5 then about 3.1",
             {640, 384, kStand},
             0,
             {},
             2,
             1,
             [](int tick, CharacterBody& b, const ControlRecord&, const RecordingSound&) {
                 if (tick == 1) {
                     // The first tick's climb is capped at 5. The remaining 3.14 comes on tick
                     // two, and the body ends exactly 8 up.
                     EXPECT_FLOAT_EQ(b.lastStep, 5.0f);
                 } else {
                     EXPECT_NEAR(b.lastStep, 3.14f, 1e-3);
                 }
             },
             [](CharacterBody& b, const RecordingSound&) { EXPECT_NEAR(b.position.z, 8 + kStand, 1e-3); }},
            {"a 30-unit riser: the step limit is a climb rate, about 6 ticks",
             {896, 256, kStand},
             0,
             {},
             7,
             1,
             [](int tick, CharacterBody& b, const ControlRecord&, const RecordingSound&) {
                 if (tick <= 6) {
                     // Six capped climbs of 5 give the full 30. The seventh tick is not checked
                     // for lastStep.
                     EXPECT_FLOAT_EQ(b.lastStep, 5.0f) << tick;
                 }
             },
             [](CharacterBody& b, const RecordingSound&) { EXPECT_NEAR(b.position.z, 30 + kStand, 1e-3); }},
            // The wall's top edge lies 9.93 below the centre: the contact
            // circle there has the radius sqrt(16^2 - 9.93^2).
            {"a 50-unit wall is refused and met at its edge",
             {256, 440, kStand},
             0,
             Forward(),
             200,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound&) {
                 const float m = kStand - 50;
                 // The centre is 9.93 above the wall top, so the contact radius is √(256 − 98.6) ≈
                 // 12.55. Adding the 0.1 gap puts y near 512 − 12.65 ≈ 499.35.
                 EXPECT_NEAR(b.position.y, 512 - (std::sqrt(16 * 16 - m * m) + 0.1f), 1e-3);
                 EXPECT_NEAR(b.position.z, kStand, 1e-3);
             }},
            // Three eighths of a turn: forward is toward +x and -y, into the south wall.
            {"a walk into a wall stops 16.1 from it and slides along it",
             {100, 60, kStand},
             24576,
             Forward(),
             80,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound&) {
                 // The body stops 16.1 from the wall at y = 0. X still passes 100 + 80 · 1.5, so
                 // the body slides rather than stopping.
                 EXPECT_NEAR(b.position.y, 16.1f, 1e-3);
                 EXPECT_GT(b.position.x, 100 + 80 * 1.5f);
             }},
            {"the land speed is 2.25 per tick",
             {256, 40, kStand},
             0,
             Forward(),
             10,
             1,
             [](int tick, CharacterBody& b, const ControlRecord&, const RecordingSound&) {
                 // A move of 2.5 gives 2.5 · 0.9 = 2.25 from the first tick on, so 10 ticks cover
                 // 22.5.
                 EXPECT_NEAR(b.velocity.y, 2.25f, 1e-4) << tick;
             },
             [](CharacterBody& b, const RecordingSound&) { EXPECT_NEAR(b.position.y, 40 + 22.5f, 1e-3); }},
            {"a jump once per turn: later ticks see the cleared request",
             {256, 256, kStand},
             0,
             jump,
             25,
             25,
             [](int tick, CharacterBody& b, const ControlRecord& r, const RecordingSound&) {
                 // The turn lasts all 25 ticks, so the jump request cleared on tick 1 is never
                 // restored. The jump sound plays once, and z is 3.5 up after the first tick.
                 EXPECT_EQ(r.jump, 0u);
                 if (tick == 1) {
                     EXPECT_NEAR(b.position.z, kStand + 3.5f, 1e-3);
                 }
             },
             [](CharacterBody&, const RecordingSound& s) { EXPECT_EQ(s.Count("PlayOneShot 19"), 1); }},
            {"swimming forward makes 1.4625 per tick and writes 1.5 back",
             {-256, 200, -150},
             0,
             Forward(),
             10,
             10,
             [](int tick, CharacterBody& b, const ControlRecord& r, const RecordingSound&) {
                 EXPECT_TRUE(b.lastInLiquid) << tick;
                 // In liquid the 2.5 move is clamped to 1.5 and written back into the record.
                 // Velocity is 1.5 · 0.975 = 1.4625, so 10 ticks cover 14.625.
                 EXPECT_FLOAT_EQ(r.moveY, 1.5f);
                 EXPECT_NEAR(b.velocity.y, 1.4625f, 1e-4);
             },
             [](CharacterBody& b, const RecordingSound&) { EXPECT_NEAR(b.position.y, 200 + 14.625f, 1e-3); }},
            {"diving starts the under-water sounds once",
             {-256, 256, -150},
             0,
             {},
             30,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound& s) {
                 // Each under-water cue plays once over 30 ticks, and both cue flags end at 1.
                 EXPECT_EQ(s.Count("StartRandom 4 1500 2000"), 1);
                 EXPECT_EQ(s.Count("PlayStepSound 1"), 1);
                 EXPECT_EQ(b.eyeUnderCue, 1u);
                 EXPECT_EQ(b.inLiquidCue, 1u);
             }},
            {"entity sounds on the first tick, then every 21",
             {256, 256, kStand},
             0,
             {},
             64,
             1,
             [](int tick, CharacterBody&, const ControlRecord&, const RecordingSound& s) {
                 // The counts rise at ticks 1, 22, 43 and 64, one update per 21 ticks.
                 const int expected = tick >= 64 ? 4 : tick >= 43 ? 3 : tick >= 22 ? 2 : 1;
                 EXPECT_EQ(s.Count("UpdateEntityLoops"), expected) << tick;
                 EXPECT_EQ(s.Count("UpdateEntitySounds"), expected) << tick;
             },
             [](CharacterBody&, const RecordingSound& s) {
                 const auto updates = s.With("UpdateEntit");
                 ASSERT_GE(updates.size(), 2u);
                 // Within each update, the loops call comes before the sounds call.
                 EXPECT_EQ(updates[0], "UpdateEntityLoops");
                 EXPECT_EQ(updates[1], "UpdateEntitySounds");
             }},
            {"with physics off the character moves like the camera",
             {256, 256, 120},
             0,
             Forward(),
             10,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound& s) {
                 // With physics off there is no gravity, so z stays 120. The full 2.5 per tick is
                 // kept, 256 + 25 = 281, and no sound is sent.
                 EXPECT_FLOAT_EQ(b.position.z, 120.0f);
                 EXPECT_NEAR(b.position.y, 281.0f, 1e-3);
                 EXPECT_TRUE(s.calls.empty());
             },
             0},
            {"in fly mode the body never falls and flies with air friction",
             {256, 40, 120},
             0,
             Forward(),
             10,
             1,
             nullptr,
             [](CharacterBody& b, const RecordingSound&) {
                 EXPECT_FLOAT_EQ(b.position.z, 120.0f);
                 // In fly mode the velocity is 2.5 · 0.98 in place of the land 0.9 factor, z
                 // holds, and the head bob stays 0.
                 EXPECT_NEAR(b.velocity.y, 2.5f * 0.98f, 1e-4);
                 EXPECT_FLOAT_EQ(b.headBob, 0.0f);
             },
             1,
             1},
    };
    // The shared recorder is handed to every scenario, and each fresh body is wired to it.
    for (const Scenario& sc : scenarios) RunScenario(sc, sound, [this](CharacterBody& b) { Wire(b); });
}

// The character placed and wired, for the tests that script their turns.
class CharacterMotionTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        Wire(body);
    }
    void Place(float x, float y, float z, uint16_t yaw = 0) {
        body.SetOrigin(x, y, z);
        body.SetAngles(0, 0, yaw);
    }
    // RunTurns is given no turn length here; runs of one tick per call, as most tests use, give a
    // fresh record each call.
    void Ticks(const ControlRecord& turn, int n) { RunTurns(body, turn, n); }
    CharacterBody body;
};

TEST_F(CharacterMotionTest, ReversingBrakesThenRunsBackward) {
    Place(256, 200, kStand);
    Ticks(Forward(), 10);
    ASSERT_NEAR(body.velocity.y, 2.25f, 1e-4);
    Ticks(Forward(-2.5f), 1);
    // One reversed tick brakes from 2.25 to about −0.227. The next reaches the full −2.25.
    EXPECT_NEAR(body.velocity.y, -0.227f, 1e-3);
    Ticks(Forward(-2.5f), 1);
    EXPECT_NEAR(body.velocity.y, -2.25f, 1e-4);
}

TEST_F(CharacterMotionTest, OnLandTheForwardLimitIsTheBackStepLimit) {
    gObjectParams.O_MAX_STEP_BACK = 1;
    Place(256, 100, kStand);
    ControlRecord r = Forward();
    body.Tick(&r);
    // With O_MAX_STEP_BACK at 1, the forward move is clamped to 1 and written back, giving
    // velocity 1 · 0.9.
    EXPECT_FLOAT_EQ(r.moveY, 1.0f);
    EXPECT_NEAR(body.velocity.y, 0.9f, 1e-5);
    Ticks(Forward(-2.5f), 3);
    EXPECT_NEAR(body.velocity.y, -2.25f, 1e-4); // backward only O_MAX_STEP limits
}

TEST_F(CharacterMotionTest, ThePitchClampDoesNotRebuildTheMatrix) {
    Place(256, 256, kStand);
    body.SetAngles(14990, 0, 0);
    ControlRecord r;
    r.dPitch = 1000;
    body.Tick(&r);
    EXPECT_EQ(body.angles.pitch, 15000);
    // The stored pitch clamps 14990 + 1000 to 15000. Matrix element 7 still follows the unclamped
    // 15990.
    EXPECT_NEAR(body.matrix[7], -std::sin(15990 * ANGLE_TO_RADIANS), 1e-6);
}

TEST_F(CharacterMotionTest, ATurnBegunInLiquidKeepsItsClampedMoveOnLand) {
    Place(-256, 200, -150);
    ControlRecord r = Forward();
    body.Tick(&r);
    ASSERT_TRUE(body.lastInLiquid);
    ASSERT_FLOAT_EQ(r.moveY, 1.5f);
    // Same turn, now standing in the hall: the land limit (3) would let 2.5 through.
    body.SetOrigin(256, 200, kStand);
    body.velocity = Vector3{};
    // The same record is reused without a reset, so the 1.5 clamp written in liquid persists on
    // land. Velocity comes out 1.5 · 0.9 = 1.35.
    body.Tick(&r);
    body.Tick(&r);
    EXPECT_FALSE(body.lastInLiquid);
    EXPECT_FLOAT_EQ(r.moveY, 1.5f);
    EXPECT_NEAR(body.velocity.y, 1.5f * 0.9f, 1e-4);
}

TEST_F(CharacterMotionTest, SurfacingStopsTheUnderWaterSoundsThenPlaysKind3) {
    Place(-256, 256, -150);
    Ticks({}, 3);
    sound.calls.clear();
    body.SetOrigin(256, 256, kStand);
    Ticks({}, 1);
    std::vector<std::string> cues;
    for (const std::string& c : sound.calls)
        if (c.rfind("PlayStepSound", 0) == 0 || c.rfind("StopRandom", 0) == 0 || c.rfind("StartRandom", 0) == 0)
            cues.push_back(c);
    // Leaving the liquid produces, in order, step sound 2, the stop of random set 4, then step
    // sound 3. Both cue flags return to 0.
    EXPECT_EQ(cues, (std::vector<std::string>{"PlayStepSound 2", "StopRandom 4", "PlayStepSound 3"}));
    EXPECT_EQ(body.eyeUnderCue, 0u);
    EXPECT_EQ(body.inLiquidCue, 0u);
}

TEST_F(CharacterMotionTest, SoundOffSendsNothingAndKeepsTheCueFlags) {
    gSound.on = 0;
    Place(-256, 256, -150);
    Ticks({}, 30);
    // With sound off, no call goes out, the cue flags stay 0 and the tick counter stays at its
    // starting 1000000. The first tick after sound is back on therefore starts the random set and
    // the entity loops once.
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(body.eyeUnderCue, 0u);
    EXPECT_EQ(body.tickCounter, 1000000);
    gSound.on = 1;
    Ticks({}, 1);
    EXPECT_EQ(sound.Count("StartRandom 4 1500 2000"), 1);
    EXPECT_EQ(sound.Count("UpdateEntityLoops"), 1);
}

TEST_F(CharacterMotionTest, AmbientBytesOfANewEyeLeafAtLevel60) {
    Place(256, 256, kStand);
    BspLeaf& leaf = gWorldLeafs[LeafAt(Vector3{256, 256, kStand})];
    const uint8_t bytes[4] = {10, 200, 0, 255};
    std::copy(bytes, bytes + 4, leaf.ambientLevels);
    Ticks({}, 1);
    // Entering a leaf sends one Ambient call per channel, derived from that leaf's four bytes.
    EXPECT_EQ(sound.With("Ambient"),
              (std::vector<std::string>{"Ambient 0 119", "Ambient 1 5", "Ambient 2 0", "Ambient 3 152"}));
    sound.calls.clear();
    Ticks({}, 5); // the same leaf: no new targets
    // Staying in the same leaf sends no new Ambient targets.
    EXPECT_TRUE(sound.With("Ambient").empty());
}

TEST_F(CharacterMotionTest, HeadBobPhaseDropsBy10AfterAbout300Units) {
    Place(256, 20, kStand);
    float previousPhase = body.bobPhase;
    float previousBob = body.headBob;
    int drops = 0;
    for (int i = 0; i < 150; ++i) {
        Ticks(Forward(), 1);
        EXPECT_LE(body.bobPhase, 10.0f);
        if (body.bobPhase < previousPhase) {
            ++drops;
            // The phase grows by speed/30 = 2.25/30 = 0.075 per tick and drops by 10 when it
            // passes 10. That happens after about 133 ticks, roughly 300 units, so 150 ticks see
            // one drop. The bob falls from about (sin 10 + 1) · 3 to about 3.
            EXPECT_NEAR(previousPhase + 2.25f / 30.0f - 10.0f, body.bobPhase, 1e-3);
            EXPECT_NEAR(previousBob, (std::sin(10.0f) + 1) * 3, 0.25);
            EXPECT_NEAR(body.headBob, 3.0f, 0.25);
        }
        previousPhase = body.bobPhase;
        previousBob = body.headBob;
    }
    EXPECT_EQ(drops, 1);
    EXPECT_NEAR(body.position.y - 20, 150 * 2.25f, 0.01);
}

TEST_F(CharacterMotionTest, StandingStillKeepsTheHeadBob) {
    Place(256, 100, kStand);
    Ticks(Forward(), 20);
    Ticks({}, 300); // coast to a stop
    const float phase = body.bobPhase, bob = body.headBob;
    Ticks({}, 50);
    // Once the body has coasted to a stop, neither the phase nor the bob changes.
    EXPECT_FLOAT_EQ(body.bobPhase, phase);
    EXPECT_FLOAT_EQ(body.headBob, bob);
}

TEST_F(CharacterMotionTest, TurningSwayGrowsThenDecaysByItsFriction) {
    Place(256, 256, kStand);
    ControlRecord turn;
    turn.dYaw = 75;
    Ticks(turn, 30);
    // A yaw rate of 75 gives a sway target of 75 · 18 = 1350. After 30 ticks the sway is past 100
    // but no more than 0.96 of that.
    const float target = 75 * 18.0f;
    EXPECT_GT(body.angularSway, 100.0f);
    EXPECT_LE(body.angularSway, target * 0.96f + 1e-3f);
    for (int i = 0; i < 10; ++i) {
        const float before = body.angularSway;
        Ticks({}, 1);
        // With no turning, the sway decays by a factor of 0.96 each tick.
        EXPECT_NEAR(body.angularSway, before * 0.96f, 1e-3) << i;
    }
    Angles view;
    body.GetViewAngles(&view);
    float sum = 0;
    for (float v : body.swayRing) sum += v;
    // The view roll is the sway minus 0.05 times the sum of the sway ring, truncated to an
    // integer.
    EXPECT_EQ(int16_t(view.roll), int32_t(body.sway - sum * 0.05f));
}

TEST_F(CharacterMotionTest, StrafingSwayStaysWithinItsLimit) {
    gObjectParams.O_SLOAP_MAX = 20;
    Place(100, 256, kStand);
    ControlRecord strafe;
    strafe.moveX = 1.6f;
    Ticks(strafe, 100);
    EXPECT_LT(body.sway, 0.0f);
    // Strafing toward +x drives the sway negative. With O_SLOAP_MAX at 20 it stays at or above −20
    // · 0.95 = −19.
    EXPECT_GE(body.sway, -20.0f * 0.95f - 1e-3f);
}

} // namespace
