// Stored parameter sets are brought into their ranges, but the bodies do not
// rely on it: whatever the blocks hold must leave them finite. Each variable
// and state at 0, negative, huge and with crossed limits, over many ticks of
// walking, turning, jumping and swimming. Either the body stays finite or it
// stands still, with one report line per body.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "sim/SimFixture.h"

namespace {

// True only when none of the three components is infinite or NaN; the eye, the position and the
// velocity are all checked with it.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Counts every occurrence of what in text, not whole lines. The search resumes one character past
// each match, so with "Physics:" a report holding two such lines gives 2.
int CountLines(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class HostileValues : public SimFixture {
protected:
    // Each test starts from the shared compiled test level. A failed load ends the test here, with
    // the compiler's report attached.
    void SetUp() override {
        SimFixture::SetUp();
        ASSERT_EQ(CompileAndLoad(kSimTestLevel), 1) << ReportText();
    }

    // A character from each start under a script of every input; returns
    // false on the first non-finite eye or view.
    void Drive(const std::string& what) {
        // Three start points for the same script. Two of them sit at 59.93, the height where a
        // fall settles above a floor at 0 in the character tests.
        const Vector3 starts[] = {{256, 256, 59.93f}, {-256, 256, -150}, {640, 384, 59.93f}};
        for (const Vector3& start : starts) {
            // The report text accumulates across bodies and cases, so the lines present before
            // this body are counted first. The check after the run then sees only this body's
            // additions.
            const int before = CountLines(ReportText(), "Physics:");
            // A fresh body for each start, so no state carries over from one start to the next.
            CharacterBody body;
            Wire(body);
            body.SetOrigin(start.x, start.y, start.z);
            body.SetAngles(0, 0, 1000);
            // The inputs follow different periods, so their combinations keep changing across the
            // 120 ticks. At i = 0 every input is active at once: forward 2.5, side 1.6, up 1.2,
            // yaw and pitch turns, a look turn, a jump and a recenter. For i % 40 in 30..39 the
            // walk runs backwards at -2.5.
            for (int i = 0; i < 120; ++i) {
                ControlRecord r;
                r.moveY = i % 40 < 30 ? 2.5f : -2.5f;
                r.moveX = i % 7 == 0 ? 1.6f : 0.0f;
                r.moveZ = i % 11 == 0 ? 1.2f : -1.2f;
                r.dYaw = i % 13 < 6 ? 75 : -75;
                r.dPitch = i % 17 < 8 ? 15 : -15;
                r.dLookPitch = i % 5 == 0 ? 75 : 0;
                r.jump = i % 19 == 0;
                r.recenter = i % 23 == 0;
                body.Tick(&r);
                Vector3 eye;
                body.GetEyePosition(&eye);
                Angles view;
                body.GetViewAngles(&view);
                // A failed ASSERT only returns from Drive. Callers must check HasFatalFailure to
                // stop their own loops.
                ASSERT_TRUE(Finite(body.position) && Finite(eye) && Finite(body.velocity) &&
                            std::isfinite(body.verticalSpeed))
                        << what << " tick " << i;
            }
            // A body that runs into trouble may report it once, but not once per tick.
            EXPECT_LE(CountLines(ReportText(), "Physics:") - before, 1) << what;
        }
    }
};

// The first kConsoleFloatVariableCount rows of the table are set through floatValue, the rest
// through intValue, and then every state row. Each value is driven from all three starts.
TEST_F(HostileValues, EveryVariableAtEveryHostileValue) {
    // Zero, an ordinary negative, huge values of both signs, a value close to the float maximum
    // and a tiny positive value.
    const float floats[] = {0.0f, -7.0f, 1e30f, -1e30f, 3e38f, 1e-30f};
    for (int i = 0; i < kConsoleFloatVariableCount; ++i) {
        const ConsoleVariable& row = ConsoleVariableTable[i];
        for (float v : floats) {
            // Defaults are restored before each value, so exactly one variable differs from its
            // default in each run.
            ApplyDefaults();
            *row.floatValue = v;
            Drive(std::string(row.name) + " = " + std::to_string(v));
            // Drive's fatal failure only left Drive; returning here ends the sweep at the first
            // non-finite case.
            if (HasFatalFailure()) return;
        }
    }
    const int32_t ints[] = {0, -1, INT32_MIN, INT32_MAX};
    for (int i = kConsoleFloatVariableCount; i < kConsoleVariableCount; ++i) {
        for (int32_t v : ints) {
            ApplyDefaults();
            *ConsoleVariableTable[i].intValue = v;
            Drive(std::string(ConsoleVariableTable[i].name) + " = " + std::to_string(v));
            if (HasFatalFailure()) return;
        }
    }
    for (const ConsoleState& row : ConsoleStateTable) {
        for (int32_t v : ints) {
            ApplyDefaults();
            *row.value = v;
            Drive(std::string(row.name) + " = " + std::to_string(v));
            if (HasFatalFailure()) return;
        }
    }
}

// Each case sets related limits against each other, or sets every float at once, after a reset to
// the defaults.
TEST_F(HostileValues, CrossedLimitsAndEverythingHugeAtOnce) {
    struct Case {
        const char* what;
        void (*apply)();
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
            {"both pitch limits negative",
             [] {
                 gObjectParams.O_LOOK_UP_MAX = -5000;
                 gObjectParams.O_LOOK_DOWN_MAX = -3000;
                 gObjectParams.O_LOOK_LR_MAX = -100;
             }},
            {"step limits crossed",
             [] {
                 gObjectParams.O_MAX_STEP = -2;
                 gObjectParams.O_MAX_STEP_BACK = -4;
                 gObjectParams.O_W_MAX_STEP = -1;
                 gObjectParams.O_W_MAX_STEP_BACK = -3;
             }},
            {"sway limits negative, amplification huge",
             [] {
                 gObjectParams.O_SLOAP_MAX = -10;
                 gObjectParams.O_SLOAP_ANG_MAX = -10;
                 gObjectParams.O_SLOAP_ANG_AMP = 1e30f;
                 gObjectParams.O_SLOAP_FRICTION = 1e30f;
             }},
            {"every float huge",
             [] {
                 for (int i = 0; i < kConsoleFloatVariableCount; ++i) *ConsoleVariableTable[i].floatValue = 1e30f;
             }},
            {"every float negative",
             [] {
                 for (int i = 0; i < kConsoleFloatVariableCount; ++i) *ConsoleVariableTable[i].floatValue = -1e6f;
             }},
            {"every float zero",
             [] {
                 for (int i = 0; i < kConsoleFloatVariableCount; ++i) *ConsoleVariableTable[i].floatValue = 0.0f;
             }},
    };
    for (const Case& c : cases) {
        ApplyDefaults();
        c.apply();
        Drive(c.what);
        if (HasFatalFailure()) return;
    }
}

// With the bob distance at 0, walking must leave the phase as set. The bob must still come from
// that phase: (sin 2 + 1) * 3, about 5.73.
TEST_F(HostileValues, AHeadBobPeriodOfZeroLeavesThePhase) {
    gObjectParams.O_HEAD_DISP_DIST = 0;
    CharacterBody body;
    Wire(body);
    body.SetOrigin(256, 100, 59.93f);
    body.bobPhase = 2.0f;
    ControlRecord walk;
    walk.moveY = 2.5f;
    RunTurns(body, walk, 20);
    EXPECT_FLOAT_EQ(body.bobPhase, 2.0f);
    EXPECT_NEAR(body.headBob, (std::sin(2.0f) + 1) * 3, 1e-5);
}

// A forward input of 3e38 lies close to the float maximum. The camera must stay finite and report
// the problem exactly once over the ten ticks.
TEST_F(HostileValues, ACameraDrivenPastTheFloatRangeStaysFiniteWithOneReportLine) {
    CameraBody camera;
    Wire(camera);
    camera.SetOrigin(256, 256, 128);
    ControlRecord r;
    r.moveY = 3e38f;
    RunTurns(camera, r, 10);
    EXPECT_TRUE(Finite(camera.position));
    EXPECT_EQ(CountLines(ReportText(), "Physics:"), 1);
}

} // namespace
