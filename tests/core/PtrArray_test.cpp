/*
 * Checks how PtrArray grows by a fixed step, what it reads past its count, and how it destroys the
 * objects it holds.
 */
#include "core/PtrArray.h"

#include <gtest/gtest.h>

namespace {
struct Tracked {
    explicit Tracked(int* counter) : counter(counter) {}
    ~Tracked() { ++*counter; }
    int* counter;
};
} // namespace

// With capacity 10 and step 5, the append that fills the tenth slot grows the array to 15 at once,
// and slot 10 reads as null.
TEST(PtrArray, TenthAppendGrowsAtOnce) {
    PtrArray<int> a(10, 5);
    for (int i = 0; i < 9; ++i) a.Append(new int(i));
    EXPECT_EQ(a.Allocated(), 10u);
    a.Append(new int(9));
    EXPECT_EQ(a.Count(), 10u);
    EXPECT_EQ(a.Allocated(), 15u);
    EXPECT_EQ(a.Limit(), 15u);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(*a[i], static_cast<int>(i));
    EXPECT_EQ(a[10], nullptr);
}

TEST(PtrArray, DestroysEachElementOnceAndSkipsNulls) {
    int destroyed = 0;
    {
        PtrArray<Tracked> a(1, 1);
        a.Append(new Tracked(&destroyed));
        a.Append(nullptr);
        a.Append(new Tracked(&destroyed));
        a.Reset(0);
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(PtrArray, CapacityAndStepBelowOneBecomeOne) {
    // Both zeros become 1, and each append that fills the array adds one slot: 1 becomes 2, then
    // 3.
    PtrArray<int> a(0, 0);
    EXPECT_EQ(a.Allocated(), 1u);
    a.Append(new int(1));
    a.Append(new int(2));
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(a.Allocated(), 3u);
}
