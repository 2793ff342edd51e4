// The widget base: dirty rectangles on moves, hiding and showing; clamped
// moves; hit tests; types and classes.
#include "WidgetFixture.h"
#include "widgets/ColorBoxWidget.h"
#include "widgets/PictureWidget.h"

namespace {

// Dirty() drains the current list on every call, so each expectation sees only what was reported
// since the previous call.
TEST_F(WidgetTest, DirtyRectanglesWhenMovedHiddenAndShown) {
    OpenFixture();
    PictureWidget w(kPicture); // 10 x 8
    EXPECT_TRUE(Dirty().empty()) << "construction reports nothing";
    w.MoveToScreen(10, 20);
    // The empty first rectangle is dropped by the list.
    EXPECT_EQ(Dirty(), (std::vector<Rect>{{10, 20, 20, 28}}));
    w.MoveToScreen(30, 20);
    // A move reports the area it leaves and then the area it takes.
    EXPECT_EQ(Dirty(), (std::vector<Rect>{{10, 20, 20, 28}, {30, 20, 40, 28}}));
    w.Hide();
    // Hiding reports the widget's current area twice.
    EXPECT_EQ(Dirty(), (std::vector<Rect>{{30, 20, 40, 28}, {30, 20, 40, 28}}));
    w.Hide();
    EXPECT_TRUE(Dirty().empty()) << "a hidden widget reports nothing";
    // While hidden, moves are not reported. Show then reports the area it was hidden in and the
    // new one.
    w.MoveToScreen(50, 60);
    EXPECT_TRUE(Dirty().empty());
    w.Show();
    EXPECT_EQ(Dirty(), (std::vector<Rect>{{30, 20, 40, 28}, {50, 60, 60, 68}})) << "old and new area";
    w.SetSize(4, 4);
    EXPECT_TRUE(Dirty().empty()) << "SetSize does not invalidate";
    w.Invalidate();
    // Invalidate reports the old 10 x 8 area and the new 4 x 4 one.
    EXPECT_EQ(Dirty(), (std::vector<Rect>{{50, 60, 60, 68}, {50, 60, 54, 64}}));
}

TEST_F(WidgetTest, MovesClampIntoTheLimits) {
    OpenFixture();
    const struct {
        int32_t x, y;      // screen position asked for
        int32_t w;         // widget width (height 8)
        int32_t left, top; // where it ends
    } cases[] = {
            {5, 5, 10, 5, 5},       {-5, -7, 10, 0, 0},   {95, 99, 10, 90, 92},
            {200, 200, 10, 90, 92}, {20, 0, 150, -50, 0}, // wider than its limits: right - width wins
    };
    // Trace for (95, 99) with width 10: left is held at 100 - 10 = 90 and top at 100 - 8 = 92. At
    // width 150, 100 - 150 gives -50.
    for (const auto& c : cases) {
        PictureWidget w(kPicture);
        w.SetSize(c.w, 8);
        w.SetLimitsScreen(0, 0, 100, 100);
        w.MoveToScreen(c.x, c.y);
        Point p;
        w.GetScreenPos(&p);
        EXPECT_EQ(p, (Point{c.left, c.top})) << c.x << "," << c.y << " width " << c.w;
        EXPECT_EQ(w.GetRect().right - w.GetRect().left, c.w);
        // The saved position keeps the biased coordinates, unlike GetScreenPos.
        EXPECT_EQ(*w.GetSavedPosition(), (Point{c.left + WIDGET_COORD_BIAS, c.top + WIDGET_COORD_BIAS}));
    }
    PictureWidget w(kPicture);
    w.SetLimitsScreen(0, 0, 100, 100);
    w.MoveToScreen(85, 10);
    // From (85, 10), moving by (10, -20) asks for (95, -10), which is clamped to (90, 0).
    w.MoveBy(10, -20);
    Point p;
    EXPECT_EQ(*w.GetScreenPos(&p), (Point{90, 0}));
}

TEST_F(WidgetTest, PlacesFromItsPixmapAndHitTestsIncludeTheRightAndBottomEdges) {
    OpenFixture();
    PictureWidget w(kPlaced);
    // Takes the pixmap's stored position (30, 40), its size 12 x 6 and its tag 7.
    w.PlaceFromPixmap();
    Rect r;
    EXPECT_EQ(*w.GetScreenRect(&r), (Rect{30, 40, 42, 46}));
    EXPECT_EQ(w.GetTag(), 7);

    w.SetSize(10, 10);
    w.MoveTo(50000, 50000);
    // With size 10 the right and bottom edges count as inside, so 50010 hits and 50011 misses.
    const Point in1{50000, 50000}, in2{50010, 50010}, out{50011, 50010};
    EXPECT_EQ(w.ContainsPoint(&in1), 1);
    EXPECT_EQ(w.ContainsPoint(&in2), 1);
    EXPECT_EQ(w.ContainsPoint(&out), 0);
    // The optional arguments widen the hit area. Both forms shown accept the point one column past
    // the right edge.
    EXPECT_EQ(w.ContainsPoint(&out, 1, 0), 1);
    EXPECT_EQ(w.ContainsPoint(&out, 0, 0, 1, 0), 1);
    const Rect touching{50010, 50010, 50020, 50020}, apart{50011, 50000, 50020, 50010};
    // Sharing only the corner (50010, 50010) counts as intersecting.
    EXPECT_EQ(w.IntersectsRect(&touching), 1);
    EXPECT_EQ(w.IntersectsRect(&apart), 0);
}

TEST_F(WidgetTest, TypesGiveClasses) {
    PictureWidget w;
    const struct {
        int32_t type, widgetClass;
    } cases[] = {{10, 1}, {11, 1}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {30, 3},
                 {40, 4}, {41, 5}, {42, 6}, {50, 7}, {12, 7}, {99, 7}}; // 12 and others keep the class
    for (const auto& c : cases) {
        w.SetType(c.type);
        EXPECT_EQ(w.GetClass(), c.widgetClass) << "type " << c.type;
        EXPECT_EQ(w.IsType(c.type), 1);
    }
    ColorBoxWidget box;
    box.Init(Rgb{0, 0, 255});
    // Init gives a colour box type 12, which maps to no class, so its class stays 0 and it is not
    // selectable.
    EXPECT_EQ(box.GetType(), 12);
    EXPECT_EQ(box.GetClass(), 0) << "a colour box is none of the classes 1 to 7";
    EXPECT_EQ(box.IsSelectable(), 0u);
    // Space, line feed and tab are blanks; carriage return and the zero byte are not.
    EXPECT_EQ(IsBlank(' ') + IsBlank('\n') + IsBlank('\t'), 3);
    EXPECT_EQ(IsBlank('a') + IsBlank('\r') + IsBlank(0), 0);
}

} // namespace
