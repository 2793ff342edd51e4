// The in-memory recording of a walk, embedded in the level screen: a stream
// of packed records (positions, info-picture changes, gaps, the end) with
// an index, its state machine (record, play, fast forward, rewind, pause,
// stop) and the play clock that maps stored times to due times.
#pragma once
#include <cstdint>

#include "core/MessageTypes.h"
#include "core/Vector3.h"
#include "sim/Angles.h"

enum RecorderState : int32_t {
    REC_IDLE = 0,
    REC_RECORD = 1,
    REC_PLAY = 2,
    REC_STOP = 3,
    REC_PAUSE = 4,
    REC_FAST_FORWARD = 5,
    REC_REWIND = 6,
    // A request only: go back to the state the pause interrupted.
    REC_RESUME = 10,
};

// Record types in the stream.
constexpr uint8_t REC_POSITION = 1;
constexpr uint8_t REC_BUTTON = 3;
constexpr uint8_t REC_END = 4;
constexpr uint8_t REC_GAP = 5;

// Every record starts with this header; `time` is milliseconds since the
// recording's start (0 in the end record behind each append).
struct RecordHeader {
    uint8_t type = REC_END;
    uint8_t reserved[3] = {0, 0, 0};
    uint32_t time = 0;
};

// The viewer's eye and view angles at a step.
struct PositionRecord {
    RecordHeader header{REC_POSITION};
    Vector3 eye;
    Angles angles;
    uint16_t reserved = 0;
};

// A change of an info button: button 0 is the info picture (1 shown).
struct ButtonRecord {
    RecordHeader header{REC_BUTTON};
    uint32_t button = 0;
    uint32_t state = 0;
};

static_assert(sizeof(RecordHeader) == 8 && sizeof(PositionRecord) == 28 && sizeof(ButtonRecord) == 16,
              "records are packed as the stream stores them");

class Recorder {
public:
    static constexpr uint32_t kStreamSize = 50000;
    static constexpr uint32_t kIndexSize = 10000;
    // An append is refused once the record at the cursor starts beyond this.
    static constexpr int32_t kFullOffset = 49900;

    Recorder();

    int32_t GetState() const { return static_cast<int32_t>(state); }
    // Playing in either direction: the level's turns replay.
    bool IsReplaying() const { return IsReplayingState(state); }
    static bool IsReplayingState(uint32_t s) { return s == REC_PLAY || s == REC_FAST_FORWARD || s == REC_REWIND; }
    // Stopped or paused: the panel takes the mouse, the media pages stay shut.
    bool IsStoppedOrPaused() const { return state == REC_STOP || state == REC_PAUSE; }
    // Time the level stood (a modal window, an idle window) does not count
    // in a running recording or replay.
    void ShiftRunningClock(uint32_t ms);
    // 1 when the change is accepted; 0 when refused (the state stays).
    uint32_t SetState(uint32_t requested);
    // Back to REC_IDLE with the panel hidden.
    void Reset();
    void SetLoop(uint32_t flag) { loop = flag; }
    uint32_t IsFull() const;
    void BeginRecording();
    // Each writes the record's time and appends it: 1, or 0 when full.
    uint32_t AppendPosition(PositionRecord* record);
    uint32_t AppendButton(ButtonRecord* record);
    uint32_t AppendMarker(RecordHeader* record);
    // A button record of this button and state.
    uint32_t AppendButton(uint32_t button, uint32_t buttonState);
    uint32_t GetCursorOffset() const { return index[cursor]; }
    void Rewind() { cursor = 0; }
    // Only when stopped or paused: an empty recording again. 0 otherwise.
    uint32_t Clear();

    // The next record's type and due time on the play clock; the cursor
    // stays. Backward it is the record before the cursor.
    void PeekNext(RecordHeader* out, uint32_t backward);
    // Copy the next record (time mapped to the play clock), move the cursor.
    void ReadMarker(RecordHeader* out, uint32_t backward);
    uint32_t ReadPosition(PositionRecord* out, uint32_t backward);
    uint32_t ReadButton(ButtonRecord* out, uint32_t backward);
    // The interpolation target: the next position record after the current
    // one (its time where it will fall due, the clock left alone); 0 when
    // there is none.
    uint32_t PeekNextPosition(PositionRecord* out, uint32_t backward);

    // The type of the record at index entry i; REC_END past the records.
    uint8_t TypeAt(uint32_t i) const;

    uint8_t stream[kStreamSize];
    uint32_t index[kIndexSize];
    uint32_t cursor = 0;
    uint32_t panelShown = 0;
    uint32_t state = REC_IDLE;
    uint32_t previousState = REC_IDLE;
    uint32_t loop = 0;
    uint32_t recordBase = 0;
    uint32_t playBase = 0;
    uint32_t pauseStart = 0;
    uint32_t stateBeforePause = REC_IDLE;
    uint32_t pauseHoldsPointer = 0;
    uint32_t atStart = 1;
    int32_t fastForwardDivisor = 5;
    int32_t rewindDivisor = 5;
    uint32_t reverseOrigin = 0;
    uint32_t lastRecordTime = 0;
    // 1 from a stop that ended a recording until the next recording
    // begins: only then is the stopped time cut out of the recording.
    uint32_t stopEndedRecording = 0;
    uint32_t recordStoppedAt = 0;

private:
    // Empty stream and index, an end record at the cursor 0.
    void Empty();
    uint32_t Append(const void* record, uint32_t size);
    // The stored time of a record mapped to the play clock, compressing
    // the clock for fast play and noting the time when asked.
    uint32_t Map(uint32_t stored, uint32_t backward, bool compress, bool note);
    // How far a fast read of a record at play time t moves the play clock.
    uint32_t Compression(uint32_t t, uint32_t backward) const;
    // The due time a read of this record would give now, the clock left alone.
    uint32_t Forecast(uint32_t stored, uint32_t backward) const;
    uint32_t SizeAt(uint32_t i) const;
    // The record of this type at the cursor (before it, backward), its time
    // mapped; moves the cursor. 0 when the record there is of another type.
    // noteBackward: a backward read notes its time as the last record time.
    template <typename Record>
    uint32_t ReadRecord(Record* out, uint8_t type, uint32_t backward, bool noteBackward);
    // Moves the clock that stood during the pause to now.
    void CatchUpPausedClock(uint32_t now);
    void StartRewind(uint32_t now);
    // The transition to the resulting state; 0 when refused.
    uint32_t Apply(uint32_t now);
};
