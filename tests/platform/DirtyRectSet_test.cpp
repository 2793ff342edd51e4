#include "platform/DirtyRectSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t B = WIDGET_COORD_BIAS;

Rect Biased(int32_t l, int32_t t, int32_t r, int32_t b) { return Rect{B + l, B + t, B + r, B + b}; }

std::vector<Rect> Contents(const DirtyRectList& list) {
    std::vector<Rect> out;
    Rect r;
    for (uint32_t i = 0; list.GetRect(&r, i); ++i) out.push_back(r);
    return out;
}

DirtyRectList ScreenList() {
    DirtyRectList list;
    list.bounds = Biased(0, 0, 640, 480);
    return list;
}

TEST(DirtyRectList, MergesWithinTwoPixelsOnEitherAxis) {
    struct Case {
        Rect second;
        size_t count;
    };
    // The first rectangle is (10,10)-(20,20).
    const Case cases[] = {
            {Biased(22, 10, 30, 20), 1},                              // gap of 2 to the right
            {Biased(23, 10, 30, 20), 2},                              // gap of 3
            {Biased(0, 10, 8, 20), 1},                                // gap of 2 to the left
            {Biased(0, 10, 7, 20), 2},   {Biased(10, 22, 20, 30), 1}, // below
            {Biased(10, 23, 20, 30), 2}, {Biased(10, 0, 20, 8), 1},   // above
            {Biased(10, 0, 20, 7), 2},   {Biased(22, 22, 30, 30), 1}, // diagonal, 2 on both axes
            {Biased(22, 23, 30, 30), 2},
    };
    for (const Case& c : cases) {
        DirtyRectList list = ScreenList();
        Rect first = Biased(10, 10, 20, 20);
        list.Add(&first);
        list.Add(&c.second);
        EXPECT_EQ(list.MergeAll(), c.count) << c.second.left - B << "," << c.second.top - B;
        if (c.count == 1) {
            Rect r;
            list.GetRectRaw(&r, 0);
            EXPECT_EQ(r, (Rect{std::min(first.left, c.second.left), std::min(first.top, c.second.top),
                               std::max(first.right, c.second.right), std::max(first.bottom, c.second.bottom)}));
        }
    }
}

TEST(DirtyRectList, MergeAllChainsUntilNothingChanges) {
    DirtyRectList list = ScreenList();
    // The first two are apart; the bridge grows both of them, and only a
    // second pass joins the two grown boxes.
    Rect a = Biased(0, 0, 10, 10), far = Biased(40, 0, 50, 10), bridge = Biased(11, 0, 39, 10);
    list.Add(&a);
    list.Add(&far);
    list.Add(&bridge);
    EXPECT_EQ(list.MergeAll(), 1u);
    EXPECT_EQ(Contents(list), (std::vector<Rect>{{0, 0, 50, 10}}));
}

// What a merge keeps stays in the order it was added (a merge that moved
// the last rectangle into a freed slot would show here).
TEST(DirtyRectList, MergeAllKeepsTheOrderOfWhatItKeeps) {
    DirtyRectList list = ScreenList();
    const Rect added[] = {Biased(0, 0, 10, 10),    Biased(5, 5, 15, 15),    Biased(100, 0, 110, 10),
                          Biased(200, 0, 210, 10), Biased(104, 4, 120, 20), Biased(300, 300, 310, 310),
                          Biased(1, 1, 2, 2)};
    for (const Rect& r : added) list.Add(&r);
    EXPECT_EQ(list.MergeAll(), 4u);
    EXPECT_EQ(Contents(list),
              (std::vector<Rect>{{0, 0, 15, 15}, {100, 0, 120, 20}, {200, 0, 210, 10}, {300, 300, 310, 310}}));
}

TEST(DirtyRectList, EmptyInvertedAndOutsideRectanglesAreNotStored) {
    DirtyRectList list = ScreenList();
    const Rect rejected[] = {
            Biased(10, 10, 10, 20),     // no width
            Biased(10, 10, 20, 10),     // no height
            Biased(30, 10, 20, 20),     // inverted left/right
            Biased(10, 30, 20, 20),     // inverted top/bottom
            Biased(700, 10, 800, 20),   // right of the screen
            Biased(-50, -50, -10, -10), // above and left
            Rect{10, 10, 20, 20},       // unbiased: far off the screen
    };
    for (const Rect& r : rejected) list.Add(&r);
    EXPECT_EQ(list.Count(), 0u);

    // An inverted rectangle cannot grow a neighbour's box either.
    Rect small = Biased(100, 100, 110, 110);
    Rect inverted = Biased(300, 300, 105, 105);
    list.Add(&small);
    list.Add(&inverted);
    list.MergeAll();
    EXPECT_EQ(Contents(list), (std::vector<Rect>{{100, 100, 110, 110}}));
}

TEST(DirtyRectList, ClipsToBoundsAndGrowsByFive) {
    DirtyRectList list = ScreenList();
    Rect big = Biased(-20, 470, 30, 500);
    list.Add(&big);
    EXPECT_EQ(Contents(list), (std::vector<Rect>{{0, 470, 30, 480}}));
    for (int i = 1; i < 10; ++i) {
        Rect r = Biased(i * 20, 0, i * 20 + 5, 5);
        list.Add(&r);
    }
    EXPECT_EQ(list.Count(), 10u);
    EXPECT_EQ(list.Capacity(), 15u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 15u);
}

class DirtyRectSetTest : public ::testing::Test {
protected:
    // Runs frames as a screen's redraw does; for each frame, whether the
    // one rectangle added before the first frame is in the redraw list
    // and in the copy list.
    struct Frame {
        bool redraw;
        bool copy;
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> Age(uint32_t triple, uint32_t soft, int frames) {
        DirtyRectSet set;
        set.SetModes(triple, soft);
        set.SetSize(640, 480);
        set.Reset();
        Rect r = Biased(10, 10, 20, 20);
        set.Current().Add(&r);
        std::vector<Frame> out;
        for (int f = 0; f < frames; ++f) {
            set.BuildLists();
            out.push_back({set.RedrawList().Count() == 1, set.CopyList().Count() == 1});
            set.NextBuffer();
        }
        return out;
    }
};

TEST_F(DirtyRectSetTest, ListsAgeOverEveryBufferInUse) {
    // Painted directly: every buffer shown later repaints the change.
    EXPECT_EQ(Age(0, 0, 5), (std::vector<Frame>{{1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Age(1, 0, 5), (std::vector<Frame>{{1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}}));
    // Through a soft buffer: repainted in this and the next frame, copied
    // into every buffer.
    EXPECT_EQ(Age(0, 1, 5), (std::vector<Frame>{{1, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 0}}));
    EXPECT_EQ(Age(1, 1, 5), (std::vector<Frame>{{1, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 0}}));
}

TEST_F(DirtyRectSetTest, MarkAllLeavesExactlyTheWholeScreen) {
    for (uint32_t soft : {0u, 1u}) {
        DirtyRectSet set;
        set.SetModes(1, soft);
        set.SetSize(800, 600);
        Rect r = Biased(10, 10, 20, 20);
        set.Reset();
        set.Current().Add(&r);
        set.MarkAll();
        const std::vector<Rect> screen{{0, 0, 800, 600}};
        EXPECT_EQ(Contents(set.RedrawList()), screen);
        EXPECT_EQ(Contents(set.CopyList()), soft ? screen : std::vector<Rect>{});
        EXPECT_EQ(set.CurrentIndex(), 0u);
    }
}

TEST_F(DirtyRectSetTest, DroppingTheTripleBufferAtTheLastListWrapsToTheFirst) {
    DirtyRectSet set;
    set.SetSize(640, 480);
    set.Reset();
    for (int i = 0; i < 3; ++i) set.NextBuffer();
    ASSERT_EQ(set.CurrentIndex(), 3u);
    set.SetModes(0, 1);
    set.NextBuffer();
    EXPECT_EQ(set.CurrentIndex(), 0u);
    set.NextBuffer();
    EXPECT_EQ(set.CurrentIndex(), 1u);
}

} // namespace
