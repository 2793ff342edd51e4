/*
 * Runs BreakLines, which splits text into lines no wider than a limit, over a table of named
 * cases. The cases cover spaces, words longer than a line, leading spaces, newlines, multi-byte
 * UTF-8 characters and a character wider than the limit. Widths come from the test's own Width
 * function, and each case's whole vector of lines is compared under a trace of its name.
 */
#include "os/x11/BoxLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using os::x11::BreakLines;

// Each character 10 wide, a UTF-8 one as one character.
int Width(std::string_view s) {
    int characters = 0;
    // A UTF-8 continuation byte has 10 as its top two bits, so only lead and single bytes are
    // counted: a two-byte character adds 10, not 20.
    for (const char c : s) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 10 * characters;
}

TEST(X11BoxLines, BreakAtSpacesAndInsideAWordOnlyWhereItMust) {
    struct Case {
        const char* what;
        const char* text;
        // The limit in Width's units, so 50 holds five characters.
        int widest;
        std::vector<std::string> lines;
    };
    // In the third case nine characters fit in 90, and the last space within them ends "one two".
    // "three four" is 100 wide, so it breaks again at its space.
    const Case cases[] = {
            {"empty text: one empty line", "", 50, {""}},
            {"an exact fit stays whole", "abcde", 50, {"abcde"}},
            {"several lines, broken at the last space that fits",
             "one two three four",
             90,
             {"one two", "three", "four"}},
            {"the space ending a full line goes", "abcd efgh", 50, {"abcd", "efgh"}},
            {"a word longer than a line, such as a path",
             "/usr/share/zor/data",
             50,
             {"/usr/", "share", "/zor/", "data"}},
            {"a space a line starts with is no break", " abcdefg", 50, {" abcd", "efg"}},
            {"a newline is kept, an empty line too", "ab\n\ncd\n", 50, {"ab", "", "cd", ""}},
            {"a newline's lines are broken each", "abc def\nghijkl", 50, {"abc", "def", "ghijk", "l"}},
            {"never inside a character",
             "\xC4\x85\xC4\x85\xC4\x85\xC4\x85\xC4\x85\xC4\x85",
             50,
             {"\xC4\x85\xC4\x85\xC4\x85\xC4\x85\xC4\x85", "\xC4\x85"}},
            {"a character wider than the line stands alone", "abc", 5, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BreakLines(c.text, c.widest, Width), c.lines);
    }
}

} // namespace
