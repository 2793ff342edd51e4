// Pixmap buttons, text buttons in their states, labels and the pointer.
#include "WidgetFixture.h"
#include "widgets/ButtonWidget.h"
#include "widgets/LabelWidget.h"
#include "widgets/PointerWidget.h"
#include "widgets/TextButtonWidget.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kShadowGrey = 0x5A5A5A;

class ButtonTest : public WidgetTest {
protected:
    // The fixture font's glyphs on row y, left to right, as "c@x" words.
    std::string Glyphs(int y) const {
        // Each glyph of the fixture font is recognised by its colour alone.
        static const struct {
            uint32_t colour;
            char c;
        } kColours[] = {{0xFFFFFF, 'A'}, {0xFFFF00, 'B'}, {0xFF0000, '-'}, {0x00FF00, '<'}, {0x0000FF, '>'}};
        std::string out;
        char previous = 0;
        // A run of pixels of one glyph is reported once, at its first x; a black gap resets
        // previous, so the same glyph again after a gap is reported again, as in "A@55 B@60".
        for (int x = 0; x < width; ++x) {
            char c = 0;
            for (const auto& k : kColours)
                if (Pixel(x, y) == k.colour) c = k.c;
            if (c && c != previous) out += (out.empty() ? "" : " ") + std::string(1, c) + "@" + std::to_string(x);
            previous = c;
        }
        return out;
    }
};

TEST_F(ButtonTest, PixmapButtonFramesAndHighlightInvalidation) {
    OpenFixture();
    ButtonWidget placed(kPlaced, 9);
    Rect r;
    // The placed button takes its screen rectangle from its pixmap: (30, 40) to (42, 46).
    EXPECT_EQ(*placed.GetScreenRect(&r), (Rect{30, 40, 42, 46})) << "stands where its pixmap says";
    EXPECT_EQ(placed.GetEvent(), 9u);
    EXPECT_EQ(placed.GetClass(), 2);

    Target(20, 20);
    // With two frames, pressed alone keeps the resting colour 0x0A0000 and highlight gives
    // 0x140000; with three frames, rest gives 0x1E0000, pressed gives 0x320000 and pressed with
    // highlight gives 0x280000.
    const struct {
        uint32_t pixmap, highlight, pressed, colour;
    } cases[] = {{kTwoFrames, 0, 0, 0x0A0000},   {kTwoFrames, 1, 0, 0x140000},   {kTwoFrames, 0, 1, 0x0A0000},
                 {kThreeFrames, 0, 1, 0x320000}, {kThreeFrames, 1, 1, 0x280000}, {kThreeFrames, 0, 0, 0x1E0000}};
    for (const auto& c : cases) {
        ButtonWidget b(c.pixmap, 1);
        b.SetHighlight(c.highlight);
        b.SetPressed(c.pressed);
        b.Draw();
        EXPECT_EQ(Pixel(0, 0), c.colour) << c.pixmap << " highlight " << c.highlight << " pressed " << c.pressed;
    }
    // Emptied before and again after the constructor, so only SetHighlight's invalidations are
    // left to count.
    Dirty();
    ButtonWidget b(kTwoFrames, 1);
    Dirty();
    b.SetHighlight(0);
    EXPECT_TRUE(Dirty().empty()) << "an unchanged flag does not invalidate";
    b.SetHighlight(1);
    Rect screen;
    b.GetScreenRect(&screen);
    // The change invalidates the button's screen rectangle twice.
    EXPECT_EQ(Dirty(), (std::vector<Rect>{screen, screen})) << "a change invalidates";
}

TEST_F(ButtonTest, TextButtonCaptionAndDecorationsInItsFiveStates) {
    OpenFixture();
    Target(130, 40);
    const Rect r = Biased(10, 10, 110, 30);
    // Caption "A": 4 + 6 wide, 8 + 1 high, so at x 55 and y 15; the
    // decorations 5 wide on either side.
    const struct {
        const char* second;
        uint32_t highlight, pressed;
        const char* drawn;
    } cases[] = {
            {"", 0, 0, "A@55"},
            {"", 0, 1, "-@50 A@55 -@65"},
            {"B", 0, 1, "B@55"},
            {"", 1, 0, "<@50 A@55 >@65"},
            {"", 1, 1, "<@50 A@55 >@65"},
            {"B", 1, 0, "<@50 A@55 >@65"},
            {"B", 1, 1, "<@50 B@55 >@65"},
    };
    // The table shows pressed without highlight adding "-" marks, highlight adding "<" and ">" at
    // x 50 and 65, and the second caption "B" shown only when pressed.
    for (const auto& c : cases) {
        // Cleared before each draw, so Glyphs sees only this button.
        std::fill(pixels.begin(), pixels.end(), 0);
        TextButtonWidget b(&r, "A", c.second, 1);
        b.SetHighlight(c.highlight);
        b.SetPressed(c.pressed);
        EXPECT_EQ(b.Draw(), 1);
        EXPECT_EQ(Glyphs(15), c.drawn) << "second '" << c.second << "' highlight " << c.highlight << " pressed "
                                       << c.pressed;
        // Row 14, one above the caption's top row, stays black.
        EXPECT_EQ(Pixel(55, 14), 0u);
    }
    // Alignment 1 puts the caption block at the left edge x 10 and alignment 3 at the right (x 90
    // to 110); 0 and 4 draw nothing. The caption A comes out yellow, which Glyphs reads as B.
    const struct {
        int32_t alignment;
        const char* drawn;
    } aligned[] = {{1, "<@10 B@15 >@25"}, {3, "<@90 B@95 >@105"}, {0, ""}, {4, ""}}; // tinted yellow
    for (const auto& a : aligned) {
        std::fill(pixels.begin(), pixels.end(), 0);
        TextButtonWidget b(&r, "A", 1, a.alignment);
        b.SetHighlight(1);
        b.SetColor(Rgb{0, 255, 255});
        b.Draw();
        EXPECT_EQ(Glyphs(15), a.drawn) << "alignment " << a.alignment;
        // Drawing sets the font colour for the tint, then puts font 1's colour back to the
        // fixture's grey.
        EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(1), grey)) << "text state restored";
    }
}

TEST_F(ButtonTest, TextButtonShadowFontAndColour) {
    OpenFixture();
    Target(130, 40);
    const Rect r = Biased(10, 10, 110, 30);
    TextButtonWidget b(&r, "A", 1);
    // Font 1 draws the caption and font 2 its shadow.
    b.SetFonts(1, 2);
    b.SetColor(Rgb{0, 0, 255});
    b.Draw();
    EXPECT_EQ(Pixel(55, 15), kWhite) << "the main font at the rest position, its own colour";
    // A 32-bit target scales the glyph's grey by the tint: red only.
    const uint32_t tinted = 0xB30000;
    EXPECT_EQ(Pixel(62, 22), tinted) << "the shadow 7 right and below, in the button's colour";
    std::fill(pixels.begin(), pixels.end(), 0);
    b.SetHighlight(1);
    b.Draw();
    // Highlight moves the main caption from (55, 15) to (53, 13), while the shadow stays at (62,
    // 22).
    EXPECT_EQ(Pixel(53, 13), kWhite) << "highlighted: 2 up and left";
    EXPECT_EQ(Pixel(53, 12), 0u);
    EXPECT_EQ(Pixel(62, 22), tinted) << "the shadow stays";
    // After drawing, font 1 is current again and font 2 keeps its grey.
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 1);
    EXPECT_TRUE(GraphicServer::ColorEquals(GraphicServer::GetFontColor(2), grey));

    std::fill(pixels.begin(), pixels.end(), 0);
    TextButtonWidget plain(&r, "A", 1);
    plain.SetFonts(1, 2);
    plain.Draw();
    EXPECT_EQ(Pixel(62, 22), kShadowGrey) << "without a colour the shadow keeps its own";
}

TEST_F(ButtonTest, TextButtonSetTextInvalidatesOnChangeAndKeepsItsSize) {
    OpenFixture();
    Target(130, 40);
    const Rect r = Biased(10, 10, 110, 30);
    TextButtonWidget b(&r, "A", 1);
    Dirty();
    b.SetText("A");
    // Setting the same text invalidates nothing; a different text invalidates one rectangle.
    EXPECT_TRUE(Dirty().empty());
    b.SetText("AB");
    EXPECT_EQ(Dirty().size(), 1u);
    EXPECT_STREQ(b.GetText(), "AB");
    b.Draw();
    // SetText keeps the width measured for "A", 10, so centring in 10 to 110 still starts at 60 -
    // 5 = 55.
    EXPECT_EQ(Glyphs(15), "A@55 B@60") << "still centred by the old width";
    b.SetFonts(1, -1);
    std::fill(pixels.begin(), pixels.end(), 0);
    b.Draw();
    // SetFonts measures "AB" again as 15 wide: 60 - 15 / 2 = 52 in integers.
    EXPECT_EQ(Glyphs(15), "A@52 B@57") << "measured again by SetFonts: 9 + 6 wide";
    const std::string longText(300, 'A');
    b.SetText(longText.c_str());
    // A 300-character text is cut to 254 characters.
    EXPECT_EQ(strlen(b.GetText()), 254u);
}

TEST_F(ButtonTest, LabelAlignsFromTheTopClipsAndDrawsItsShadow) {
    OpenFixture();
    Target(60, 40);
    const Rect r = Biased(10, 10, 40, 20);
    // "AB": exact width 9, + 5 = 14.
    const struct {
        int32_t alignment;
        const char* drawn;
    } cases[] = {{1, "A@10 B@15"}, {2, "A@18 B@23"}, {3, "A@26 B@31"}, {7, ""}};
    for (const auto& c : cases) {
        std::fill(pixels.begin(), pixels.end(), 0);
        LabelWidget label(&r, "AB", c.alignment);
        label.Draw();
        EXPECT_EQ(Glyphs(10), c.drawn) << "alignment " << c.alignment;
        // Row 9, one above the rectangle, stays black: the text starts at the top instead of being
        // centred vertically.
        EXPECT_EQ(Pixel(15, 9), 0u) << "drawn from the top";
    }
    std::fill(pixels.begin(), pixels.end(), 0);
    LabelWidget wide(&r, "AAAAAAAA", 3); // 44 wide: starts at -4
    wide.Draw();
    // Starting at x -4, the text is still cut at the rectangle's left edge: x 9 black, x 11 drawn.
    EXPECT_EQ(Pixel(9, 12), 0u) << "clipped to the label";
    EXPECT_EQ(Pixel(11, 12), kWhite);

    std::fill(pixels.begin(), pixels.end(), 0);
    LabelWidget shadowed(&r, "A");
    shadowed.SetFonts(1, 2);
    shadowed.Draw();
    EXPECT_EQ(Pixel(10, 10), kWhite);
    // Font 2's shadow glyph shows in its own grey at (19, 17), and font 1 is current again
    // afterwards.
    EXPECT_EQ(Pixel(19, 17), kShadowGrey);
    EXPECT_EQ(GraphicServer::GetCurrentFont(), 1);

    Dirty();
    LabelWidget growing(&r, "A");
    growing.SetText("A");
    EXPECT_TRUE(Dirty().empty());
    growing.SetText("AB");
    // The label's rectangle plus the new text's extent, 14 wide and 9 high from (10, 10).
    EXPECT_EQ(Dirty(), (std::vector<Rect>{{10, 10, 40, 20}, {10, 10, 24, 19}})) << "rectangle and text extent";
}

// Records what the pointer asks of its window.
class FakeHost : public PointerHost {
public:
    bool IsWindowed() override { return windowed; }
    Rect ClientRect() override { return Rect{100, 50, 740, 530}; }
    void SetMouseAcquired(int on) override { mouse = on; }
    void SetKeyboardAcquired(int on) override { keyboard = on; }
    void ReleaseCursorAt(int32_t x, int32_t y) override { cursor = Point{x, y}; }
    bool windowed = true;
    int mouse = 1, keyboard = 1;
    // Stays (-1, -1) until the pointer releases the cursor.
    Point cursor{-1, -1};
};

// The cursor leaves at one pixel past the client edge, at the pointer's place: right x 740 + 1,
// left 100 - 1, top 50 - 1, and y 50 + 100 = 150 for a side exit. After a release or a full-screen
// clamp x stays where it was.
TEST_F(ButtonTest, PointerReleasesTheCursorAtTheWindowEdgeOnlyInWindowMode) {
    OpenFixture();
    FakeHost host;
    SetPointerHost(&host);
    const struct {
        bool windowed;
        uint32_t releaseAtEdge;
        int32_t x, dx, dy;
        bool released;
        Point cursor; // when released
        int32_t endX; // screen x afterwards
    } cases[] = {
            {true, 1, 630, 5, 0, true, {741, 150}, 630},   // right side, at the pointer's height
            {true, 1, 0, -3, 0, true, {99, 150}, 0},       // left side
            {true, 1, 300, 0, -200, true, {400, 49}, 300}, // top side
            {false, 1, 630, 5, 0, false, {-1, -1}, 630},   // full screen clamps
            {true, 0, 630, 5, 0, false, {-1, -1}, 630},    // not asked to release
            {true, 1, 300, 5, 0, false, {-1, -1}, 305},    // inside the limits
    };
    for (const auto& c : cases) {
        // Each case gets a fresh host, so a release from an earlier case does not show here.
        host = FakeHost();
        host.windowed = c.windowed;
        PointerWidget p;
        p.Init(kPicture);
        p.SetLimitsScreen(0, 0, 640, 480);
        p.MoveToScreen(c.x, 100);
        p.releaseAtEdge = c.releaseAtEdge;
        p.MoveBy(c.dx, c.dy);
        SCOPED_TRACE("x " + std::to_string(c.x) + " by " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        // A release hides the pointer and lets go of both mouse and keyboard.
        EXPECT_EQ(p.IsVisible(), c.released ? 0u : 1u);
        EXPECT_EQ(host.mouse, c.released ? 0 : 1);
        EXPECT_EQ(host.keyboard, c.released ? 0 : 1);
        EXPECT_EQ(host.cursor, c.cursor);
        Point at;
        EXPECT_EQ(p.GetScreenPos(&at)->x, c.endX);
    }
    // The pointer below then runs without a host.
    SetPointerHost(nullptr);

    PointerWidget p;
    p.Init(kPicture);
    p.MoveToScreen(5, 5);
    Dirty();
    p.SetButton1(0x80);
    EXPECT_EQ(p.GetButton1(), 0x80u);
    // Changing button 1 invalidates twice.
    EXPECT_EQ(Dirty().size(), 2u);
    EXPECT_EQ(p.GetClass(), 3);
}

} // namespace
