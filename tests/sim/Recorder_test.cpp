// The recorder on its own, on the fake clock: the stream and its limits,
// the state machine with its clocks, and the play clock of the reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "RecorderStream.h"
#include "sim/ReplayPose.h"
#include "support/QueuedMessages.h"
#include "support/TestClock.h"

namespace {

// Each test runs on the fake clock with an empty message queue, so nothing posted by one test is
// seen by the next; TearDown empties the queue again and puts back the real clock for the tests
// after these.
class RecorderTest : public testing::Test {
protected:
    void SetUp() override {
        // The fake clock has to be in place before a recorder is made, because MakeRecording and
        // the appends take their times from it.
        os::Clock::UseFake();
        gMessageQueue.Clear();
    }
    void TearDown() override {
        gMessageQueue.Clear();
        os::Clock::UseReal();
    }
};

// Record sizes follow SizeOfRecord: a position is 28 bytes and a button 16. So after one position
// the end record sits at offset 28, and after the button the cursor offset is 28 + 16 = 44.
TEST_F(RecorderTest, AppendsFollowEachOtherAndTheEndRecordMovesBehind) {
    auto r = std::make_unique<Recorder>();
    EXPECT_EQ(r->GetCursorOffset(), 0u);
    RecordHeader next;
    r->PeekNext(&next, 0);
    EXPECT_EQ(next.type, REC_END);
    EXPECT_TRUE(StreamIsWellFormed(*r));

    ASSERT_EQ(r->SetState(REC_RECORD), 1u);
    os::Clock::Advance(40);
    PositionRecord p = At(1);
    ASSERT_EQ(r->AppendPosition(&p), 1u);
    // AppendPosition fills in the header time itself, measured from SetState(REC_RECORD): 40 ms
    // here.
    EXPECT_EQ(p.header.time, 40u) << "the time since the recording began";
    EXPECT_EQ(r->index[0], 0u);
    EXPECT_EQ(r->GetCursorOffset(), 28u);
    EXPECT_EQ(r->stream[28], REC_END);
    ASSERT_EQ(r->AppendButton(0, 1), 1u);
    EXPECT_EQ(r->GetCursorOffset(), 44u);
    EXPECT_EQ(r->TypeAt(1), REC_BUTTON);
    EXPECT_EQ(r->TypeAt(2), REC_END);
    EXPECT_TRUE(StreamIsWellFormed(*r));

    // Clear only when stopped or paused.
    EXPECT_EQ(r->Clear(), 0u);
    EXPECT_EQ(RecordCount(*r), 2u);
    // Stopping a recording puts a gap record where the end record stood, at index 2.
    r->SetState(REC_STOP);
    EXPECT_EQ(r->TypeAt(2), REC_GAP);
    // Clear is accepted once stopped. The recorder becomes idle with the cursor at 0, and
    // RecordCount falls to 0 because the first entry no longer holds a type with a record size.
    EXPECT_EQ(r->Clear(), 1u);
    EXPECT_EQ(r->GetState(), REC_IDLE);
    EXPECT_EQ(r->GetCursorOffset(), 0u);
    EXPECT_EQ(r->index[1], 8u);
    EXPECT_EQ(RecordCount(*r), 0u);
}

// A recorder is counted as full by where the record at the cursor starts, not by how many records
// it holds.
TEST_F(RecorderTest, AFullRecorderRefusesEveryAppendAndChangesNothing) {
    // The record at the cursor starts at 49,901: full.
    auto r = MakeRecording(1);
    r->SetState(REC_RECORD);
    // The index entry at the cursor and its end record are forged so the next record would start
    // at 49,901.
    r->index[r->cursor] = 49901;
    r->stream[49901] = REC_END;
    EXPECT_TRUE(r->IsFull());
    // A full copy of the recorder, so the refused appends can be checked byte for byte against it.
    const auto before = std::make_unique<Recorder>(*r);
    PositionRecord p = At(5);
    ButtonRecord b;
    RecordHeader gap{REC_GAP};
    EXPECT_EQ(r->AppendPosition(&p), 0u);
    EXPECT_EQ(r->AppendButton(&b), 0u);
    EXPECT_EQ(r->AppendMarker(&gap), 0u);
    // Every refused append returns 0 and leaves the cursor, the index and the stream as they were.
    EXPECT_EQ(r->cursor, before->cursor);
    EXPECT_EQ(std::memcmp(r->index, before->index, sizeof r->index), 0);
    EXPECT_EQ(std::memcmp(r->stream, before->stream, sizeof r->stream), 0);

    // Filled by appends: the last accepted record starts at 49,900 at most,
    // and everything stays inside the stream.
    auto filled = std::make_unique<Recorder>();
    filled->SetState(REC_RECORD);
    int accepted = 0;
    while (filled->AppendPosition(&p)) ++accepted;
    EXPECT_GT(accepted, 1700);
    EXPECT_LE(filled->index[filled->cursor - 1], 49900u);
    EXPECT_GT(filled->index[filled->cursor], 49900u);
    EXPECT_TRUE(StreamIsWellFormed(*filled));
}

// The rows of the state machine: the state asked for, the state before
// (and for a pause the state it interrupted), whether play starts at the
// first record; the result, the state after and how the clocks moved.
TEST_F(RecorderTest, TransitionsAcceptRefuseAndMoveTheClocks) {
    // kTurned is 2 × 40 − 300 = −220 ms, the play-clock shift expected when play turns from
    // backward to forward.
    constexpr uint32_t kPaused = 700;         // the pause before the request
    constexpr uint32_t kStoppedFor = 500;     // since the stop that ended a recording
    constexpr int64_t kTurned = 2 * 40 - 300; // lastRecordTime 40, reverseOrigin 300
    // kSame leaves playBase alone, kNow sets it to the current time, and kMoved shifts it by
    // playMove.
    enum Play { kSame, kNow, kMoved };
    // Inputs come first: the requested state, the previous state, the state interrupted by a
    // pause, atStart and the stop flag. Then the expectations: SetState's result, the state after,
    // the shift of recordBase, what playBase does, and the type of the one message expected to be
    // posted (0 for none).
    struct Row {
        uint32_t requested, previous, beforePause, atStart, stopEnded;
        uint32_t result, after;
        int64_t recordMove;
        Play play;
        int64_t playMove;
        uint32_t posted;
    } rows[] = {
            {REC_RECORD, REC_PLAY, 0, 0, 0, 0, REC_PLAY, 0, kSame, 0, 0},
            {REC_RECORD, REC_STOP, 0, 1, 1, 1, REC_RECORD, kStoppedFor, kSame, 0, 0},
            {REC_RECORD, REC_STOP, 0, 1, 0, 1, REC_RECORD, 0, kSame, 0, 0},
            {REC_RECORD, REC_IDLE, 0, 1, 0, 1, REC_RECORD, 0, kSame, 0, 0},
            {REC_RECORD, REC_FAST_FORWARD, 0, 0, 0, 1, REC_RECORD, 0, kSame, 0, 0},
            {REC_RECORD, REC_PAUSE, REC_RECORD, 1, 0, 1, REC_RECORD, kPaused, kSame, 0, 0},
            {REC_PLAY, REC_PAUSE, REC_PLAY, 0, 0, 1, REC_PLAY, 0, kMoved, kPaused, 0},
            {REC_PLAY, REC_PAUSE, REC_REWIND, 0, 0, 1, REC_PLAY, 0, kMoved, kPaused + kTurned, 0},
            {REC_PLAY, REC_PAUSE, REC_RECORD, 1, 0, 1, REC_PLAY, kPaused, kNow, 0, 0},
            {REC_PLAY, REC_STOP, 0, 0, 0, 1, REC_PLAY, 0, kNow, 0, 0},
            {REC_PLAY, REC_FAST_FORWARD, 0, 0, 0, 1, REC_PLAY, 0, kSame, 0, 0},
            {REC_PLAY, REC_REWIND, 0, 0, 0, 1, REC_PLAY, 0, kMoved, kTurned, 0},
            {REC_PLAY, REC_IDLE, 0, 1, 0, 0, REC_IDLE, 0, kSame, 0, 0},
            {REC_PLAY, REC_RECORD, 0, 1, 0, 0, REC_RECORD, 0, kSame, 0, 0},
            {REC_PLAY, REC_PLAY, 0, 0, 0, 0, REC_PLAY, 0, kSame, 0, 0},
            {REC_STOP, REC_STOP, 0, 0, 0, 0, REC_STOP, 0, kSame, 0, 0},
            {REC_STOP, REC_RECORD, 0, 1, 0, 1, REC_STOP, 0, kSame, 0, 0},
            {REC_STOP, REC_PLAY, 0, 0, 0, 1, REC_STOP, 0, kSame, 0, 0},
            {REC_STOP, REC_PAUSE, REC_PLAY, 0, 0, 1, REC_STOP, 0, kMoved, kPaused, 0},
            {REC_STOP, REC_PAUSE, REC_RECORD, 1, 0, 1, REC_STOP, kPaused, kSame, 0, 0},
            {REC_PAUSE, REC_PAUSE, REC_PLAY, 0, 0, 0, REC_PAUSE, 0, kSame, 0, 0},
            {REC_PAUSE, REC_PLAY, 0, 0, 0, 1, REC_PAUSE, 0, kSame, 0, 0},
            {REC_FAST_FORWARD, REC_PAUSE, REC_PLAY, 0, 0, 1, REC_FAST_FORWARD, 0, kMoved, kPaused, 0},
            {REC_FAST_FORWARD, REC_PAUSE, REC_REWIND, 0, 0, 1, REC_FAST_FORWARD, 0, kMoved, kPaused + kTurned, 0},
            {REC_FAST_FORWARD, REC_PAUSE, REC_RECORD, 1, 0, 1, REC_FAST_FORWARD, kPaused, kNow, 0, 0},
            {REC_FAST_FORWARD, REC_PLAY, 0, 0, 0, 1, REC_FAST_FORWARD, 0, kSame, 0, 0},
            {REC_FAST_FORWARD, REC_STOP, 0, 0, 0, 1, REC_FAST_FORWARD, 0, kNow, 0, 0},
            {REC_FAST_FORWARD, REC_IDLE, 0, 1, 0, 0, REC_IDLE, 0, kSame, 0, 0},
            {REC_FAST_FORWARD, REC_RECORD, 0, 1, 0, 0, REC_RECORD, 0, kSame, 0, 0},
            {REC_FAST_FORWARD, REC_FAST_FORWARD, 0, 0, 0, 0, REC_FAST_FORWARD, 0, kSame, 0, 0},
            {REC_FAST_FORWARD, REC_REWIND, 0, 0, 0, 0, REC_REWIND, 0, kSame, 0, 0},
            {REC_REWIND, REC_PAUSE, REC_REWIND, 0, 0, 1, REC_REWIND, 0, kMoved, kPaused, 0},
            {REC_REWIND, REC_PAUSE, REC_FAST_FORWARD, 0, 0, 1, REC_REWIND, 0, kNow, 0, 0},
            {REC_REWIND, REC_PAUSE, REC_RECORD, 1, 0, 1, REC_REWIND, kPaused, kNow, 0, 0},
            {REC_REWIND, REC_STOP, 0, 0, 0, 1, REC_REWIND, 0, kNow, 0, 0},
            {REC_REWIND, REC_PLAY, 0, 0, 0, 1, REC_REWIND, 0, kNow, 0, 0},
            {REC_REWIND, REC_IDLE, 0, 1, 0, 0, REC_IDLE, 0, kSame, 0, 0},
            {REC_REWIND, REC_RECORD, 0, 1, 0, 0, REC_RECORD, 0, kSame, 0, 0},
            {REC_REWIND, REC_FAST_FORWARD, 0, 0, 0, 0, REC_FAST_FORWARD, 0, kSame, 0, 0},
            {REC_REWIND, REC_REWIND, 0, 0, 0, 0, REC_REWIND, 0, kSame, 0, 0},
            {REC_IDLE, REC_PLAY, 0, 0, 0, 1, REC_IDLE, 0, kSame, 0, 0},
            {REC_IDLE, REC_RECORD, 0, 1, 0, 1, REC_IDLE, 0, kSame, 0, 0},
            // Resuming posts the interrupted mode's message and stays paused.
            {REC_RESUME, REC_PAUSE, REC_RECORD, 1, 0, 0, REC_PAUSE, kPaused, kSame, 0, EV_REC_RECORD},
            {REC_RESUME, REC_PAUSE, REC_PLAY, 0, 0, 0, REC_PAUSE, 0, kMoved, kPaused, EV_REC_PLAY},
            {REC_RESUME, REC_PAUSE, REC_STOP, 0, 0, 0, REC_PAUSE, 0, kSame, 0, EV_REC_STOP},
            {REC_RESUME, REC_PAUSE, REC_FAST_FORWARD, 0, 0, 0, REC_PAUSE, 0, kMoved, kPaused, EV_REC_FAST_FORWARD},
            {REC_RESUME, REC_PAUSE, REC_REWIND, 0, 0, 0, REC_PAUSE, 0, kMoved, kPaused, EV_REC_REWIND},
            {REC_RESUME, REC_PAUSE, REC_IDLE, 0, 0, 1, REC_IDLE, 0, kSame, 0, 0},
    };
    // Each row starts from a fresh recording of three positions and the stop's gap (four records).
    // The clock is moved 1 s on, then the fields are written directly to put the recorder in the
    // row's situation.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "asked " << row.requested << " after " << row.previous << " (paused in "
                                        << row.beforePause << ", at start " << row.atStart << ")");
        auto r = MakeRecording(3);
        os::Clock::Advance(1000);
        r->state = row.previous;
        r->stateBeforePause = row.beforePause;
        r->atStart = row.atStart;
        r->stopEndedRecording = row.stopEnded;
        // The stop lies 500 ms back and the pause 700 ms back, so the bases of a resumed mode must
        // move by exactly kStoppedFor or kPaused.
        r->recordStoppedAt = Now() - kStoppedFor;
        r->pauseStart = Now() - kPaused;
        r->lastRecordTime = 40;
        r->reverseOrigin = 300;
        // With MakeRecording(3) this is 4: three positions and the gap. A recording puts the
        // cursor on 4; other rows put it on 2.
        const uint32_t records = RecordCount(*r);
        // A recording stands on its end record; play stands inside.
        r->cursor = row.previous == REC_RECORD || row.beforePause == REC_RECORD ? records : 2;
        RecordHeader beforeCursor;
        // The header before the cursor is saved because a switch to rewind must take its time as
        // reverseOrigin.
        std::memcpy(&beforeCursor, r->stream + r->index[r->cursor - 1], sizeof beforeCursor);
        const uint32_t recordBase = r->recordBase, playBase = r->playBase;

        // The base shifts are unsigned differences cast to int32_t, so a negative move such as
        // kTurned compares correctly.
        EXPECT_EQ(r->SetState(row.requested), row.result);
        EXPECT_EQ(r->GetState(), int32_t(row.after));
        EXPECT_EQ(int32_t(r->recordBase - recordBase), row.recordMove);
        // A fresh forward start resets the play clock and the cursor. A fresh rewind resets only
        // the clock and counts back from the saved header.
        if (row.play == kNow && row.after != REC_REWIND) {
            EXPECT_EQ(r->playBase, Now());
            EXPECT_EQ(r->cursor, 0u) << "play starts at the first record";
        } else if (row.play == kNow) {
            EXPECT_EQ(r->playBase, Now());
            EXPECT_EQ(r->reverseOrigin, beforeCursor.time) << "backward times count from the record before the cursor";
        } else {
            EXPECT_EQ(int32_t(r->playBase - playBase), row.play == kMoved ? row.playMove : 0);
        }
        // A stop ends a recording whether the recording was running or paused.
        const bool stopsRecording =
                row.requested == REC_STOP && (row.previous == REC_RECORD || row.beforePause == REC_RECORD);
        // Recording goes on after the record at the cursor; a stop of a
        // recording marks the seam.
        const uint32_t kept = row.after == REC_RECORD ? std::min(records, r->cursor + 1) : records;
        // The stop of a recording appends a gap, so one record more than kept.
        EXPECT_EQ(RecordCount(*r), kept + (stopsRecording ? 1 : 0));
        if (stopsRecording) {
            EXPECT_EQ(r->stopEndedRecording, 1u);
        }
        // At most one message may be posted, and only when the row names one.
        const std::vector<Message> posted = TakeQueuedMessages();
        if (row.posted) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].type, row.posted);
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
}

// Reads the whole recording as replay would and gives each record's due time.
std::vector<uint32_t> DueTimes(Recorder& r, uint32_t backward) {
    std::vector<uint32_t> due;
    for (int n = 0; n < 1000; ++n) {
        RecordHeader h;
        // The peek comes before the read so the due time is known before the cursor moves; each
        // read then moves the cursor one record in the direction given by backward.
        r.PeekNext(&h, backward);
        if (h.type == REC_END) break;
        due.push_back(h.time);
        if (h.type == REC_POSITION) {
            PositionRecord p;
            EXPECT_EQ(r.ReadPosition(&p, backward), 1u);
            EXPECT_EQ(p.header.time, h.time) << "the read maps the time as the peek did";
        } else if (h.type == REC_BUTTON) {
            ButtonRecord b;
            r.ReadButton(&b, backward);
        } else {
            RecordHeader m;
            r.ReadMarker(&m, backward);
        }
    }
    return due;
}

TEST_F(RecorderTest, FastForwardPlaysEachIntervalAfterTheFirstInAFifth) {
    // Six positions 100 ms apart, with the gap 100 ms after the last, give seven due times.
    auto r = MakeRecording(6);
    ASSERT_EQ(r->SetState(REC_FAST_FORWARD), 1u);
    const uint32_t start = Now();
    const std::vector<uint32_t> due = DueTimes(*r, 0);
    ASSERT_EQ(due.size(), 7u); // six positions and the gap
    EXPECT_EQ(due[0], start);
    // Only the first interval keeps its 100 ms; each later one plays in 100 / 5 = 20 ms.
    EXPECT_EQ(due[1] - due[0], 100u);
    for (size_t i = 2; i < due.size(); ++i) EXPECT_EQ(due[i] - due[i - 1], 20u) << i;

    // At normal speed the intervals stay.
    auto plain = MakeRecording(6);
    plain->SetState(REC_PLAY);
    const std::vector<uint32_t> normal = DueTimes(*plain, 0);
    // At plain play speed every gap of 100 ms between records stays 100 ms on the play clock.
    for (size_t i = 1; i < normal.size(); ++i) EXPECT_EQ(normal[i] - normal[i - 1], 100u);
}

TEST_F(RecorderTest, RewindCountsBackFromTheRecordBeforeTheCursor) {
    // A backward time is reverseOrigin minus the record's time. The gap at 400 maps to 400 − 400 =
    // 0, so it is due at playBase itself.
    auto r = MakeRecording(4); // positions at 0, 100, 200, 300; the gap at 400
    ASSERT_EQ(r->SetState(REC_REWIND), 1u);
    EXPECT_EQ(r->reverseOrigin, 400u) << "the gap before the cursor";
    RecordHeader h;
    r->PeekNext(&h, 1);
    EXPECT_EQ(h.type, REC_GAP);
    EXPECT_EQ(h.time, r->playBase) << "its backward time is 0";
    const uint32_t start = Now();
    const std::vector<uint32_t> due = DueTimes(*r, 1);
    // Backward the intervals after the first play fast too; the first
    // record reached ends the rewind.
    ASSERT_EQ(due.size(), 5u);
    EXPECT_EQ(due[0], start);
    EXPECT_EQ(due[1] - due[0], 100u);
    EXPECT_EQ(due[2] - due[1], 20u);
    EXPECT_EQ(r->cursor, 0u);
    r->PeekNext(&h, 1);
    EXPECT_EQ(h.type, REC_END);
    // Past the first record the peek gives the end record with time 0.
    EXPECT_EQ(h.time, 0u);
}

TEST_F(RecorderTest, LoopPlayRestartsAtTheFirstRecordAndOtherModesStop) {
    auto r = MakeRecording(3);
    r->SetLoop(1);
    r->SetState(REC_PLAY);
    PositionRecord p;
    RecordHeader h;
    // Reading three positions and the gap takes play to the end; with loop set, the next peek
    // wraps back to the first record.
    for (int i = 0; i < 3; ++i) r->ReadPosition(&p, 0);
    r->ReadMarker(&h, 0);
    os::Clock::Advance(250);
    r->PeekNext(&h, 0);
    EXPECT_EQ(h.type, REC_POSITION);
    EXPECT_EQ(r->cursor, 0u);
    EXPECT_EQ(h.time, Now()) << "the play clock starts again";

    // Loop applies only to play: fast forward stops on the end record after the three positions
    // and the gap, with the cursor at 4.
    auto fast = MakeRecording(3);
    fast->SetLoop(1);
    fast->SetState(REC_FAST_FORWARD);
    DueTimes(*fast, 0);
    fast->PeekNext(&h, 0);
    EXPECT_EQ(h.type, REC_END);
    EXPECT_EQ(fast->cursor, 4u);
}

// Angles are 16-bit turns. From 65000 to 500 the short way crosses 0, a step of 1036, so halfway
// is 65000 + 518 = 65518. The step is truncated toward zero: 0 to 3 halfway gives 1, and 3 to 0
// gives 3 − 1 = 2. The eye moves linearly, 10 × f.
TEST_F(RecorderTest, AnglesTurnTheShortWayAndTruncate) {
    const struct {
        uint16_t from, to;
        float f;
        uint16_t want;
    } cases[] = {{65000, 500, 0.5f, 65518}, {100, 65436, 0.5f, 0}, {0, 1000, 0.25f, 250},
                 {0, 3, 0.5f, 1},           {3, 0, 0.5f, 2},       {1000, 1000, 0.7f, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        PositionRecord a = At(0, c.from), b = At(10, c.to);
        a.angles.pitch = c.from;
        b.angles.pitch = c.to;
        const ReplayPose pose = InterpolatePose(a, b, c.f);
        EXPECT_EQ(pose.angles.yaw, c.want);
        EXPECT_EQ(pose.angles.pitch, c.want);
        EXPECT_FLOAT_EQ(pose.eye.x, 10 * c.f);
    }
}

// A mode key while paused: the paused clock skips the pause first, no
// resume message is posted, and the mode goes on from where it paused.
TEST_F(RecorderTest, EveryModeKeyDuringAPauseSkipsThePause) {
    // The mode the recorder was paused in, the key pressed during the pause, and the state
    // expected after the key.
    struct Case {
        uint32_t pausedIn, key;
        uint32_t after;
    } cases[] = {
            {REC_PLAY, REC_PLAY, REC_PLAY},
            {REC_PLAY, REC_FAST_FORWARD, REC_FAST_FORWARD},
            {REC_FAST_FORWARD, REC_PLAY, REC_PLAY},
            {REC_FAST_FORWARD, REC_FAST_FORWARD, REC_FAST_FORWARD},
            {REC_REWIND, REC_REWIND, REC_REWIND},
            {REC_PLAY, REC_REWIND, REC_REWIND},
            {REC_FAST_FORWARD, REC_REWIND, REC_REWIND},
            {REC_REWIND, REC_PLAY, REC_PLAY},
            {REC_REWIND, REC_FAST_FORWARD, REC_FAST_FORWARD},
            {REC_PLAY, REC_STOP, REC_STOP},
            {REC_PLAY, REC_IDLE, REC_IDLE}, // C: the clear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paused in " << c.pausedIn << ", key " << c.key);
        // Ten positions give room to play 250 ms and still have records ahead in either direction.
        auto r = MakeRecording(10);
        const bool back = c.pausedIn == REC_REWIND;
        // Rewind needs records behind the cursor, so the recording is first played to its end and
        // stopped there.
        if (back) {
            r->SetState(REC_PLAY);
            DueTimes(*r, 0); // to the end, then backward from there
            r->SetState(REC_STOP);
        }
        ASSERT_EQ(r->SetState(c.pausedIn), 1u);
        // Play 250 ms: the records due by then are read.
        os::Clock::Advance(250);
        RecordHeader h;
        // Records already due are read until the next one is still ahead of the clock, as replay
        // would do after 250 ms.
        for (r->PeekNext(&h, back); h.time < Now() && h.type != REC_END; r->PeekNext(&h, back)) {
            PositionRecord p;
            if (h.type == REC_POSITION)
                r->ReadPosition(&p, back);
            else
                r->ReadMarker(&h, back);
        }
        // The wait left until the next record is due at the moment of the pause; an unchanged wait
        // after it shows the pause took no play time.
        const uint32_t waitBefore = h.time - Now();
        const uint32_t cursor = r->cursor;
        ASSERT_EQ(r->SetState(REC_PAUSE), 1u);
        os::Clock::Advance(3000);
        // Messages posted by the pause itself are dropped, so only the key's messages are checked.
        TakeQueuedMessages();
        // The idle key is the clear, which goes through Clear rather than SetState.
        const uint32_t accepted = c.key == REC_IDLE ? r->Clear() : r->SetState(c.key);
        EXPECT_EQ(accepted, 1u);
        EXPECT_EQ(r->GetState(), int32_t(c.after));
        EXPECT_TRUE(TakeQueuedMessages().empty()) << "no resume message";
        const bool sameWay = (c.key == REC_REWIND) == back;
        // Stop and clear end the mode, so cursor and timing are not checked for them.
        if (c.after == REC_STOP || c.after == REC_IDLE) continue;
        EXPECT_EQ(r->cursor, cursor) << "the mode goes on where it paused";
        const bool backNow = c.after == REC_REWIND;
        r->PeekNext(&h, backNow);
        ASSERT_NE(h.type, REC_END);
        if (sameWay && c.pausedIn == c.key) {
            EXPECT_EQ(h.time - Now(), waitBefore) << "the pause took no play time";
        } else {
            // Any other mode: the next record is due within about one
            // interval, not 3 s early or late.
            EXPECT_LE(int32_t(h.time - Now()), 200);
            EXPECT_GE(int32_t(h.time - Now()), -200);
        }
    }
}

TEST_F(RecorderTest, RecordingOnAfterAPlaybackKeepsTheRecordAtTheCursor) {
    auto r = MakeRecording(3);
    r->SetState(REC_PLAY);
    PositionRecord p;
    r->ReadPosition(&p, 0);
    // Two reads leave the cursor on index 2. Pausing and then recording keeps records 0 to 2 and
    // drops the gap at 3.
    r->ReadPosition(&p, 0); // the cursor stands on the third position
    ASSERT_EQ(r->SetState(REC_PAUSE), 1u);
    ASSERT_EQ(r->SetState(REC_RECORD), 1u);
    EXPECT_TRUE(StreamIsWellFormed(*r));
    EXPECT_EQ(RecordCount(*r), 3u) << "the gap after the cursor's record is dropped";
    for (float x : {10.0f, 11.0f}) {
        PositionRecord q = At(x);
        ASSERT_EQ(r->AppendPosition(&q), 1u);
    }
    EXPECT_TRUE(StreamIsWellFormed(*r));
    ASSERT_EQ(RecordCount(*r), 5u);
    // The stream is read raw to show that the new positions follow the kept ones directly: 0, 1,
    // 2, then 10, 11.
    const float xs[] = {0, 1, 2, 10, 11};
    for (uint32_t i = 0; i < 5; ++i) {
        PositionRecord q;
        std::memcpy(&q, r->stream + r->index[i], sizeof q);
        EXPECT_EQ(q.eye.x, xs[i]) << i;
    }
}

TEST_F(RecorderTest, APauseOfARecordingAndTheStopsCutNothingButTheStandingTime) {
    // Record, pause 3 s, record again: the times go on from the pause.
    auto r = std::make_unique<Recorder>();
    r->SetState(REC_RECORD);
    PositionRecord p = At(0);
    r->AppendPosition(&p);
    os::Clock::Advance(100);
    r->AppendPosition(&p);
    r->SetState(REC_PAUSE);
    os::Clock::Advance(3000);
    // The resume only posts EV_REC_RECORD and stays paused; the later SetState(REC_RECORD) does
    // the resuming.
    r->SetState(REC_RESUME);
    std::vector<Message> posted = TakeQueuedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, EV_REC_RECORD);
    os::Clock::Advance(5);
    EXPECT_EQ(r->SetState(REC_RECORD), 1u);
    os::Clock::Advance(100);
    r->AppendPosition(&p);
    // The 3005 ms between the pause and the new record request are cut out, so 100 + 100 = 200.
    EXPECT_EQ(p.header.time, 200u);
    // A stop, 2 s, record again: the stopped time is cut out as well.
    r->SetState(REC_STOP);
    os::Clock::Advance(2000);
    r->SetState(REC_RECORD);
    os::Clock::Advance(100);
    r->AppendPosition(&p);
    // The 2 s stop is cut out too: 200 + 100 = 300. The stop's gap stays as record 3 between the
    // two stretches.
    EXPECT_EQ(p.header.time, 300u);
    EXPECT_TRUE(StreamIsWellFormed(*r));
    EXPECT_EQ(r->TypeAt(3), REC_GAP);
}

} // namespace
