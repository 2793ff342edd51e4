#include "core/UiText.h"

#include <gtest/gtest.h>

#include <string>

#include "os/Cp1250.h"

namespace {

TEST(UiText, TableHoldsWindows1250Bytes) {
    EXPECT_STREQ(GetUiText(13),
                 "Nieznany b\xB3\xB9"
                 "d");
    EXPECT_STREQ(GetUiText(43), "D\x9Fwi\xEAk");
    EXPECT_STREQ(GetUiText(58), "Cz\xEAstotliwo\x9C\xE6 d\x9Fwi\xEAku");
    EXPECT_STREQ(GetUiText(74),
                 "Rozgl\xB9"
                 "danie si\xEA mysz\xB9");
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
