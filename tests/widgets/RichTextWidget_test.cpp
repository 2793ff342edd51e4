#include "widgets/RichTextWidget.h"

#include <string>

#include "DialogFixture.h"
#include "os/WindowMessage.h"

namespace {

constexpr uint32_t kBg = 0x202020;

class RichTextTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenDialogFixture();
    }
    // A box of width w at (10, 10), 60 high.
    void Lay(const char* text, int32_t w) {
        Rect r = Biased(10, 10, 10 + w, 70);
        rt.Init(&r);
        rt.SetText(text);
        ASSERT_EQ(rt.Layout(), 1);
    }
    void Render(const char* text, int32_t w) {
        Target(200, 80);
        GraphicServer::FillRect(0, 0, 200, 80, Rgb{0x20, 0x20, 0x20});
        Lay(text, w);
        ASSERT_EQ(rt.Draw(), 1);
    }
    // First and one past the last non-background column of row y.
    std::pair<int, int> Ink(int y) const {
        int first = -1, end = -1;
        for (int x = 0; x < width; ++x)
            if (Pixel(x, y) != kBg) {
                if (first < 0) first = x;
                end = x + 1;
            }
        return {first, end};
    }
    RichTextWidget rt;
};

struct LineRow {
    int start, end; // offsets into the text; end -1: the line opened after the text
    int gaps, slack, y, height;
};

TEST_F(RichTextTest, LayoutTables) {
    struct Case {
        const char* name;
        const char* text;
        int32_t width;
        std::vector<LineRow> lines;
    };
    const Case cases[] = {
            {"two words wrap", "aa bb", 20, {{0, 3, 0, 10, 0, 8}, {3, 5, -1, 10, 8, 8}, {5, -1, 0, 0, 16, 0}}},
            {"an exactly fitting word wraps",
             "aa bb",
             23,
             {{0, 3, 0, 13, 0, 8}, {3, 5, -1, 13, 8, 8}, {5, -1, 0, 0, 16, 0}}},
            {"one pixel more fits", "aa bb", 24, {{0, 5, 0, 1, 0, 8}, {5, -1, 0, 0, 8, 0}}},
            {"two line feeds end one line",
             "aa\n\nbb",
             100,
             {{0, 4, 0, 90, 0, 8}, {4, 6, -1, 90, 8, 8}, {6, -1, 0, 0, 16, 0}}},
            {"glued words leave no blank", "aa~bb cc", 100, {{0, 8, 0, 67, 0, 8}, {8, -1, 0, 0, 8, 0}}},
            {"line spacing below the line",
             "\\begin(line_spacing, 4)aa\nbb",
             100,
             {{0, 26, 0, 90, 0, 8}, {26, 28, -1, 90, 12, 8}, {28, -1, 0, 0, 24, 0}}},
            {"a taller font raises the line",
             "aa \\begin(font, Wide)bb \\end(font)",
             100,
             {{0, 34, 1, 100 - 10 - 4 - 14, 0, 10}, {34, -1, 0, 0, 10, 0}}},
            {"a word wider than the box stands alone",
             "aaaaaaaaaa b",
             20,
             {{0, 11, 0, -30, 0, 8}, {11, 12, -1, 15, 8, 8}, {12, -1, 0, 0, 16, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.text, c.width);
        ASSERT_EQ(rt.LineCount(), int(c.lines.size()));
        for (int i = 0; i < rt.LineCount(); ++i) {
            SCOPED_TRACE(i);
            const TextLine& l = rt.Line(i);
            const LineRow& e = c.lines[size_t(i)];
            EXPECT_EQ(l.start - rt.GetText(), e.start);
            if (e.end < 0) {
                EXPECT_EQ(l.end, nullptr);
                continue;
            }
            EXPECT_EQ(l.end - rt.GetText(), e.end);
            EXPECT_EQ(l.gaps, e.gaps);
            EXPECT_EQ(l.slack, e.slack);
            EXPECT_EQ(l.y, e.y);
            EXPECT_EQ(l.height, e.height);
        }
    }
}

TEST_F(RichTextTest, MarkupParsingAndPartialFailures) {
    // Width used by the first line tells which words the reading produced.
    struct Case {
        const char* name;
        const char* text;
        int32_t used;
    };
    const Case cases[] = {
            {"a closed rgb", "\\begin(rgb, 10, 20, 30)aa \\end(color) bb", 23},
            {"an end with rgb fails and its parenthesis is a word", "\\begin(rgb,10,20,30)aa \\end(rgb) bb", 31},
            {"an unknown font name fails", "\\begin(font, Nope)aa", 15},
            {"a font name over 31 characters fails", "\\begin(font,AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA)", 5},
            {"two backslashes make the command a word", "\\\\begin(color, red)aa", 65 + 33},
            {"back_color needs its number", "\\begin(back_color, red)aa", 15},
            {"back_color with its number", "\\begin(back_color, red, 7)aa", 10},
            {"a backslash before anything else is dropped", "\\xaa", 15},
            {"an end without a begin fails", "\\end(allign)aa", 15},
            {"blanks and line feeds inside a command", "\\begin( c ,\n red )aa", 10},
            {"an unknown attribute fails", "\\begin(colour, red)aa", 5 + 33},
            {"a number out of range fails", "\\begin(line_spacing, 99999999999)aa", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.text, 190);
        EXPECT_EQ(190 - rt.Line(0).slack, c.used);
    }
}

TEST_F(RichTextTest, ColoursOfWordsAndPartiallyAppliedCommands) {
    struct Case {
        const char* text;
        int x;     // a column inside a glyph
        Rgb color; // the font colour it was drawn in
    };
    const Case cases[] = {
            {"\\begin(rgb, 10, 20, 30)aa", 10, {30, 20, 10}},
            {"\\begin(rgb, 10, 20, 30)aa \\end(color) bb", 23, black},
            {"\\begin(c, red)aa", 10, red},
            {"\\begin(color, lightRed)aa", 10, lightRed},
            {"\\begin(rgb, 10, 20, 300 x", 10, {255, 20, 10}}, // applied, then "x" read as a word
            {"\\\\begin(color, red)aa", 10, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The glyph colour of font 1 in that colour, drawn on its own.
        Target(20, 10);
        GraphicServer::FillRect(0, 0, 20, 10, Rgb{0x20, 0x20, 0x20});
        GraphicServer::PushTextState(1, c.color, 0);
        GraphicServer::DrawText("a", 0, 0);
        GraphicServer::PopTextState();
        const uint32_t expected = Pixel(1, 1);
        Render(c.text, 150);
        EXPECT_EQ(Pixel(c.x, 12), expected);
    }
    EXPECT_EQ(lightRed.red, 55);
}

TEST_F(RichTextTest, AlignmentJustificationBackgroundAndUnderline) {
    Render("\\begin(allign, centre)aa\n\\end(allign)bb", 100);
    EXPECT_EQ(Ink(12).first, 10 + 45);
    EXPECT_EQ(Ink(20).first, 10);

    Render("\\begin(allign, right)aa", 100);
    EXPECT_EQ(Ink(12), std::make_pair(10 + 90, 10 + 99));

    // Justified: slack 4 over two gaps, the last word ends at the edge.
    Render("\\begin(allign,justified)aa bb cc dd", 40);
    EXPECT_EQ(Ink(12), std::make_pair(10, 10 + 39));
    EXPECT_EQ(Pixel(10 + 15, 12), 0u); // bb moved by 2
    EXPECT_EQ(Pixel(10 + 14, 12), kBg);
    // The final line of one word is not spread.
    EXPECT_EQ(Ink(20), std::make_pair(10, 19));

    // Glued words: the gaps passed count, not the words.
    Render("\\begin(allign,justified)aa~bb cc dd ee", 50);
    EXPECT_EQ(Ink(12), std::make_pair(10, 10 + 49));
    EXPECT_EQ(Pixel(10 + 10, 12), 0u); // bb touches aa
    EXPECT_EQ(Pixel(10 + 25, 12), 0u); // cc after a blank and 2
    EXPECT_EQ(Pixel(10 + 24, 12), kBg);

    // A justified final line of two words records no gap: nothing added.
    Render("\\begin(allign,justified)aa bb", 100);
    EXPECT_EQ(Ink(12), std::make_pair(10, 10 + 22));

    // Background from the first word's left to the last word's right,
    // the blank between included, over the line height (8 rows).
    Render("\\begin(back_color, blue, 1)aa bb \\end(back_color) cc", 100);
    EXPECT_EQ(Pixel(10 + 11, 17), 0x0000FFu); // between the words, below the glyphs
    EXPECT_EQ(Pixel(10 + 22, 17), 0x0000FFu);
    EXPECT_EQ(Pixel(10 + 23, 17), kBg);

    // Underline: offset 1, thickness 2, in the text colour.
    Render("\\begin(color, green)\\begin(underline, 1, 2)aa bb \\end(underline) cc", 100);
    EXPECT_EQ(Row(10 + 9, 0x00FF00), std::make_pair(10, 10 + 23));
    EXPECT_EQ(Row(10 + 10, 0x00FF00), std::make_pair(10, 10 + 23));
    EXPECT_EQ(Row(10 + 11, 0x00FF00), std::make_pair(-1, -1));
}

TEST_F(RichTextTest, FontsGetTheirColoursBackEvenWhenLeftOpen) {
    // The fixture fonts share one palette, so one colour serves both.
    GraphicServer::SetFontColor(Rgb{4, 5, 6}, 1);
    Render("\\begin(font, Wide)\\begin(color, red)aa \\begin(font, Main)bb", 150);
    EXPECT_EQ(Pixel(10, 12), 0xFF0000u);
    const Rgb a = GraphicServer::GetFontColor(1), b = GraphicServer::GetFontColor(2);
    EXPECT_EQ(a.red, 6);
    EXPECT_EQ(a.blue, 4);
    EXPECT_EQ(b.red, 6);
    EXPECT_EQ(b.blue, 4);
    EXPECT_EQ(rt.GetStyle().font, 1);
}

TEST_F(RichTextTest, LinesAreCappedAndTheRestDropped) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "a\n";
    Target(200, 80);
    Lay(text.c_str(), 100);
    EXPECT_EQ(rt.LineCount(), RichTextWidget::kMaxLines);
    EXPECT_NE(dir.Read("report.txt").find("rest is dropped"), std::string::npos);
    EXPECT_EQ(rt.Draw(), 1);
}

TEST_F(RichTextTest, KeysAreReportedOnlyWhenLaidOut) {
    Rect r = Biased(0, 0, 50, 50);
    rt.Init(&r);
    rt.SetText("aa");
    EXPECT_EQ(rt.OnKey(os::VK_DOWN), 0);
    rt.Layout();
    for (int vk : {os::VK_PRIOR, os::VK_NEXT, os::VK_END, os::VK_HOME, os::VK_UP, os::VK_DOWN})
        EXPECT_EQ(rt.OnKey(vk), 1) << vk;
    for (int vk : {os::VK_LEFT, os::VK_RIGHT}) EXPECT_EQ(rt.OnKey(vk), 0) << vk;
}

} // namespace
