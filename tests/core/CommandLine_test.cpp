/*
 * Checks the command-line helpers. SplitCommandLine turns text into an argument vector.
 * GetOptionValue and RemoveOption take options out of that vector and lower its count,
 * MakeProgramPath builds a path in the program's directory, and CutLongArguments shortens long
 * entries in place. Args keeps a second copy of the token pointers, so every token is deleted even
 * after options have shifted or dropped entries.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An argument vector split from text, freed at the end (through a copy of
// the pointers, as the options take entries out of the vector).
struct Args {
    // One slot beyond capacity, all null, so Entries always finds a terminating null.
    explicit Args(const char* text, int capacity = kMaxArgs) : vector(static_cast<size_t>(capacity) + 1, nullptr) {
        SplitCommandLine(text, &count, vector.data(), capacity);
        // Copied before any option call moves entries, so the destructor frees tokens that are no
        // longer in vector.
        owned.assign(vector.begin(), vector.begin() + count);
    }
    ~Args() {
        for (char* p : owned) delete[] p;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (int i = 0; vector[static_cast<size_t>(i)]; ++i) out.push_back(vector[static_cast<size_t>(i)]);
        return out;
    }
    int count = 0;
    std::vector<char*> vector;
    std::vector<char*> owned;
};

using Strings = std::vector<std::string>;

} // namespace

TEST(CommandLine, SplitsAtWhiteSpaceAndQuotes) {
    struct Case {
        const char* text;
        Strings tokens;
    };
    const Case cases[] = {
            {"", {}},
            {" \t\r\n\v\f", {}},
            {"zor.exe -bsp  dir\tPREZ.BSP", {"zor.exe", "-bsp", "dir", "PREZ.BSP"}},
            {"\"C:\\Program Files\\zor.exe\" a", {"C:\\Program Files\\zor.exe", "a"}},
            {"a\"b c", {"a\"b", "c"}},        // a quote inside a token is ordinary
            {"\"open ended", {"open ended"}}, // no closing quote: to the end
            {"\"\" x", {"", "x"}},
    };
    for (const Case& c : cases) {
        Args a(c.text);
        EXPECT_EQ(a.Entries(), c.tokens) << c.text;
        EXPECT_EQ(a.count, static_cast<int>(c.tokens.size())) << c.text;
    }
    // With capacity 4, d and e are dropped.
    Args full("a b c d e", 4); // room for three and the null
    EXPECT_EQ(full.Entries(), (Strings{"a", "b", "c"}));
}

TEST(CommandLine, OptionsAreTakenOutWithTheirValues) {
    Args a("zor -MODEL one x -model two -kel");
    char value[16];
    // Matching ignores case, so -model finds -MODEL; each call takes out the first remaining match
    // together with the value after it.
    ASSERT_EQ(GetOptionValue(a.vector.data(), &a.count, "-model", value), kOptionFound);
    EXPECT_STREQ(value, "one");
    ASSERT_EQ(GetOptionValue(a.vector.data(), &a.count, "-model", value), kOptionFound);
    EXPECT_STREQ(value, "two");
    EXPECT_EQ(GetOptionValue(a.vector.data(), &a.count, "-model", value), kOptionNone);
    // Standing last without a value: stays and is ignored.
    EXPECT_EQ(GetOptionValue(a.vector.data(), &a.count, "-kel", value), kOptionNone);
    EXPECT_EQ(a.Entries(), (Strings{"zor", "x", "-kel"}));
    EXPECT_EQ(a.count, 3);

    // Returns 1 when it took an entry out and 0 when none matched; -KEL matches -kel.
    EXPECT_EQ(RemoveOption(a.vector.data(), &a.count, "-KEL"), 1);
    EXPECT_EQ(RemoveOption(a.vector.data(), &a.count, "-h"), 0);
    EXPECT_EQ(a.Entries(), (Strings{"zor", "x"}));
    EXPECT_EQ(a.count, 2);
}

TEST(CommandLine, OptionValueThatDoesNotFitIsRefusedNotCut) {
    Args a("zor -bsp 0123456789ABCDEF rest");
    char value[8];
    // The 16-character value cannot fit in 8 bytes with its terminator, yet the option and its
    // value are still taken out.
    EXPECT_EQ(GetOptionValue(a.vector.data(), &a.count, "-bsp", value), kOptionRefused);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(a.Entries(), (Strings{"zor", "rest"}));
}

TEST(CommandLine, ProgramPathGivesTheProgramDirectory) {
    struct Case {
        const char* line;
        int result;
        const char* out;
    };
    const Case cases[] = {
            {"\"C:\\Program Files\\ZOR\\zor.exe\" -X", 1, "C:\\Program Files\\ZOR\\bsp\\"},
            {"C:\\ZOR\\zor.exe -bsp x", 1, "C:\\ZOR\\bsp\\"},
            {"C:\\My Dir\\zor.exe", 1, "C:\\bsp\\"}, // an unquoted path ends at its first blank
            {"/opt/zor/bin/zor -x", 1, "/opt/zor/bin/bsp\\"},
            {"zor.exe", 0, "bsp\\"},
            {"\"C:\\unclosed\\zor.exe", 0, "bsp\\"},
    };
    for (const Case& c : cases) {
        char out[256];
        EXPECT_EQ(MakeProgramPath(out, "bsp\\", c.line), c.result) << c.line;
        EXPECT_STREQ(out, c.out) << c.line;
    }
    char small[12];
    EXPECT_EQ(MakeProgramPath(small, "bsp\\", "/opt/zor/bin/zor"), 0);
    EXPECT_STREQ(small, ""); // refused, not cut into another path
}

TEST(CommandLine, LongArgumentsAreCutToTheirRoom) {
    const std::string fits(199, 'a'), over(200, 'b'), far(250, 'c');
    Args args(("zor " + fits + " " + over + " " + far + " x").c_str());
    // Entries of 200 or more characters are cut to 199, leaving room for a terminator in 200
    // bytes; the 199-character one is untouched.
    CutLongArguments(args.vector.data(), 200);
    EXPECT_EQ(args.Entries(), (Strings{"zor", fits, std::string(199, 'b'), std::string(199, 'c'), "x"}));
}
