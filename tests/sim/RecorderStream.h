// Helpers for the recorder's tests: a recording made on the fake clock and
// the stream's invariants.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "os/Clock.h"
#include "sim/Recorder.h"

inline uint32_t SizeOfRecord(uint8_t type) {
    return type == REC_POSITION ? 28u : type == REC_BUTTON ? 16u : type == REC_GAP ? 8u : 0u;
}

// Records contiguous from offset 0, each index entry the one before plus
// its size, an end record behind the last, the cursor within the records,
// and no entry past the index.
inline testing::AssertionResult StreamIsWellFormed(const Recorder& r) {
    uint32_t i = 0;
    for (; i + 1 < Recorder::kIndexSize; ++i) {
        const uint8_t type = r.stream[r.index[i]];
        if (type == REC_END) break;
        if (type == 0 && i == 0) break; // a stream emptied to begin a recording
        const uint32_t size = SizeOfRecord(type);
        if (!size) return testing::AssertionFailure() << "record " << i << " has type " << int(type);
        if (r.index[i + 1] != r.index[i] + size)
            return testing::AssertionFailure()
                   << "record " << i + 1 << " is at " << r.index[i + 1] << ", not " << r.index[i] + size;
        if (r.index[i + 1] + 8 > Recorder::kStreamSize) return testing::AssertionFailure() << "past the stream";
    }
    if (i + 1 >= Recorder::kIndexSize) return testing::AssertionFailure() << "no end record in the index";
    for (uint32_t k = i + 2; k < Recorder::kIndexSize; ++k)
        if (r.index[k] != 0) return testing::AssertionFailure() << "index entry " << k << " after the end";
    if (r.cursor > i) return testing::AssertionFailure() << "cursor " << r.cursor << " past the end at " << i;
    return testing::AssertionSuccess();
}

// The number of records before the end record.
inline uint32_t RecordCount(const Recorder& r) {
    uint32_t i = 0;
    while (i + 1 < Recorder::kIndexSize && SizeOfRecord(r.stream[r.index[i]])) ++i;
    return i;
}

inline PositionRecord At(float x, uint16_t yaw = 0) {
    PositionRecord p;
    p.eye = Vector3{x, 0, 0};
    p.angles.yaw = yaw;
    return p;
}

// A recorder on the fake clock that recorded `count` positions `stepMs`
// apart (x = 0, 1, 2 ...) and was stopped `stepMs` after the last.
inline std::unique_ptr<Recorder> MakeRecording(int count, uint32_t stepMs = 100) {
    auto r = std::make_unique<Recorder>();
    r->SetState(REC_RECORD);
    for (int i = 0; i < count; ++i) {
        if (i) os::Clock::Advance(stepMs);
        PositionRecord p = At(float(i), uint16_t(i * 100));
        r->AppendPosition(&p);
    }
    os::Clock::Advance(stepMs);
    r->SetState(REC_STOP);
    return r;
}
