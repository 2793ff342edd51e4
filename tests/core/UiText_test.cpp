#include "core/UiText.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Cp1250.h"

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
    EXPECT_EQ(cp1250::FromUtf8("a\xE4\xB8\xAD" "b"), "ab");           // a CJK character
    EXPECT_EQ(cp1250::FromUtf8("a\xC5" "b\xC0\xAF" "c\xED\xA0\x80"), "abc"); // cut, overlong, surrogate
    EXPECT_EQ(cp1250::FromUtf8("\xE2\x82\xAC"), "\x80");             // the euro sign exists
    EXPECT_EQ(cp1250::ToUtf8("x\x81y"), "x\xEF\xBF\xBDy");           // 0x81 is undefined
    EXPECT_EQ(cp1250::ToUtf8("plain ASCII"), "plain ASCII");
}

TEST(UiText, TableHoldsWindows1250Bytes) {
    EXPECT_STREQ(GetUiText(13), "Nieznany b\xB3\xB9" "d");
    EXPECT_STREQ(GetUiText(43), "D\x9Fwi\xEAk");
    EXPECT_STREQ(GetUiText(58), "Cz\xEAstotliwo\x9C\xE6 d\x9Fwi\xEAku");
    EXPECT_STREQ(GetUiText(74), "Rozgl\xB9" "danie si\xEA mysz\xB9");
    EXPECT_STREQ(GetUiText(21), "Konsloa");
    EXPECT_STREQ(GetUiText(33), "");
    // Ids 1 to 94 in order, and every text survives the trip to UTF-8
    // and back (no byte outside the code page).
    for (uint32_t i = 0; i < UI_TEXT_COUNT; ++i) {
        EXPECT_EQ(UiTextTable[i].id, i + 1);
        const std::string text = UiTextTable[i].text;
        EXPECT_EQ(cp1250::FromUtf8(cp1250::ToUtf8(text)), text) << i + 1;
    }
    EXPECT_EQ(cp1250::ToUtf8(GetUiText(36)), "Kraków, 1999");
}

TEST(UiText, UnknownIdsAreEmptyAndTheTwoBuffersAreSeparate) {
    EXPECT_STREQ(GetUiText(0), "");
    EXPECT_STREQ(GetUiText(95), "");

    const char* a = GetUiText(31);
    const char* b = GetUiText2(32);
    EXPECT_STREQ(a, "Tak");
    EXPECT_STREQ(b, "Nie");
    const char* c = GetUiText(26);
    EXPECT_EQ(a, c); // the same buffer, now holding the second text
    EXPECT_STREQ(a, "Koniec");
    EXPECT_STREQ(b, "Nie");
    // An unknown id leaves the buffer as it was.
    GetUiText(1000);
    EXPECT_STREQ(c, "Koniec");
}

} // namespace
