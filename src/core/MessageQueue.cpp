/*
 * Keeps four stores of messages. There is a growing ring in posting order, a single urgent redraw
 * slot, and a deque of ahead messages. There is also an array of timed records with a free list
 * and a high-water mark. Get and Peek look at them in the order ahead, urgent, due timed, then
 * ring. The timed records are never sorted: the earliest due one is cached in earliestIndex_ and
 * earliestDue_. PostTimed updates that cache directly, and each removal rescans for it.
 */
#include "core/MessageQueue.h"

#include "os/Clock.h"

// The millisecond timer needs no period set-up here: os::Clock reads a
// monotonic clock with millisecond resolution.
MessageQueue::MessageQueue() : ring_(kInitialCapacity, Message{}), timed_(kInitialCapacity, TimedMessage{}) {}

MessageQueue::~MessageQueue() = default;

void MessageQueue::Clear() {
    // The grown capacities are kept, and only the contents are reset.
    ring_.assign(capacity_, Message{});
    head_ = tail_ = 0;
    urgent_ = Message{};
    urgentPending_ = 0;
    timed_.assign(timedCapacity_, TimedMessage{});
    timedCount_ = 0;
    highWater_ = 0;
    earliestDue_ = 0;
    earliestIndex_ = -1;
    freeHead_ = -1;
    ahead_.clear();
}

void MessageQueue::Post(const Message* m) {
    if (m->type == EV_REDRAW_URGENT) {
        urgent_ = *m; // a newer request replaces one not yet taken
        urgentPending_ = 1;
        return;
    }
    ring_[tail_] = *m;
    tail_ = (tail_ + 1) % capacity_;
    // Get reads head == tail as empty, so a full ring is grown at once. Example: with capacity 100
    // and head 30, the 100th post leaves tail at 30. The entries 30 through 29 are copied to slots
    // 0 through 99, then head becomes 0, tail 100 and capacity 110.
    if (tail_ != head_) return;

    // Full: grow, oldest first from the bottom, so nothing is ever lost.
    std::vector<Message> grown(capacity_ + kGrowth, Message{});
    for (uint32_t i = 0; i < capacity_; ++i) grown[i] = ring_[(head_ + i) % capacity_];
    ring_.swap(grown);
    head_ = 0;
    tail_ = capacity_;
    capacity_ += kGrowth;
}

void MessageQueue::PostCode(uint32_t type) {
    Message m{type, 0, 0};
    Post(&m);
}

void MessageQueue::PostAhead(const Message* m) { ahead_.push_back(*m); }

void MessageQueue::PostAheadCode(uint32_t type) {
    Message m{type, 0, 0};
    PostAhead(&m);
}

int MessageQueue::Get(Message* out) {
    if (!ahead_.empty()) {
        *out = ahead_.front();
        ahead_.pop_front();
        return 1;
    }
    if (urgentPending_) {
        *out = urgent_;
        urgentPending_ = 0;
        return 1;
    }
    // A due timed message is taken before any message waiting in the ring.
    if (TakeDueTimed(out)) return 1;
    if (head_ == tail_) return 0;
    *out = ring_[head_];
    head_ = (head_ + 1) % capacity_;
    return 1;
}

int MessageQueue::Peek(Message* out) const {
    if (!ahead_.empty()) {
        *out = ahead_.front();
        return 1;
    }
    if (urgentPending_) {
        *out = urgent_;
        return 1;
    }
    if (PeekDueTimed(out)) return 1;
    if (head_ == tail_) return 0;
    *out = ring_[head_];
    return 1;
}

void MessageQueue::RemoveType(uint32_t type) {
    std::erase_if(ahead_, [type](const Message& m) { return m.type == type; });
    uint32_t i = head_;
    while (i != tail_) {
        if (ring_[i].type != type) {
            i = (i + 1) % capacity_;
            continue;
        }
        // Every entry after i moves down one place. i is not advanced, so the message moved into
        // slot i is checked next.
        for (uint32_t j = i, next = (j + 1) % capacity_; next != tail_; j = next, next = (next + 1) % capacity_)
            ring_[j] = ring_[next];
        tail_ = (tail_ + capacity_ - 1) % capacity_;
    }
}

void MessageQueue::PostTimed(const Message* m, uint32_t delayMs) {
    const uint32_t due = os::Clock::TimeGetTime() + delayMs;
    int32_t index;
    // A freed record is reused first. Its a field holds the link to the next free record.
    if (freeHead_ >= 0) {
        index = freeHead_;
        freeHead_ = timed_[index].a;
    } else {
        index = static_cast<int32_t>(highWater_++);
    }
    // The index can reach the capacity only when it comes from the high-water mark.
    if (static_cast<uint32_t>(index) == timedCapacity_) {
        timed_.resize(timedCapacity_ + kGrowth, TimedMessage{});
        timedCapacity_ += kGrowth;
    }
    timed_[index] = TimedMessage{m->type, m->a, m->b, due, 1};
    ++timedCount_;
    // Equal due times go in record order, as in FindEarliest: a reused
    // lower record comes out before a higher one with the same time.
    const int32_t diff = earliestIndex_ < 0 ? -1 : TimeDiff(due, earliestDue_);
    if (diff < 0 || (diff == 0 && index < earliestIndex_)) {
        earliestDue_ = due;
        earliestIndex_ = index;
    }
}

void MessageQueue::PostTimedCode(uint32_t type, uint32_t delayMs) {
    Message m{type, 0, 0};
    PostTimed(&m, delayMs);
}

int MessageQueue::PeekDueTimed(Message* out) const {
    if (timedCount_ == 0 || earliestIndex_ < 0) return 0;
    // A positive difference means the message is still in the future, even across a clock wrap.
    // For example, a due time of 5 against a now of 0xFFFFFFF0 gives 21.
    if (TimeDiff(earliestDue_, os::Clock::TimeGetTime()) > 0) return 0;
    const TimedMessage& r = timed_[earliestIndex_];
    *out = Message{r.type, r.a, r.b};
    return 1;
}

int MessageQueue::TimedDelayOf(uint32_t type, uint32_t* msLeft) const {
    const uint32_t now = os::Clock::TimeGetTime();
    int found = 0;
    int32_t least = 0;
    for (uint32_t i = 0; i < highWater_; ++i) {
        if (!timed_[i].inUse || timed_[i].type != type) continue;
        // An overdue message gives a negative value, which is reported as 0.
        const int32_t left = TimeDiff(timed_[i].due, now);
        if (!found || left < least) least = left;
        found = 1;
    }
    if (found) *msLeft = least > 0 ? static_cast<uint32_t>(least) : 0;
    return found;
}

uint32_t MessageQueue::MsUntilTimed(uint32_t limitMs) const {
    if (timedCount_ == 0 || earliestIndex_ < 0) return limitMs;
    const int32_t left = TimeDiff(earliestDue_, os::Clock::TimeGetTime());
    if (left <= 0) return 0;
    return static_cast<uint32_t>(left) < limitMs ? static_cast<uint32_t>(left) : limitMs;
}

int MessageQueue::TakeDueTimed(Message* out) {
    if (!PeekDueTimed(out)) return 0;
    // The record is freed and counted out before the rescan, so FindEarliest no longer sees it.
    FreeTimed(earliestIndex_);
    --timedCount_;
    FindEarliest();
    return 1;
}

void MessageQueue::RemoveTimedType(uint32_t type) {
    if (timedCount_ == 0) return;
    for (uint32_t i = 0; i < highWater_; ++i) {
        if (timed_[i].inUse && timed_[i].type == type) {
            FreeTimed(static_cast<int32_t>(i));
            --timedCount_;
        }
    }
    // There is one rescan for all the removals.
    FindEarliest();
}

void MessageQueue::ShiftTimers(uint32_t ms) {
    if (ms == 0) return;
    for (uint32_t i = 0; i < highWater_; ++i)
        if (timed_[i].inUse) timed_[i].due += ms;
    if (earliestIndex_ >= 0) earliestDue_ += ms;
}

// Free records below the high-water mark form a list through `a`; the top
// record lowers the mark instead.
void MessageQueue::FreeTimed(int32_t index) {
    timed_[index] = TimedMessage{};
    // Freeing the top record shortens the scans. Any other record is pushed onto the free list.
    if (static_cast<uint32_t>(index) + 1 == highWater_) {
        --highWater_;
    } else {
        timed_[index].a = freeHead_;
        freeHead_ = index;
    }
}

// The in-use record due first by wrapped difference; the lowest index wins
// a tie, so equal due times come out in record order.
void MessageQueue::FindEarliest() {
    earliestIndex_ = -1;
    earliestDue_ = 0;
    for (uint32_t i = 0; i < highWater_; ++i) {
        const TimedMessage& r = timed_[i];
        if (!r.inUse) continue;
        if (earliestIndex_ < 0 || TimeDiff(r.due, earliestDue_) < 0) {
            earliestIndex_ = static_cast<int32_t>(i);
            earliestDue_ = r.due;
        }
    }
}
