/*
 * Checks which screenshot name templates are accepted and what name each gives: a usable template
 * formats shot 7 into the buffer, and a refused one returns false and leaves the buffer empty,
 * with the name limited to 127 characters whatever the buffer size.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Screen.h"

// The "ScreenShotDir" setting is outside input that becomes a format: only
// one integer conversion (and "%%") may reach snprintf.
TEST(ScreenShotName, TemplatesAndNames) {
    struct Case {
        const char* templ;
        bool usable;
        const char* name7; // the name of shot 7 when usable
    };
    const Case cases[] = {
            {"C:\\Shots\\Screen%d.BMP", true, "C:\\Shots\\Screen7.BMP"},
            {"Shot%03d.bmp", true, "Shot007.bmp"},
            {"Shot%-4d.bmp", true, "Shot7   .bmp"},
            {"Shot%+ 04d.bmp", true, "Shot+007.bmp"},
            {"100%%_%d.bmp", true, "100%_7.bmp"},
            {"Shot.bmp", false, nullptr},
            {"Shot%d%d.bmp", false, nullptr},
            {"Shot%s.bmp", false, nullptr},
            {"Shot%n.bmp", false, nullptr},
            {"Shot%ld.bmp", false, nullptr},
            {"Shot%*d.bmp", false, nullptr},
            {"Shot%#d.bmp", false, nullptr},
            {"Shot%d%", false, nullptr},
            // Fields wider than a whole name: refused before formatting.
            {"Shot%128d.bmp", false, nullptr},
            {"C:\\shots\\S%2147483640d.BMP", false, nullptr},
            {"Shot%-99999999999999999999999d.bmp", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsScreenShotTemplate(c.templ), c.usable) << c.templ;
        // Seeded with "x" so that a refused template is seen to clear the buffer rather than leave
        // it untouched.
        char out[128] = "x";
        EXPECT_EQ(FormatScreenShotName(c.templ, 7, out, sizeof out), c.usable) << c.templ;
        if (c.usable)
            EXPECT_STREQ(out, c.name7) << c.templ;
        else
            EXPECT_STREQ(out, "") << c.templ;
    }
}

TEST(ScreenShotName, NameOverOneHundredTwentySevenCharactersIsRefused) {
    const std::string longTemplate = std::string(124, 'a') + "%d.b"; // 127 with one digit
    char out[256];
    // Shot 7 gives 124 + 1 + 2 = 127 characters, the longest name accepted.
    EXPECT_TRUE(FormatScreenShotName(longTemplate.c_str(), 7, out, sizeof out));
    // Shot 17 adds one digit, making 128 characters, refused even though the 256-byte buffer could
    // hold it.
    EXPECT_FALSE(FormatScreenShotName(longTemplate.c_str(), 17, out, sizeof out));
}

TEST(ScreenShotName, TheWidestFieldFillsAWholeName) {
    const std::string widest = "%" + std::to_string(Screen::kMaxShotWidth) + "d";
    ASSERT_TRUE(IsScreenShotTemplate(widest.c_str()));
    char out[256];
    ASSERT_TRUE(FormatScreenShotName(widest.c_str(), 7, out, sizeof out));
    // The field pads 7 with spaces to its full width.
    EXPECT_EQ(std::string(out), std::string(Screen::kMaxShotWidth - 1, ' ') + "7");
    // One extra leading character pushes the widest field's name past the limit.
    EXPECT_FALSE(FormatScreenShotName(("a" + widest).c_str(), 7, out, sizeof out));
}
