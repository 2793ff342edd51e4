// The Windows-1250 code page: every Polish letter both ways, and what
// cannot be held or has no character.
#include "os/Cp1250.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1250, EveryPolishLetterMapsBothWays) {
    struct Letter {
        const char* utf8;
        unsigned char byte;
    };
    const Letter letters[] = {
            {"ą", 0xB9}, {"ć", 0xE6}, {"ę", 0xEA}, {"ł", 0xB3}, {"ń", 0xF1}, {"ó", 0xF3},
            {"ś", 0x9C}, {"ź", 0x9F}, {"ż", 0xBF}, {"Ą", 0xA5}, {"Ć", 0xC6}, {"Ę", 0xCA},
            {"Ł", 0xA3}, {"Ń", 0xD1}, {"Ó", 0xD3}, {"Ś", 0x8C}, {"Ź", 0x8F}, {"Ż", 0xAF},
    };
    for (const Letter& l : letters) {
        const std::string byte(1, static_cast<char>(l.byte));
        EXPECT_EQ(cp1250::FromUtf8(l.utf8), byte) << l.utf8;
        EXPECT_EQ(cp1250::ToUtf8(byte), l.utf8) << l.utf8;
    }
}

TEST(Cp1250, DropsWhatTheCodePageCannotHoldAndMarksUndefinedBytes) {
    EXPECT_EQ(cp1250::FromUtf8("a\xE4\xB8\xAD"
                               "b"),
              "ab"); // a CJK character
    EXPECT_EQ(cp1250::FromUtf8("a\xC5"
                               "b\xC0\xAF"
                               "c\xED\xA0\x80"),
              "abc");                                      // cut, overlong, surrogate
    EXPECT_EQ(cp1250::FromUtf8("\xE2\x82\xAC"), "\x80");   // the euro sign exists
    EXPECT_EQ(cp1250::ToUtf8("x\x81y"), "x\xEF\xBF\xBDy"); // 0x81 is undefined
    EXPECT_EQ(cp1250::ToUtf8("plain ASCII"), "plain ASCII");
}

} // namespace
