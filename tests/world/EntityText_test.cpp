/*
 * Checks the text side of level loading: NextToken splitting entity text into words, quoted
 * strings and single-character tokens, ParseEntities turning that text into a list of key-value
 * definitions, and the EntityDef lookups that read strings, numbers, vectors, angles and the
 * player start. The EntityDefs fixture swaps the spawn and clear hooks for counters, so each test
 * can see whether a parse went on to spawn entities or a clear released them. New definitions go
 * to the front of gEntityDefs, so the newest parse is read through gEntityDefs itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/EntityDef.h"
#include "world/EntityTokenizer.h"
#include "world/WorldLoadHooks.h"
#include "support/SavedGlobal.h"

namespace {

// Hands the text to the tokenizer and collects tokens until NextToken returns null, copying each
// one into a string.
std::vector<std::string> Tokens(const std::string& text) {
    SetParseText(text.c_str());
    std::vector<std::string> out;
    while (const char* t = NextToken()) out.push_back(t);
    return out;
}

TEST(EntityTokenizer, Cases) {
    using V = std::vector<std::string>;
    const std::string long250(250, 'x');
    // Rules covered: blanks separate words. The single characters ( ) ' : { } are tokens of their
    // own. High bytes such as 0xC8 and 0xFF split words outside quotes but stay inside them. //
    // starts a comment that runs to the end of the line, while a lone slash is part of a word.
    // Every token, quoted or not, is cut to 199 characters and the rest of it dropped. An unclosed
    // quote ends its token at the end of the text.
    struct Case {
        const char* name;
        std::string text;
        V tokens;
    } cases[] = {
            {"empty", "", {}},
            {"blanks only", " \t\r\n ", {}},
            {"words and quotes", "{ \"classname\" \"info player\" }", {"{", "classname", "info player", "}"}},
            {"single-character tokens split words",
             "a(b)c'd:e{f}",
             {"a", "(", "b", ")", "c", "'", "d", ":", "e", "{", "f", "}"}},
            {"high bytes separate words",
             "ab\xC8"
             "cd\xFF"
             "ef",
             {"ab", "cd", "ef"}},
            {"high bytes kept in quotes", "\"a\xC8 b\"", {"a\xC8 b"}},
            {"comment line skipped", "{\n// note \"x\"\n}", {"{", "}"}},
            {"comment at the end without newline", "{ } // last", {"{", "}"}},
            {"slash alone is a word", "a/b", {"a/b"}},
            {"quoted brace is a token", "\"}\"", {"}"}},
            {"empty quotes", "\"\" x", {"", "x"}},
            {"token cut to 199 characters", long250 + " y", {long250.substr(0, 199), "y"}},
            {"quoted token cut too", "\"" + long250 + "\"z", {long250.substr(0, 199), "z"}},
            {"unterminated quote at the very end", "a \"", {"a", ""}},
            {"unterminated quote with text", "a \"bc", {"a", "bc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.name;
    // After the end, further calls keep returning null.
    SetParseText("\"");
    // A lone quote still yields one token, the empty one, and after that only nulls; a null text
    // gives null at once.
    EXPECT_NE(NextToken(), nullptr);
    EXPECT_EQ(NextToken(), nullptr);
    EXPECT_EQ(NextToken(), nullptr);
    SetParseText(nullptr);
    EXPECT_EQ(NextToken(), nullptr);
}

// Counters bumped by the hooks installed in SetUp.
int gSpawns = 0;
int gClears = 0;

class EntityDefs : public ::testing::Test {
protected:
    void SetUp() override {
        gSpawns = gClears = 0;
        // Counting lambdas replace the hooks, so a parse can be checked for having spawned
        // entities without any world code.
        gWorldLoadHooks.spawnEntities = [] { ++gSpawns; };
        gWorldLoadHooks.clearEntityObjects = [] { ++gClears; };
    }
    void TearDown() override { ClearEntities(); }
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
};

TEST_F(EntityDefs, ParseResults) {
    struct Case {
        const char* text;
        int result;
        int spawns;
    } cases[] = {
            {"", 1, 1},
            {"   ", 1, 1},
            {"{ \"a\" \"b\" } { }", 1, 1},
            {"{ \"a\" }", 0, 0},           // a key without a value
            {"{ \"a\" \"b\"", 0, 0},       // no closing brace
            {"\"a\" { }", 0, 0},           // not starting with a brace
            {"{ \"a\" \"b\" \"}\"", 1, 1}, // a quoted brace closes the definition
    };
    // Text with no definitions, even blanks only, counts as success and spawns once; malformed
    // text returns 0 and never spawns. A quoted } closes the definition because the tokenizer
    // returns it without its quotes.
    for (const Case& c : cases) {
        gSpawns = 0;
        EXPECT_EQ(ParseEntities(c.text), c.result) << c.text;
        EXPECT_EQ(gSpawns, c.spawns) << c.text;
    }
}

TEST_F(EntityDefs, KeysRepeatedKeysAndLookups) {
    ASSERT_EQ(ParseEntities("{ \"classname\" \"worldspawn\" \"KEL\" \"first.kel\" \"kel\" \"Second.KEL\" }\n"
                            "{ \"origin\" \"1 2 3\" }\n"
                            "{ \"ClassName\" \"Info_Player_Start\" \"origin\" \"8 -16 24.5\" \"angle\" \"90\" }"),
              1);
    // Class names match regardless of case, both in the key name and in its value.
    EntityDef* world = FindEntityDef("WORLDSPAWN", nullptr);
    ASSERT_NE(world, nullptr);
    EXPECT_STREQ(world->GetValue("kel"), "Second.KEL"); // the last repeated key wins, value as written
    EXPECT_STREQ(world->GetValue("Kel"), "Second.KEL");
    // A 6-byte buffer holds 5 characters plus the terminator, so the value is cut to Secon and the
    // call still returns 1; a missing key returns 0 and leaves the buffer empty.
    char buffer[6];
    EXPECT_EQ(world->GetString("kel", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Secon");
    EXPECT_EQ(world->GetString("sky", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // The definition without a class name stays and is passed over.
    int defs = 0;
    // Three definitions, including the one with only an origin.
    for (EntityDef* d = gEntityDefs; d; d = d->next) ++defs;
    EXPECT_EQ(defs, 3);
    EXPECT_EQ(FindEntityDef("info_player_start", nullptr), gEntityDefs); // last in the text, first in the list
    // The start argument is itself included in the search; starting from the next definition finds
    // nothing.
    EXPECT_EQ(FindEntityDef("info_player_start", gEntityDefs), gEntityDefs);
    EXPECT_EQ(FindEntityDef("info_player_start", gEntityDefs->next), nullptr);
    EXPECT_EQ(FindEntityDef(nullptr, nullptr), nullptr);

    float origin[3];
    uint16_t angles[3];
    // angle 90 becomes 16384 in angles[2], which is 90/360 of 65536.
    EXPECT_EQ(GetPlayerStart(origin, angles), 1);
    EXPECT_FLOAT_EQ(origin[1], -16);
    EXPECT_FLOAT_EQ(origin[2], 24.5f);
    EXPECT_EQ(angles[2], 16384);
}

TEST_F(EntityDefs, SetValueFromItsOwnTextAndNullValues) {
    EntityDef* def = NewEntityDef();
    // A third argument of 1 replaces an existing pair; 0 puts a new pair in front of the list.
    def->SetValue("sky", "night", 1);
    def->SetValue("sky", def->GetValue("sky"), 1); // the pair's own text, copied before it is replaced
    EXPECT_STREQ(def->GetValue("SKY"), "night");
    def->SetValue("sky", def->GetValue("sky"), 0); // a second pair in front, same text
    EXPECT_STREQ(def->pairs->value.get(), "night");
    EXPECT_STREQ(def->pairs->next->value.get(), "night");
    def->SetValue("sky", nullptr, 1); // a null value reads as unset
    EXPECT_EQ(def->GetValue("sky"), nullptr);
    char buffer[8];
    EXPECT_EQ(def->GetString("sky", buffer, sizeof buffer), 0);
}

TEST_F(EntityDefs, PlayerStartWithoutAnglesStillFillsTheOrigin) {
    ASSERT_EQ(ParseEntities("{ \"classname\" \"info_player_start\" \"origin\" \"1 2 3\" }"), 1);
    float origin[3] = {};
    uint16_t angles[3];
    // Without an angle key the result is 0, yet the origin is still filled.
    EXPECT_EQ(GetPlayerStart(origin, angles), 0);
    EXPECT_FLOAT_EQ(origin[2], 3);
}

TEST_F(EntityDefs, AnglesAndNumbers) {
    struct Case {
        const char* keys;
        int result;
        uint16_t a[3];
    } cases[] = {
            {"\"angle\" \"-1\"", 1, {0, 49152, 0}},
            {"\"angle\" \"-2\"", 1, {0, 16384, 0}},
            {"\"angle\" \"90\"", 1, {0, 0, 16384}},
            {"\"angle\" \"-90\"", 1, {0, 0, 49152}},
            {"\"angle\" \"720\"", 1, {0, 0, 0}},
            {"\"angle\" \"99999999999\"", 1, {0, 0, 23120}}, // clamped to INT_MAX, then wrapped
            {"\"realangle\" \"0 90 180\" \"angle\" \"45\"", 1, {0, 16384, 32768}},
            {"\"realangle\" \"1e30 -1e30 nan\"", 1, {0, 0, 0}}, // out-of-range floats wrap or give 0
            {"\"realangle\" \"1 2\" \"angle\" \"180\"", 1, {0, 0, 32768}},
            {"\"angle\" \"east\"", 0, {0, 0, 0}},
            {"\"model\" \"*1\"", 0, {0, 0, 0}},
    };
    // Angles map a whole turn of 360 degrees onto 65536 units: 90 gives 16384, -90 wraps to 49152
    // and 720 to 0. Three realangle numbers win over angle; with only two numbers, angle is used
    // instead. A failing case returns 0 yet zeroes every slot, replacing the 7s.
    for (const Case& c : cases) {
        ASSERT_EQ(ParseEntities((std::string("{ ") + c.keys + " }").c_str()), 1);
        uint16_t a[3] = {7, 7, 7};
        EXPECT_EQ(gEntityDefs->GetAngles(a), c.result) << c.keys;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], c.a[i]) << c.keys << " " << i;
    }

    ASSERT_EQ(ParseEntities("{ \"count\" \" 12x\" \"speed\" \"x\" \"wait\" \"2.5\" \"origin\" \"1 2\" }"), 1);
    int n = -5;
    float f = -5;
    float v[3] = {9, 9, 9};
    // Leading blanks are skipped and trailing text ignored, so " 12x" reads 12; a value with no
    // number returns 0 and leaves n as it was.
    EXPECT_EQ(gEntityDefs->GetInt("count", &n), 1);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(gEntityDefs->GetInt("speed", &n), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(gEntityDefs->GetFloat("wait", &f), 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(gEntityDefs->GetFloat("missing", &f), 0);
    // Two numbers where three are needed return 0, and v[0] is set to 0 rather than left at 9.
    EXPECT_EQ(gEntityDefs->GetVector("origin", v), 0);
    EXPECT_EQ(v[0], 0);
}

TEST_F(EntityDefs, ClearFreesDefinitionsAndEntities) {
    ASSERT_EQ(ParseEntities("{ \"classname\" \"light\" }"), 1);
    gClears = 0;
    // ClearEntities empties the definition list and calls the clear hook exactly once.
    ClearEntities();
    EXPECT_EQ(gEntityDefs, nullptr);
    EXPECT_EQ(gClears, 1);
}

} // namespace
