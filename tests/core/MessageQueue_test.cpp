#include "core/MessageQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "os/Clock.h"

namespace {

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override { os::Clock::UseFake(0x10000000u, 0); }
    void TearDown() override { os::Clock::UseReal(); }

    static void Post(MessageQueue& q, uint32_t type, int32_t a = 0) {
        Message m{type, a, 0};
        q.Post(&m);
    }
    static void PostTimed(MessageQueue& q, uint32_t type, int32_t a, uint32_t delay) {
        Message m{type, a, 0};
        q.PostTimed(&m, delay);
    }
    // Every message Get yields now, as (type, a) pairs.
    static std::vector<std::pair<uint32_t, int32_t>> Drain(MessageQueue& q) {
        std::vector<std::pair<uint32_t, int32_t>> out;
        Message m;
        while (q.Get(&m)) out.emplace_back(m.type, m.a);
        return out;
    }
    using Seq = std::vector<std::pair<uint32_t, int32_t>>;
};

TEST_F(MessageQueueTest, UrgentThenEarliestDueTimedWithTiesByIndexThenRing) {
    MessageQueue q;
    Post(q, 500, 1);
    Post(q, 500, 2);
    PostTimed(q, 600, 1, 20);
    PostTimed(q, 600, 2, 10);
    PostTimed(q, 600, 3, 10); // same due as a=2, later record
    PostTimed(q, 600, 4, 0);
    Post(q, EV_REDRAW_URGENT, 1);
    Post(q, EV_REDRAW_URGENT, 2); // replaces the first

    Message m;
    ASSERT_EQ(q.Peek(&m), 1);
    EXPECT_EQ(m.type, EV_REDRAW_URGENT);
    EXPECT_EQ(m.a, 2);
    // Only the delay-0 timed message is due yet; it beats the ring.
    EXPECT_EQ(Drain(q), (Seq{{EV_REDRAW_URGENT, 2}, {600, 4}, {500, 1}, {500, 2}}));

    os::Clock::Advance(10);
    ASSERT_EQ(q.Peek(&m), 1);
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(Drain(q), (Seq{{600, 2}, {600, 3}}));
    os::Clock::Advance(9);
    EXPECT_EQ(q.Get(&m), 0);
    os::Clock::Advance(1);
    EXPECT_EQ(Drain(q), (Seq{{600, 1}}));
    EXPECT_EQ(q.TimedCount(), 0u);
}

// Messages posted ahead come before everything else, in their own order;
// RemoveType takes them out as it does ring messages.
TEST_F(MessageQueueTest, AheadMessagesComeFirstInTheirOwnOrder) {
    MessageQueue q;
    Post(q, 500, 1);
    PostTimed(q, 600, 1, 0);
    Post(q, EV_REDRAW_URGENT, 1);
    const Message quit{EV_QUIT, 7, 0}, refresh{EV_REFRESH, 8, 0};
    q.PostAhead(&quit);
    q.PostAhead(&refresh);
    q.PostAheadCode(EV_POINTER_SHOW);
    Message m;
    ASSERT_EQ(q.Peek(&m), 1);
    EXPECT_EQ(m.type, EV_QUIT);
    q.RemoveType(EV_REFRESH);
    EXPECT_EQ(Drain(q), (Seq{{EV_QUIT, 7}, {EV_POINTER_SHOW, 0}, {EV_REDRAW_URGENT, 1}, {600, 1}, {500, 1}}));
}

TEST_F(MessageQueueTest, TiesGoToLowestIndexEvenWhenAFreedRecordIsReused) {
    MessageQueue q;
    PostTimed(q, 1, 0, 5);  // record 0
    PostTimed(q, 1, 1, 50); // record 1
    PostTimed(q, 1, 2, 50); // record 2
    os::Clock::Advance(5);
    Message m;
    ASSERT_EQ(q.Get(&m), 1); // frees record 0
    EXPECT_EQ(m.a, 0);
    PostTimed(q, 1, 3, 45); // reuses record 0, same due as records 1 and 2
    os::Clock::Advance(45);
    EXPECT_EQ(Drain(q), (Seq{{1, 3}, {1, 1}, {1, 2}}));
}

TEST_F(MessageQueueTest, FullRingGrowsKeepingOrderAndUrgentSlot) {
    MessageQueue q;
    Post(q, EV_REDRAW_URGENT);
    for (int i = 0; i < 100; ++i) Post(q, 200, i);
    EXPECT_EQ(q.Capacity(), 110u);
    Seq expected{{EV_REDRAW_URGENT, 0}};
    for (int i = 0; i < 100; ++i) expected.emplace_back(200, i);
    EXPECT_EQ(Drain(q), expected);
}

TEST_F(MessageQueueTest, WrappedRingGrowsOldestFirst) {
    MessageQueue q;
    Message m;
    for (int i = 0; i < 60; ++i) Post(q, 200, i);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(q.Get(&m), 1);
    // head is at 60; these wrap past the end of the array and fill it.
    for (int i = 0; i < 100; ++i) Post(q, 300, i);
    EXPECT_EQ(q.Capacity(), 110u);
    EXPECT_EQ(q.Head(), 0u);
    EXPECT_EQ(q.Tail(), 100u);
    for (int i = 100; i < 115; ++i) Post(q, 300, i); // grows once more
    EXPECT_EQ(q.Capacity(), 120u);
    Seq expected;
    for (int i = 0; i < 115; ++i) expected.emplace_back(300, i);
    EXPECT_EQ(Drain(q), expected);
}

TEST_F(MessageQueueTest, RemoveTypeAcrossTheWrapKeepsTheRestInOrder) {
    MessageQueue q;
    Message m;
    for (int i = 0; i < 95; ++i) Post(q, 1, i);
    for (int i = 0; i < 95; ++i) q.Get(&m);
    // Ten messages at indexes 95..99 and 0..4, alternating types.
    for (int i = 0; i < 10; ++i) Post(q, (i % 2) ? 7u : 8u, i);
    EXPECT_EQ(q.Tail(), 5u);
    q.RemoveType(7);
    EXPECT_EQ(q.RingCount(), 5u);
    EXPECT_EQ(Drain(q), (Seq{{8, 0}, {8, 2}, {8, 4}, {8, 6}, {8, 8}}));

    // A type that fills the whole (wrapped) ring leaves it empty.
    for (int i = 0; i < 99; ++i) Post(q, 9, i);
    q.RemoveType(9);
    EXPECT_EQ(q.Head(), q.Tail());
    EXPECT_EQ(q.Get(&m), 0);
}

TEST_F(MessageQueueTest, RemoveTimedTypeFreesRecordsAndRecomputesEarliest) {
    MessageQueue q;
    PostTimed(q, 5, 0, 10);
    PostTimed(q, 6, 1, 20);
    PostTimed(q, 5, 2, 30);
    PostTimed(q, 6, 3, 40);
    q.RemoveTimedType(5);
    EXPECT_EQ(q.TimedCount(), 2u);
    os::Clock::Advance(15);
    Message m;
    EXPECT_EQ(q.Get(&m), 0); // the removed earliest one is gone
    os::Clock::Advance(100);
    EXPECT_EQ(Drain(q), (Seq{{6, 1}, {6, 3}}));
    // Freed records are reused without growing the array.
    for (int i = 0; i < 100; ++i) PostTimed(q, 1, i, 1);
    EXPECT_EQ(q.TimedCapacity(), 100u);
    PostTimed(q, 1, 100, 1);
    EXPECT_EQ(q.TimedCapacity(), 110u);
}

TEST_F(MessageQueueTest, ShiftTimersDelaysPendingMessages) {
    MessageQueue q;
    PostTimed(q, 3, 0, 100);
    PostTimed(q, 3, 1, 700);
    q.ShiftTimers(500);
    Message m;
    os::Clock::Advance(599);
    EXPECT_EQ(q.Get(&m), 0);
    os::Clock::Advance(1);
    EXPECT_EQ(Drain(q), (Seq{{3, 0}}));
    os::Clock::Advance(599);
    EXPECT_EQ(q.Get(&m), 0);
    os::Clock::Advance(1);
    EXPECT_EQ(Drain(q), (Seq{{3, 1}}));
}

TEST_F(MessageQueueTest, MsUntilTimedIsTheWaitForTheEarliestWithinTheLimit) {
    MessageQueue q;
    EXPECT_EQ(q.MsUntilTimed(16), 16u) << "none pending";
    PostTimed(q, 3, 0, 40);
    PostTimed(q, 3, 1, 5);
    EXPECT_EQ(q.MsUntilTimed(16), 5u);
    EXPECT_EQ(q.MsUntilTimed(2), 2u);
    os::Clock::Advance(9);
    EXPECT_EQ(q.MsUntilTimed(16), 0u) << "one is overdue";
}

TEST_F(MessageQueueTest, MessageDueAtTimeZeroIsPendingAndTakenOnTime) {
    os::Clock::UseFake(0xFFFFFF9Cu, 0); // 100 ms before the wrap
    MessageQueue q;
    PostTimed(q, 4, 0, 100); // due at exactly 0
    EXPECT_EQ(q.TimedCount(), 1u);
    Message m;
    os::Clock::Advance(99);
    EXPECT_EQ(q.Get(&m), 0);
    os::Clock::Advance(1);
    ASSERT_EQ(os::Clock::TimeGetTime(), 0u);
    EXPECT_EQ(Drain(q), (Seq{{4, 0}}));

    // A timer shifted onto 0 is still pending, too.
    os::Clock::UseFake(0xFFFFFFF0u, 0);
    PostTimed(q, 4, 1, 6);
    q.ShiftTimers(10);
    os::Clock::Advance(15);
    EXPECT_EQ(q.Get(&m), 0);
    os::Clock::Advance(1);
    EXPECT_EQ(Drain(q), (Seq{{4, 1}}));
}

TEST_F(MessageQueueTest, MessagesPostedJustBeforeTheWrapKeepTheirTimeAndOrder) {
    os::Clock::UseFake(0xFFFFFFF0u, 0);
    MessageQueue q;
    PostTimed(q, 5, 0, 0x20); // due at 0x10, after the wrap
    PostTimed(q, 5, 1, 0x08); // due at 0xFFFFFFF8, before it
    Message m;
    EXPECT_EQ(q.Get(&m), 0); // neither is due yet
    os::Clock::Advance(0x08);
    EXPECT_EQ(Drain(q), (Seq{{5, 1}}));
    os::Clock::Advance(0x17);
    EXPECT_EQ(q.Get(&m), 0);
    os::Clock::Advance(1);
    EXPECT_EQ(Drain(q), (Seq{{5, 0}}));
}

TEST_F(MessageQueueTest, ClearEmptiesEverythingAndKeepsCapacities) {
    MessageQueue q;
    for (int i = 0; i < 100; ++i) Post(q, 1, i);
    Post(q, EV_REDRAW_URGENT);
    PostTimed(q, 2, 0, 0);
    q.PostAheadCode(EV_QUIT);
    q.Clear();
    Message m;
    EXPECT_EQ(q.Get(&m), 0);
    EXPECT_EQ(q.AheadCount(), 0u);
    EXPECT_EQ(q.Capacity(), 110u);
    EXPECT_EQ(q.TimedCount(), 0u);
    PostTimed(q, 2, 1, 0);
    EXPECT_EQ(Drain(q), (Seq{{2, 1}}));
}

} // namespace
