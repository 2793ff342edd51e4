// The replay turn of a level screen that is not running: which records a
// turn consumes, the pose it gives the viewer, the info picture, the end.
#include <gtest/gtest.h>

#include "RecorderStream.h"
#include "sim/CameraBody.h"
#include "sim/LevelScreen.h"
#include "support/HeadlessPlatform.h"
#include "support/QueuedMessages.h"
#include "support/TestClock.h"

namespace {

class Replay : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        level = std::make_unique<LevelScreen>(&result);
        level->player = std::make_unique<CameraBody>();
    }
    void TearDown() override {
        level.reset();
        HeadlessPlatform::TearDown();
    }
    Recorder& rec() { return level->recorder; }
    float EyeX() {
        Vector3 eye;
        level->player->GetEyePosition(&eye);
        return eye.x;
    }
    void Append(float x, uint16_t yaw = 0) {
        PositionRecord p = At(x, yaw);
        ASSERT_EQ(rec().AppendPosition(&p), 1u);
    }
    bool StopPosted() {
        for (const Message& m : TakeQueuedMessages())
            if (m.type == EV_REC_STOP) return true;
        return false;
    }
    ScreenResult result;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Replay, ForwardAimsAtTheRecordAfterNextAndAGapHoldsTheLastPosition) {
    rec().SetState(REC_RECORD);
    Append(0);
    os::Clock::Advance(100);
    Append(1);
    os::Clock::Advance(50);
    rec().SetState(REC_STOP);
    os::Clock::Advance(5000);
    ASSERT_EQ(rec().SetState(REC_RECORD), 1u);
    os::Clock::Advance(100);
    Append(10);
    os::Clock::Advance(100);
    Append(11);
    os::Clock::Advance(50);
    rec().SetState(REC_STOP);
    ASSERT_TRUE(StreamIsWellFormed(rec()));

    // A turn at 120 ms reads 0 and 1 and slides toward 10, the record after
    // the next (the gap at 150).
    ASSERT_EQ(rec().SetState(REC_PLAY), 1u);
    os::Clock::Advance(120);
    level->ReplayStep();
    EXPECT_NEAR(EyeX(), 1 + 9 * 20.0f / 150.0f, 1e-4);
    // A turn that reads only the gap draws nothing: the pose stays.
    os::Clock::Advance(40);
    const float before = EyeX();
    level->ReplayStep();
    EXPECT_EQ(level->replayHold, 1u);
    EXPECT_EQ(EyeX(), before);
    // 10 falls due at 250; from it no position follows the next record.
    os::Clock::Advance(100);
    level->ReplayStep();
    EXPECT_EQ(level->replayHold, 0u);
    EXPECT_EQ(EyeX(), 10.0f);
    EXPECT_FALSE(StopPosted());

    // A slow turn that reads the last position and the gap together holds
    // that position: the gap wins over the aim.
    rec().SetState(REC_STOP);
    ASSERT_EQ(rec().SetState(REC_PLAY), 1u);
    os::Clock::Advance(170);
    level->ReplayStep();
    EXPECT_EQ(level->replayHold, 1u);
    EXPECT_EQ(EyeX(), 1.0f);
    // The end: the stop is posted and the end record stays under the cursor.
    os::Clock::Advance(1000);
    level->ReplayStep();
    EXPECT_TRUE(StopPosted());
    RecordHeader h;
    rec().PeekNext(&h, 0);
    EXPECT_EQ(h.type, REC_END);
}

TEST_F(Replay, RewindShowsEachPositionWithoutSlidingAndUndoesTheInfoPicture) {
    rec().SetState(REC_RECORD);
    Append(0);
    os::Clock::Advance(100);
    rec().AppendButton(0, 1);
    Append(1);
    os::Clock::Advance(100);
    Append(2);
    os::Clock::Advance(100);
    rec().SetState(REC_STOP);
    level->infoPicture.Show();

    ASSERT_EQ(rec().SetState(REC_REWIND), 1u);
    // The gap at once, then 2 at 100 backward ms.
    os::Clock::Advance(101);
    level->ReplayStep();
    EXPECT_EQ(EyeX(), 2.0f) << "the position read, not a point between";
    EXPECT_TRUE(level->infoPicture.IsVisible());
    // Then 1 and the button 20 ms later each: the picture goes.
    os::Clock::Advance(25);
    level->ReplayStep();
    EXPECT_EQ(EyeX(), 1.0f);
    EXPECT_FALSE(level->infoPicture.IsVisible());
    os::Clock::Advance(100);
    level->ReplayStep();
    EXPECT_TRUE(StopPosted()) << "the first record reached ends the rewind";
    EXPECT_EQ(rec().cursor, 0u);
}

TEST_F(Replay, FastForwardTakesItsTimeWhateverTheTurnLength) {
    std::vector<uint32_t> took;
    for (uint32_t turnMs : {1u, 16u}) {
        SCOPED_TRACE(turnMs);
        level = std::make_unique<LevelScreen>(&result);
        level->player = std::make_unique<CameraBody>();
        rec().SetState(REC_RECORD);
        for (int i = 0; i < 30; ++i) {
            if (i) os::Clock::Advance(100);
            Append(float(i));
        }
        os::Clock::Advance(100);
        rec().SetState(REC_STOP);
        TakeQueuedMessages();
        ASSERT_EQ(rec().SetState(REC_FAST_FORWARD), 1u);
        const uint32_t start = Now();
        bool stopped = false;
        for (int turn = 0; turn < 5000 && !stopped; ++turn) {
            level->ReplayStep();
            stopped = StopPosted();
            if (!stopped) os::Clock::Advance(turnMs);
        }
        ASSERT_TRUE(stopped);
        took.push_back(Now() - start);
        // The first interval at normal speed, the other 29 in a fifth.
        EXPECT_GE(took.back(), 100u + 29 * 20u);
        EXPECT_LE(took.back(), 100u + 29 * 20u + turnMs + 1);
    }
    EXPECT_LE(took[1] - took[0], 17u);
}

// Fast forward aims at the record after next where it will fall due, so it
// slides at its own pace as play does: records 100 ms apart come every
// 20 ms, and 10 ms after one the pose lies halfway to the next.
TEST_F(Replay, FastForwardSlidesBetweenThePositionsAtItsOwnPace) {
    rec().SetState(REC_RECORD);
    for (int i = 0; i < 8; ++i) {
        if (i) os::Clock::Advance(100);
        Append(float(i));
    }
    os::Clock::Advance(100);
    rec().SetState(REC_STOP);
    ASSERT_EQ(rec().SetState(REC_FAST_FORWARD), 1u);
    // Record 1 falls due after 100 ms, each next one 20 ms later.
    os::Clock::Advance(101);
    level->ReplayStep();
    os::Clock::Advance(9);
    for (int k = 2; k < 6; ++k) {
        SCOPED_TRACE(k);
        os::Clock::Advance(20);
        level->ReplayStep();
        EXPECT_NEAR(EyeX(), k + 0.5f, 1e-3);
    }
}

TEST_F(Replay, AnEmptyRecordingEndsAtOnce) {
    rec().SetState(REC_STOP);
    ASSERT_EQ(rec().SetState(REC_PLAY), 1u);
    os::Clock::Advance(1);
    level->ReplayStep();
    EXPECT_TRUE(StopPosted());
    // Looping an empty recording ends as well, and never spins.
    rec().SetState(REC_STOP);
    rec().SetLoop(1);
    ASSERT_EQ(rec().SetState(REC_PLAY), 1u);
    os::Clock::Advance(1);
    level->ReplayStep();
    EXPECT_TRUE(StopPosted());
}

// Time the level stands (a modal window, an idle window) is skipped by the
// running clock of the recorder too, and by nothing while it pauses.
TEST_F(Replay, TheLevelsStandingTimeStopsTheRunningRecorderClock) {
    const struct {
        uint32_t state;
        int64_t recordMove, playMove;
    } cases[] = {{REC_RECORD, 1000, 0}, {REC_PLAY, 0, 1000}, {REC_FAST_FORWARD, 0, 1000},
                 {REC_REWIND, 0, 1000}, {REC_PAUSE, 0, 0},   {REC_STOP, 0, 0},
                 {REC_IDLE, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        rec().state = c.state;
        const uint32_t recordBase = rec().recordBase, playBase = rec().playBase, simStart = level->simStart;
        level->ShiftTime(1000);
        EXPECT_EQ(int32_t(rec().recordBase - recordBase), c.recordMove);
        EXPECT_EQ(int32_t(rec().playBase - playBase), c.playMove);
        EXPECT_EQ(level->simStart - simStart, 1500u);
    }
    // An idle window inside a panel pause does not count twice at its end.
    rec().pauseHoldsPointer = 1;
    level->panelPauseStart = 5000;
    level->ShiftTime(300);
    EXPECT_EQ(level->panelPauseStart, 5300u);
    rec().pauseHoldsPointer = 0;
}

} // namespace
