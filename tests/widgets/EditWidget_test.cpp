#include "widgets/EditWidget.h"

#include <memory>

#include "DialogFixture.h"
#include "os/WindowMessage.h"

namespace {

enum class Kind { Plain, Trimmed, Upper };

// The field is 12 high from y 10 and starts at x 10, so with the default width of 200 its right
// edge is at 210. Any kind other than Trimmed and Upper gets a plain EditWidget.
std::unique_ptr<EditWidget> Make(Kind kind, const char* text, int32_t capacity, int32_t width = 200) {
    const Rect r = Biased(10, 10, 10 + width, 22);
    switch (kind) {
        case Kind::Trimmed:
            return std::make_unique<TrimmedEditWidget>(&r, text, capacity);
        case Kind::Upper:
            return std::make_unique<UpperCaseEditWidget>(&r, text, capacity);
        default:
            return std::make_unique<EditWidget>(&r, text, capacity);
    }
}

// One step of a script: a character (c >= 0) or a key (vk), with the
// result, the text and the caret expected after it.
struct Step {
    int32_t c;
    int32_t vk;
    int handled;
    const char* text;
    int32_t cursor;
};
// The loop sends a step to OnChar only when c >= 0, so -1 marks the field a step does not use.
constexpr int32_t kNoKey = -1;

struct Script {
    const char* name;
    Kind kind;
    const char* start;
    int32_t capacity;
    int32_t startCursor;
    // This value is copied into the shared gEditInsertMode before the steps run: 1 inserts and 0
    // overwrites.
    int insertMode;
    std::vector<Step> steps;
};

class EditWidgetTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        OpenDialogFixture();
    }
};

TEST_F(EditWidgetTest, KeyAndCharacterScripts) {
    // A full field loses its last character on insert: abcde with the caret at 2 and x gives abxcd
    // with the caret at 3. At the last place the caret stays at 4. Overwrite behaves the same at
    // the capacity: ab in 3 takes c at place 2, d then replaces it, and End stays at 2.
    const Script scripts[] = {
            {"insert into a full field", Kind::Plain, "abcde", 5, 2, 1, {{'x', kNoKey, 1, "abxcd", 3}}},
            {"insert at the last place of a full field", Kind::Plain, "abcde", 5, 4, 1, {{'x', kNoKey, 1, "abcdx", 4}}},
            {"overwrite appends at the end",
             Kind::Plain,
             "abc",
             10,
             3,
             0,
             {{'d', kNoKey, 1, "abcd", 4}, {kNoKey, os::VK_HOME, 1, "abcd", 0}, {'x', kNoKey, 1, "xbcd", 1}}},
            {"overwrite stops at the capacity",
             Kind::Plain,
             "ab",
             3,
             2,
             0,
             {{'c', kNoKey, 1, "abc", 2}, {'d', kNoKey, 1, "abd", 2}, {kNoKey, os::VK_END, 1, "abd", 2}}},
            {"Windows-1250 letters",
             Kind::Plain,
             "",
             10,
             0,
             1,
             {{0xB9, kNoKey, 1, "\xB9", 1},
              {0xB3, kNoKey, 1, "\xB9\xB3", 2},
              {kNoKey, os::VK_LEFT, 1, "\xB9\xB3", 1},
              {'a', kNoKey, 1,
               "\xB9"
               "a\xB3",
               2},
              {kNoKey, os::VK_BACK, 1, "\xB9\xB3", 1},
              {kNoKey, os::VK_DELETE, 1, "\xB9", 1}}},
            {"control characters and glyphless ones",
             Kind::Plain,
             "ab",
             10,
             2,
             1,
             {{13, kNoKey, 0, "ab", 2}, {9, kNoKey, 0, "ab", 2}, {27, kNoKey, 0, "ab", 2}, {0xE6, kNoKey, 0, "ab", 2}}},
            {"plain moves",
             Kind::Plain,
             "abc",
             10,
             1,
             1,
             {{kNoKey, os::VK_LEFT, 1, "abc", 0},
              {kNoKey, os::VK_LEFT, 1, "abc", 0},
              {kNoKey, os::VK_RIGHT, 1, "abc", 1},
              {kNoKey, os::VK_END, 1, "abc", 3},
              {kNoKey, os::VK_RIGHT, 1, "abc", 3},
              {kNoKey, os::VK_PRIOR, 1, "abc", 0},
              {kNoKey, os::VK_NEXT, 1, "abc", 3},
              {kNoKey, os::VK_NUMPAD3, 1, "abc", 3}}},
            {"trimmed moves",
             Kind::Trimmed,
             "abc",
             10,
             1,
             1,
             {{kNoKey, os::VK_LEFT, 0, "abc", 0},
              {kNoKey, os::VK_LEFT, 1, "abc", 0},
              {kNoKey, os::VK_END, 1, "abc", 3},
              {kNoKey, os::VK_HOME, 0, "abc", 0},
              {kNoKey, os::VK_BACK, 0, "abc", 0}}},
            {"trimming keeps length and caret in the text",
             Kind::Trimmed,
             "a bc",
             10,
             1,
             1,
             {{kNoKey, os::VK_BACK, 1, "bc", 0}, {kNoKey, os::VK_END, 1, "bc", 2}, {'d', kNoKey, 1, "bcd", 3}}},
            {"upper case",
             Kind::Upper,
             "",
             10,
             0,
             1,
             {{' ', kNoKey, 0, "", 0},
              {'a', kNoKey, 1, "A", 1},
              {0xB9, kNoKey, 1, "A\xB9", 2},
              {'z', kNoKey, 1, "A\xB9Z", 3},
              {'{', kNoKey, 1, "A\xB9Z{", 4}}},
    };
    // Every script gets a new field, and the field has focus before any step, because an unfocused
    // field returns 0 for characters and keys.
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        auto field = Make(s.kind, s.start, s.capacity);
        field->SetFocus(1);
        field->SetCursor(s.startCursor);
        ASSERT_EQ(field->GetCursor(), s.startCursor);
        // This is set only after Make, because building a field puts insert mode back to 1.
        gEditInsertMode = s.insertMode;
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& st = s.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i);
            const int got = st.c >= 0 ? field->OnChar(st.c) : field->OnKey(st.vk);
            EXPECT_EQ(got, st.handled);
            EXPECT_STREQ(field->GetText(), st.text);
            // In the trimmed script, Backspace on "a bc" with the caret at 1 leaves "bc" with the
            // caret at 0. The length check makes sure the stored length follows the text.
            EXPECT_EQ(field->GetLength(), int32_t(strlen(st.text)));
            EXPECT_EQ(field->GetCursor(), st.cursor);
        }
    }
}

TEST_F(EditWidgetTest, InsertTogglesEveryFieldAndANewFieldBringsInsertBack) {
    auto a = Make(Kind::Plain, "abc", 10);
    auto b = Make(Kind::Plain, "xyz", 10);
    a->SetFocus(1);
    b->SetFocus(1);
    // Insert flips the shared mode to 0, so field b, which got no key, now overwrites: q replaces
    // x.
    EXPECT_EQ(a->OnKey(os::VK_INSERT), 1);
    EXPECT_EQ(gEditInsertMode, 0);
    b->SetCursor(0);
    b->OnChar('q');
    EXPECT_STREQ(b->GetText(), "qyz");
    auto c = Make(Kind::Plain, "", 10);
    EXPECT_EQ(gEditInsertMode, 1);
}

TEST_F(EditWidgetTest, UnfocusedFieldsIgnoreInputAndTextsAreCutAtTheCapacity) {
    // Text longer than the capacity is cut to it (abcd), and the caret starts after the last
    // character.
    auto f = Make(Kind::Plain, "abcdefgh", 4);
    EXPECT_STREQ(f->GetText(), "abcd");
    EXPECT_EQ(f->GetCursor(), 4);
    EXPECT_EQ(f->OnChar('x'), 0);
    EXPECT_EQ(f->OnKey(os::VK_LEFT), 0);
    EXPECT_EQ(f->OnClick(WIDGET_COORD_BIAS + 12, WIDGET_COORD_BIAS + 12), 0);
    auto zero = Make(Kind::Plain, "abc", 0);
    EXPECT_EQ(zero->GetCapacity(), 1);
    EXPECT_STREQ(zero->GetText(), "a");
}

TEST_F(EditWidgetTest, ClicksPlaceTheCaretByCharacterMiddles) {
    auto f = Make(Kind::Plain, "abcd", 20); // characters 5 wide from x = 10
    f->SetFocus(1);
    const int32_t k = WIDGET_COORD_BIAS;
    struct Case {
        int32_t x;
        int32_t cursor;
    } cases[] = {{10, 0}, {11, 0}, {12, 1}, {16, 1}, {17, 2}, {27, 4}, {100, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(f->OnClick(k + c.x, k + 15), 1);
        EXPECT_EQ(f->GetCursor(), c.cursor) << c.x;
    }
    EXPECT_EQ(f->OnClick(k + 210, k + 15), 0); // right edge excluded
    // x 9 is left of the field, so the click is not taken.
    EXPECT_EQ(f->OnClick(k + 9, k + 15), 0);
}

TEST_F(EditWidgetTest, ScrollingKeepsTheCaretInViewAndCaretRectangles) {
    Target(320, 40);
    // 20 characters: 100 wide, full width 100 + 3 + 1 = 104 in a box of 50.
    auto f = Make(Kind::Plain, "abcdefghijklmnopqrst", 30, 50);
    f->SetFocus(1);
    f->Draw();
    EXPECT_EQ(f->GetFullWidth(), 104);
    EXPECT_EQ(f->GetScroll(), 50 - 104); // ends at the right edge
    // The scroll of -54 puts the end of the text at the box's right edge, so the caret's left is
    // 10 - 54 + 100 = 56.
    EXPECT_EQ(f->GetCaretRect().left, 10 + 50 - 104 + 100);
    f->SetCursor(0);
    f->Draw();
    EXPECT_EQ(f->GetScroll(), 0);
    f->SetCursor(10); // caret at 50: kept in the middle
    f->Draw();
    // The scroll places the caret at half the box width: 25 - 50 = -25.
    EXPECT_EQ(f->GetScroll(), 25 - 50);
    // Insert mode: a thin bar of the line height; y = 16 - 4.
    Rect bar = f->GetCaretRect();
    EXPECT_EQ(bar.right - bar.left, 1);
    EXPECT_EQ(bar.top, 12);
    EXPECT_EQ(bar.bottom, 12 + 8 - 1);
    // In overwrite mode the caret is a block one advance wide (5) instead of the bar.
    gEditInsertMode = 0;
    f->Draw();
    Rect block = f->GetCaretRect();
    EXPECT_EQ(block.right - block.left, 5);
    // A short text is not scrolled; without focus the caret counts as 0.
    auto s = Make(Kind::Plain, "ab", 30, 50);
    s->Draw();
    EXPECT_EQ(s->GetScroll(), 0);
    // 14 = 2 × 5 + 3 + 1, which fits in the box of 50, so there is no scroll.
    EXPECT_EQ(s->GetFullWidth(), 14);
}

TEST_F(EditWidgetTest, DrawsTheCaretUnderTheTextInTheFieldsRectangle) {
    Target(100, 30);
    auto f = Make(Kind::Plain, "ab", 10, 60);
    f->SetFocus(1);
    f->SetCursor(1);
    f->Draw();
    // The caret bar at x 15 from y 12 to 19, under the black glyphs (rows
    // 12 to 17): its light left edge shows at y 18, its dark bottom at 19 and right at 16.
    EXPECT_EQ(Pixel(15, 18), 0xC0C0C0u);
    EXPECT_EQ(Pixel(15, 19), 0x404040u);
    EXPECT_EQ(Pixel(16, 18), 0x404040u);
    EXPECT_EQ(Pixel(15, 12), 0u);
    EXPECT_EQ(Pixel(9, 12), 0u); // nothing left of the box
    // A field over a dark background draws its text in a light colour.
    f->SetTextColor(white);
    f->Draw();
    // Only the glyph colour changes; the caret edge at (15, 18) keeps its grey.
    EXPECT_EQ(Pixel(15, 12), 0xFFFFFFu);
    EXPECT_EQ(Pixel(15, 18), 0xC0C0C0u);
}

TEST_F(EditWidgetTest, ReleasesOnlyTheFontsItLoaded) {
    {
        auto f = Make(Kind::Plain, "ab", 10);
        // The fixture put font 2 in set 3, so the field's own load adds a second reference.
        f->SetFont(2, 0, 0, 0);
        GraphicServer::UnloadFont(2); // the fixture's reference
        EXPECT_EQ(GraphicServer::GetSetRefCount(3), 1);
    }
    // Destroying the field drops its reference, and set 3 goes to 0.
    EXPECT_EQ(GraphicServer::GetSetRefCount(3), 0);
    {
        auto f = Make(Kind::Plain, "ab", 10); // font 1, never loaded by the field
    }
    // Set 2 holds font 1, which the field never loaded, so the fixture's single reference is still
    // there.
    EXPECT_EQ(GraphicServer::GetSetRefCount(2), 1);
}

} // namespace
