/*
 * Checks how a status code picks its message from the UI text table, how the shared global status
 * reports an error and goes back to ST_OK, and how a screen result bounds its name. Each table
 * case sets one code on a fresh StatusCode and compares its message with the table entry named for
 * it. The name test sends the report to a temporary file, so the refusal's line can be read back.
 */
#include "core/StatusCode.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Report.h"
#include "core/UiText.h"
#include "support/TempDir.h"

namespace {

TEST(StatusCode, EachCodeGivesItsUiText) {
    struct Case {
        uint32_t code;
        // Zero means the message must be empty, not table entry 0. Codes without their own text,
        // such as 0, 2 or 0xFFFFFFFF, expect text 13.
        uint32_t uiText; // 0: no text
    };
    const Case cases[] = {
            {ST_OK, 0},        {ST_START_LEVEL, 0},
            {6, 13},           {10, 1},
            {12, 1},           {13, 2},
            {14, 3},           {15, 4},
            {16, 4},           {17, 5},
            {18, 6},           {19, 13},
            {20, 7},           {25, 7},
            {31, 7},           {32, 9},
            {33, 10},          {34, 11},
            {35, 12},          {36, 8},
            {38, 8},           {39, 14},
            {40, 22},          {41, 13},
            {0, 13},           {2, 13},
            {0xFFFFFFFFu, 13},
    };
    for (const Case& c : cases) {
        StatusCode s;
        s.SetCode(c.code);
        // The expected text is read through GetUiText2, whose buffer the UiText tests show is
        // separate from GetUiText's.
        const std::string expected = c.uiText ? GetUiText2(c.uiText) : "";
        // Streaming the code names the failing case in the test output.
        EXPECT_EQ(std::string(s.GetMessage()), expected) << c.code;
    }
}

TEST(StatusCode, UnknownCodeShowsNieznanyBladInWindows1250) {
    gStatus.SetCode(19);
    EXPECT_STREQ(gStatus.GetMessage(),
                 "Nieznany b\xB3\xB9"
                 "d");
    EXPECT_TRUE(gStatus.IsError());
    gStatus.SetCode(25);
    EXPECT_STREQ(gStatus.GetMessage(),
                 "B\xB3\xB9"
                 "d inicjalizacji biblioteki DirectInput.");
    // Assigning a default StatusCode resets the global, so later tests start from ST_OK with no
    // error.
    gStatus = StatusCode();
    EXPECT_EQ(gStatus.GetCode(), ST_OK);
    EXPECT_FALSE(gStatus.IsError());
}

TEST(ScreenResult, KeepsNamesUpTo255CharactersAndRefusesLonger) {
    TempDir dir;
    // The report must point back at nothing before the file is read, so that its line has been
    // written out.
    ReportRedirect((dir / "report.txt").c_str());
    ScreenResult r;
    r.SetCode(ST_START_LEVEL);
    const std::string longest(255, 'a');
    EXPECT_TRUE(r.SetName(longest.c_str()));
    EXPECT_EQ(std::string(r.GetName()), longest);
    // A 256-character name is refused and clears the stored name, while the code set earlier
    // stays.
    EXPECT_FALSE(r.SetName(std::string(256, 'b').c_str()));
    EXPECT_STREQ(r.GetName(), "");
    EXPECT_EQ(r.GetCode(), ST_START_LEVEL);
    ReportRedirect(nullptr);
    EXPECT_NE(dir.Read("report.txt").find("too long"), std::string::npos);
}

} // namespace
