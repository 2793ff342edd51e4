// The one queue through which the window procedure, the input poll,
// widgets, dialogs and timers talk to the live screen: a ring of messages
// in posting order that grows when full, one urgent slot for redraw
// requests, timed messages that fall due at a millisecond of
// os::Clock::TimeGetTime(), and the window's own changes (close request,
// window mode, focus), which go ahead of everything. Window thread only.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "core/MessageTypes.h"

struct Message {
    uint32_t type;
    int32_t a;
    int32_t b;
};

// A pending timed message, or a free record (inUse 0) whose `a` links to
// the next free record (-1 ends the list). The in-use flag is explicit
// because a due time of 0 is an ordinary time once the clock wraps.
struct TimedMessage {
    uint32_t type;
    int32_t a;
    int32_t b;
    uint32_t due;
    uint32_t inUse;
};

class MessageQueue {
public:
    MessageQueue();
    virtual ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Empties every store; the capacities stay.
    void Clear();

    // Appends a copy; EV_REDRAW_URGENT replaces the urgent slot instead.
    void Post(const Message* m);
    void PostCode(uint32_t type);
    // Appends a copy to the messages that go ahead of all others, in their
    // own order: what the window itself asks for (a close request, the
    // picture after a window-mode or focus change) must not wait behind
    // typed keys that a screen takes one a turn.
    void PostAhead(const Message* m);
    void PostAheadCode(uint32_t type);
    // 1 and the next message (ahead, then urgent, then a due timed one, then
    // the ring), removed; 0 when none is available.
    int Get(Message* out);
    // The same choice as Get without removing anything.
    int Peek(Message* out) const;
    // Removes every ahead and ring message of that type, keeping the
    // others' order.
    void RemoveType(uint32_t type);

    // Adds a copy due at TimeGetTime() + delay.
    void PostTimed(const Message* m, uint32_t delayMs);
    void PostTimedCode(uint32_t type, uint32_t delayMs);
    // 1 and the earliest timed message when it is due (removed), else 0.
    int TakeDueTimed(Message* out);
    int PeekDueTimed(Message* out) const;
    void RemoveTimedType(uint32_t type);
    // 1 and the milliseconds until the earliest pending timed message of
    // that type falls due (0 when it is due); 0 when none is pending.
    int TimedDelayOf(uint32_t type, uint32_t* msLeft) const;
    // Milliseconds until the earliest timed message falls due (0 when one
    // is due), at most limitMs; limitMs when none is pending.
    uint32_t MsUntilTimed(uint32_t limitMs) const;
    // Delays every pending timed message (a pause the timers should skip).
    void ShiftTimers(uint32_t ms);

    // Inspection, for the display of state and for tests.
    uint32_t Capacity() const { return capacity_; }
    uint32_t RingCount() const { return (tail_ + capacity_ - head_) % capacity_; }
    uint32_t AheadCount() const { return static_cast<uint32_t>(ahead_.size()); }
    uint32_t Head() const { return head_; }
    uint32_t Tail() const { return tail_; }
    uint32_t TimedCapacity() const { return timedCapacity_; }
    uint32_t TimedCount() const { return timedCount_; }
    bool UrgentPending() const { return urgentPending_ != 0; }

    static constexpr uint32_t kInitialCapacity = 100;
    static constexpr uint32_t kGrowth = 10;

private:
    // Wrapped difference read as signed: negative when a is before b.
    static int32_t TimeDiff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }
    void FreeTimed(int32_t index);
    void FindEarliest();

    std::vector<Message> ring_;
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
    uint32_t capacity_ = kInitialCapacity;

    std::vector<TimedMessage> timed_;
    uint32_t timedCapacity_ = kInitialCapacity;
    uint32_t timedCount_ = 0;
    uint32_t earliestDue_ = 0;   // meaningful only while earliestIndex_ >= 0
    int32_t earliestIndex_ = -1; // -1 when no timed message is pending
    int32_t freeHead_ = -1;      // first free record below highWater_
    uint32_t highWater_ = 0;     // records used so far from the bottom

    Message urgent_{};
    uint32_t urgentPending_ = 0;

    std::deque<Message> ahead_;
};

extern MessageQueue gMessageQueue;
// The shared message record. Posters and run loops use records of their own
// (a nested loop must not change the message being handled), so nothing
// reads it.
extern Message gCurrentMessage;
