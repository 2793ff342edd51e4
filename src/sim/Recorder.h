// The in-memory recording of a walk, embedded in the level screen. Until the
// recorder is built it stays idle: it records nothing and refuses every
// append, so the simulation and the zone scan run as without a recording.
#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "sim/Angles.h"

enum RecorderState : int32_t {
    REC_IDLE = 0,
    REC_STOP,
    REC_RECORD,
    REC_PLAY,
    REC_PAUSE,
    REC_FAST_FORWARD,
    REC_REWIND,
};

constexpr uint32_t REC_POSITION = 1;

// One position record: the eye and the view angles of a step.
struct PositionRecord {
    uint32_t type = REC_POSITION;
    Vector3 eye;
    Angles angles;
};

class Recorder {
public:
    int32_t GetState() const { return state; }
    // 1 when appended; 0 when refused (full, or nothing is recorded).
    int AppendPosition(const PositionRecord&) { return 0; }
    int AppendButton(int32_t /*button*/, int32_t /*state*/) { return 0; }
    int32_t GetCursorOffset() const { return 0; }
    // Moves the clock of a running recording or replay by time the level
    // stood still, so it goes on where it was.
    void ShiftRunningClock(uint32_t /*ms*/) {}

    int32_t state = REC_IDLE;
    uint32_t panelShown = 0;
};
