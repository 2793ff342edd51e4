#include "sim/Recorder.h"

#include <cstring>

#include "core/MessageQueue.h"
#include "os/Clock.h"

namespace {

uint32_t Now() { return os::Clock::TimeGetTime(); }

uint32_t SizeOfType(uint8_t type) {
    switch (type) {
        case REC_POSITION:
            return sizeof(PositionRecord);
        case REC_BUTTON:
            return sizeof(ButtonRecord);
        case REC_GAP:
            return sizeof(RecordHeader);
        default:
            return 0; // an end record (or the zero of an emptied stream) is overwritten
    }
}

// What resuming a pause posts, by the state the pause interrupted.
struct ResumeRow {
    uint32_t state;
    uint32_t event;
};

constexpr ResumeRow kResume[] = {
        {REC_RECORD, EV_REC_RECORD}, {REC_PLAY, EV_REC_PLAY},
        {REC_STOP, EV_REC_STOP},     {REC_FAST_FORWARD, EV_REC_FAST_FORWARD},
        {REC_REWIND, EV_REC_REWIND},
};

} // namespace

Recorder::Recorder() {
    // The other fields start from their declared values.
    Reset();
    Empty();
    playBase = Now();
    pauseStart = Now();
}

void Recorder::Reset() {
    SetState(REC_IDLE);
    panelShown = 0;
}

void Recorder::Empty() {
    std::memset(stream, 0, sizeof stream);
    std::memset(index, 0, sizeof index);
    cursor = 0;
    recordBase = Now();
    stopEndedRecording = 0;
    RecordHeader end;
    AppendMarker(&end);
    cursor = 0;
}

uint32_t Recorder::Clear() {
    if (state != REC_STOP && state != REC_PAUSE) return 0;
    SetState(REC_IDLE);
    Empty();
    return 1;
}

uint32_t Recorder::IsFull() const {
    // Two index entries must stay free: the new record's and the end's.
    return cursor + 2 >= kIndexSize || static_cast<int32_t>(index[cursor]) > kFullOffset;
}

void Recorder::BeginRecording() {
    if (cursor == 0) {
        std::memset(stream, 0, sizeof stream);
        std::memset(index, 0, sizeof index);
        recordBase = Now();
    } else {
        // The recording goes on from the current record; the rest is dropped.
        std::memset(index + cursor + 1, 0, (kIndexSize - cursor - 1) * sizeof index[0]);
        // The end record stands behind the record kept at the cursor at once.
        const uint32_t kept = SizeAt(cursor);
        if (kept && cursor + 1 < kIndexSize && index[cursor] + kept + sizeof(RecordHeader) <= kStreamSize) {
            index[cursor + 1] = index[cursor] + kept;
            const RecordHeader end;
            std::memcpy(stream + index[cursor + 1], &end, sizeof end);
        }
    }
    atStart = 1;
    stopEndedRecording = 0;
}

uint8_t Recorder::TypeAt(uint32_t i) const {
    if (i >= kIndexSize || (i > 0 && index[i] == 0)) return REC_END;
    const uint32_t offset = index[i];
    if (offset + sizeof(RecordHeader) > kStreamSize) return REC_END;
    // The zero byte of a stream emptied to begin a recording ends it too.
    return stream[offset] == 0 ? REC_END : stream[offset];
}

uint32_t Recorder::SizeAt(uint32_t i) const {
    if (i >= kIndexSize || (i > 0 && index[i] == 0)) return 0;
    return SizeOfType(TypeAt(i));
}

uint32_t Recorder::Append(const void* record, uint32_t size) {
    if (IsFull()) return 0;
    uint32_t at = cursor;
    uint32_t offset = index[at];
    // A record kept at the cursor (recording goes on after a playback or a
    // pause) stays: the new record follows it with an index entry of its own.
    const uint32_t kept = SizeAt(at);
    if (kept) {
        offset += kept;
        ++at;
    }
    if (at + 1 >= kIndexSize || offset + size + sizeof(RecordHeader) > kStreamSize) return 0;
    std::memcpy(stream + offset, record, size);
    index[at] = offset;
    cursor = at + 1;
    index[cursor] = offset + size;
    const RecordHeader end;
    std::memcpy(stream + index[cursor], &end, sizeof end);
    return 1;
}

uint32_t Recorder::AppendPosition(PositionRecord* record) {
    record->header.time = Now() - recordBase;
    return Append(record, sizeof *record);
}

uint32_t Recorder::AppendButton(ButtonRecord* record) {
    record->header.time = Now() - recordBase;
    return Append(record, sizeof *record);
}

uint32_t Recorder::AppendMarker(RecordHeader* record) {
    record->time = Now() - recordBase;
    return Append(record, sizeof *record);
}

uint32_t Recorder::AppendButton(uint32_t button, uint32_t buttonState) {
    ButtonRecord record;
    record.button = button;
    record.state = buttonState;
    return AppendButton(&record);
}

uint32_t Recorder::Compression(uint32_t t, uint32_t backward) const {
    const int32_t d = backward ? rewindDivisor : fastForwardDivisor;
    if (d <= 0 || lastRecordTime == 0 || lastRecordTime >= t) return 0;
    const int64_t gap = static_cast<int32_t>(t - lastRecordTime);
    return static_cast<uint32_t>(static_cast<int32_t>((d - 1) * gap / d));
}

uint32_t Recorder::Map(uint32_t stored, uint32_t backward, bool compress, bool note) {
    const uint32_t t = backward ? reverseOrigin - stored : stored;
    if (compress) playBase -= Compression(t, backward);
    if (note) lastRecordTime = t;
    return t + playBase;
}

uint32_t Recorder::Forecast(uint32_t stored, uint32_t backward) const {
    const uint32_t t = backward ? reverseOrigin - stored : stored;
    const bool fast = backward || state == REC_FAST_FORWARD;
    return t + playBase - (fast ? Compression(t, backward) : 0);
}

void Recorder::PeekNext(RecordHeader* out, uint32_t backward) {
    if (backward) {
        if (cursor == 0) {
            *out = RecordHeader{REC_END};
            return;
        }
        std::memcpy(out, stream + index[cursor - 1], sizeof *out);
        if (reverseOrigin == 0) reverseOrigin = out->time;
        out->time = Map(out->time, 1, true, true);
        return;
    }
    // Looping play starts again at the first record; a recording without
    // records ends instead of looping over nothing.
    if (TypeAt(cursor) == REC_END && loop && state == REC_PLAY && TypeAt(0) != REC_END) {
        Rewind();
        playBase = Now();
    }
    if (TypeAt(cursor) == REC_END) {
        *out = RecordHeader{REC_END};
    } else {
        std::memcpy(out, stream + index[cursor], sizeof *out);
    }
    const bool fast = state == REC_FAST_FORWARD;
    out->time = Map(out->time, 0, fast, fast);
}

void Recorder::ReadMarker(RecordHeader* out, uint32_t backward) {
    if (backward) {
        if (cursor == 0) {
            *out = RecordHeader{REC_END};
            return;
        }
        std::memcpy(out, stream + index[cursor - 1], sizeof *out);
        out->time = Map(out->time, 1, true, true);
        if (--cursor == 0) *out = RecordHeader{REC_END};
        return;
    }
    if (TypeAt(cursor) == REC_END) {
        // The end stays under the cursor, so appends and reads keep to the records.
        *out = RecordHeader{REC_END};
        return;
    }
    std::memcpy(out, stream + index[cursor], sizeof *out);
    const bool fast = state == REC_FAST_FORWARD;
    out->time = Map(out->time, 0, fast, fast);
    ++cursor;
}

template <typename Record>
uint32_t Recorder::ReadRecord(Record* out, uint8_t type, uint32_t backward, bool noteBackward) {
    const uint32_t at = backward ? cursor - 1 : cursor;
    if ((backward && cursor == 0) || TypeAt(at) != type) return 0;
    std::memcpy(out, stream + index[at], sizeof *out);
    const bool fast = backward || state == REC_FAST_FORWARD;
    out->header.time = Map(out->header.time, backward, fast, fast && (noteBackward || !backward));
    cursor = backward ? cursor - 1 : cursor + 1;
    return 1;
}

uint32_t Recorder::ReadPosition(PositionRecord* out, uint32_t backward) {
    return ReadRecord(out, REC_POSITION, backward, true);
}

uint32_t Recorder::ReadButton(ButtonRecord* out, uint32_t backward) {
    // Backward, a button's time does not count as the last record time.
    return ReadRecord(out, REC_BUTTON, backward, false);
}

uint32_t Recorder::PeekNextPosition(PositionRecord* out, uint32_t backward) {
    // The clock is left alone: only the reads that advance compress it, so
    // fast play keeps its speed whatever the number of turns. The target's
    // time is where it will fall due, so fast play slides at its own pace.
    if (backward) {
        for (uint32_t i = cursor < kIndexSize ? cursor : kIndexSize - 1; i > 0; --i) {
            if (index[i] == 0) return 0;
            if (TypeAt(i) != REC_POSITION) continue;
            std::memcpy(out, stream + index[i], sizeof *out);
            out->header.time = Forecast(out->header.time, 1);
            return 1;
        }
        return 0;
    }
    for (uint32_t i = cursor + 1; i < kIndexSize; ++i) {
        if (index[i] == 0) return 0;
        if (TypeAt(i) != REC_POSITION) continue;
        std::memcpy(out, stream + index[i], sizeof *out);
        out->header.time = Forecast(out->header.time, 0);
        return 1;
    }
    return 0;
}

void Recorder::ShiftRunningClock(uint32_t ms) {
    if (state == REC_RECORD) recordBase += ms;
    if (IsReplayingState(state)) playBase += ms;
}

void Recorder::CatchUpPausedClock(uint32_t now) {
    const uint32_t paused = now - pauseStart;
    if (stateBeforePause == REC_RECORD) recordBase += paused;
    if (IsReplayingState(stateBeforePause)) playBase += paused;
    pauseStart = now;
}

void Recorder::StartRewind(uint32_t now) {
    atStart = 0;
    playBase = now;
    reverseOrigin = 0;
    RecordHeader first;
    PeekNext(&first, 1);
    lastRecordTime = 0;
}

uint32_t Recorder::SetState(uint32_t requested) {
    const uint32_t now = Now();
    previousState = state;
    state = requested;
    if (requested == REC_PAUSE && previousState != REC_PAUSE) {
        stateBeforePause = previousState;
        pauseStart = now;
    }
    if (requested == REC_RESUME) {
        if (previousState != REC_PAUSE) {
            state = previousState;
            return 0;
        }
        state = REC_IDLE;
        for (const ResumeRow& row : kResume) {
            if (row.state != stateBeforePause) continue;
            gMessageQueue.PostCode(row.event);
            // The posted mode catches the clock up again from here, by nothing.
            CatchUpPausedClock(now);
            state = REC_PAUSE;
        }
    } else if (previousState == REC_PAUSE && requested != REC_PAUSE) {
        // A mode chosen while paused: the paused time does not count.
        CatchUpPausedClock(now);
    }
    return Apply(now);
}

uint32_t Recorder::Apply(uint32_t now) {
    const uint32_t p = previousState;
    const bool fromPause = p == REC_PAUSE;
    // A paused mode continued in the other direction keeps the record last
    // reached at its play-clock time.
    const bool wasBackward = fromPause && stateBeforePause == REC_REWIND;
    const bool wasForward = fromPause && (stateBeforePause == REC_PLAY || stateBeforePause == REC_FAST_FORWARD);
    switch (state) {
        case REC_RECORD:
            if (p == REC_PLAY) {
                state = REC_PLAY;
                return 0;
            }
            if (stopEndedRecording) recordBase += now - recordStoppedAt;
            BeginRecording();
            return 1;
        case REC_PLAY:
            if (fromPause && !atStart) {
                if (wasBackward) playBase += 2 * lastRecordTime - reverseOrigin;
                return 1;
            }
            if (fromPause || p == REC_STOP) {
                atStart = 0;
                Rewind();
                playBase = now;
                return 1;
            }
            if (p == REC_FAST_FORWARD) return 1;
            if (p == REC_REWIND) {
                playBase += 2 * lastRecordTime - reverseOrigin;
                return 1;
            }
            state = p;
            return 0;
        case REC_STOP:
            if (p == REC_STOP) return 0;
            // A stop, also of a paused recording, ends the recording: the
            // seam is marked and the stopped time will not count.
            if (p == REC_RECORD || (fromPause && stateBeforePause == REC_RECORD)) {
                pauseStart = now;
                stopEndedRecording = 1;
                recordStoppedAt = now;
                RecordHeader gap{REC_GAP};
                AppendMarker(&gap);
            }
            return 1;
        case REC_PAUSE:
            if (p == REC_PAUSE) return 0;
            return 1;
        case REC_FAST_FORWARD:
            if ((fromPause && !atStart) || p == REC_PLAY) {
                if (wasBackward) playBase += 2 * lastRecordTime - reverseOrigin;
                lastRecordTime = 0;
                return 1;
            }
            if (fromPause || p == REC_STOP) {
                atStart = 0;
                Rewind();
                playBase = now;
                lastRecordTime = 0;
                return 1;
            }
            state = p;
            return 0;
        case REC_REWIND:
            if (fromPause && !atStart && !wasForward) {
                lastRecordTime = 0;
                return 1;
            }
            if (fromPause || p == REC_STOP || p == REC_PLAY) {
                StartRewind(now);
                return 1;
            }
            state = p;
            return 0;
        default:
            return 1;
    }
}
