/*
 * These tests check the light styles: how letters map to brightness values, how the clock picks
 * each style's current step, which slots a tick samples, the search for the next visible change,
 * and that a level load brings the built-in styles back. Before each test the fixture switches to
 * the fake clock and creates the styles, and after each test it frees them. ValueAt sets the fake
 * elapsed time, ticks once and reads the first of a style's three channels. savedStyles restores
 * the global value table so ticked values do not carry into the next test.
 */
#include <gtest/gtest.h>

#include "os/Clock.h"
#include "render_sl/LightStyleValues.h"
#include "render_sl/LightStyles.h"
#include "render_sl/RendererLoadHooks.h"
#include "support/SavedGlobal.h"
#include "world/BspWorld.h"
#include "world/LoadFixture.h"
#include "world/WorldBuilder.h"
#include "writers/BspWriter.h"

namespace {

class LightStyles : public ::testing::Test {
protected:
    void SetUp() override {
        os::Clock::UseFake();
        CreateLightStyles();
    }
    void TearDown() override {
        FreeLightStyles();
        os::Clock::UseReal();
    }
    // The time is set outright, not advanced, so a case may go back in time. The level test below
    // reads 250 ms again after 500 ms, which shows the value depends on elapsed time alone.
    int32_t ValueAt(int style, uint64_t millis) {
        os::Clock::SetFakeElapsed(millis);
        TickLightStyles();
        return gLightStyleValues[style][0];
    }
    // The values the ticks write, put back for the next test.
    SavedGlobal<decltype(gLightStyleValues)> savedStyles{gLightStyleValues};
};

TEST(LightStyleLetters, ValueTable) {
    const char* letters = "abcdefghijklmnopqrstuvwxyz";
    // Letters 'a' to 'l' are negative and 'n' to 'z' positive, with 'm' at exactly 0. The steps
    // are about 20 below 'm' and about 9 above it.
    const int32_t values[26] = {-235, -215, -196, -176, -156, -137, -117, -98, -78, -58, -39, -19, 0,
                                9,    18,   27,   36,   45,   54,   63,   72,  81,  91,  100, 109, 118};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(LightStyleLetterValue(letters[i]), values[i]) << letters[i];
        // Upper case maps to the same values as lower case.
        EXPECT_EQ(LightStyleLetterValue(char(letters[i] - 'a' + 'A')), values[i]) << letters[i];
    }
    EXPECT_EQ(LightStyleLetterValue('0'), -255); // below 'a'
    // Set writes the letter's value into all three channels.
    LightStyleStep step;
    step.Set('z');
    EXPECT_EQ(step.value[0], 118);
    EXPECT_EQ(step.value[1], 118);
    EXPECT_EQ(step.value[2], 118);
}

TEST_F(LightStyles, StyleFourAlternatesEveryQuarterSecond) {
    struct Case {
        uint64_t millis;
        int32_t value;
    } cases[] = {{0, 0}, {249, 0}, {250, -235}, {499, -235}, {500, 0}, {750, -235}, {2999, -235}, {3000, 0}};
    for (const Case& c : cases) EXPECT_EQ(ValueAt(4, c.millis), c.value) << c.millis;
    // Ten hours in: still in range and in step (64-bit arithmetic).
    EXPECT_EQ(ValueAt(4, 36000000), 0);
    EXPECT_EQ(ValueAt(4, 36000250), -235);
}

TEST_F(LightStyles, StyleNineRunsAtEightStepsPerSecond) {
    // "iiiiiimmmllk", one letter every 125 ms: 'm' from 0.75 s, 'l' from 1.125 s, 'k' from 1.375 s,
    // the pattern repeating every 1.5 s.
    struct Case {
        uint64_t millis;
        int32_t value;
    } cases[] = {{0, -78},    {740, -78},  {760, 0},    {1120, 0}, {1130, -19},
                 {1370, -19}, {1380, -39}, {1500, -78}, {2260, 0}};
    // 1500 ms wraps back to the first 'i' (12 letters at 125 ms each). 2260 ms is 760 ms into the
    // second cycle, which is 'm' again.
    for (const Case& c : cases) EXPECT_EQ(ValueAt(9, c.millis), c.value) << c.millis;
}

TEST_F(LightStyles, OnlyStylesOneTo254AreSampled) {
    // Slot 0 now holds 'a', so if the tick sampled slot 0 its value would change from 0 to -235.
    gLightStyles[0]->Set("a", 4.0f);
    gLightStyles[20] = new LightStyle("z", 4.0f);
    gLightStyles[255] = new LightStyle("z", 4.0f);
    gLightStyles[30] = new LightStyle("", 4.0f); // empty: keeps its value
    // These entries are zeroed so that any write to them would show.
    gLightStyleValues[0][0] = gLightStyleValues[255][0] = gLightStyleValues[13][0] = 0;
    gLightStyleValues[30][0] = 7;
    // Only the tick matters here; the style read back is not checked.
    ValueAt(1, 0);
    EXPECT_EQ(gLightStyleValues[0][0], 0);
    EXPECT_EQ(gLightStyleValues[255][0], 0);
    // A sampled style fills every channel, so channel 2 of slot 20 gets 'z' = 118.
    EXPECT_EQ(gLightStyleValues[20][2], 118);
    EXPECT_EQ(gLightStyleValues[13][0], 0); // no style object
    EXPECT_EQ(gLightStyleValues[30][0], 7);
}

TEST_F(LightStyles, NextStepIsTheFirstMillisecondOfTheNextLetter) {
    const struct {
        int style;
        uint64_t millis;
        uint64_t next;
    } cases[] = {{4, 0, 250},   {4, 249, 250}, {4, 250, 500},           {9, 0, 125},
                 {9, 124, 125}, {9, 125, 250}, {4, 36000000, 36000250}, {0, 0, UINT64_MAX}};
    for (const auto& c : cases) {
        // Style 0 reports UINT64_MAX, meaning it has no further step.
        EXPECT_EQ(gLightStyles[c.style]->NextStepMillis(c.millis), c.next) << c.style << " " << c.millis;
        // The step index moves there and not a millisecond before.
        if (c.next == UINT64_MAX) continue;
        // With no step between millis and next - 1, both samples are equal. For example, style 4
        // at 0 ms and at 249 ms both read step 0.
        EXPECT_EQ(gLightStyles[c.style]->Sample(c.next - 1), gLightStyles[c.style]->Sample(c.millis));
    }
}

TEST_F(LightStyles, ComingStepSkipsStepsThatChangeNoValue) {
    LightStyleStepAhead step;
    // Style 9's step at 125 ms keeps its 'i'; style 4 turns to 'a' at 250 ms.
    ASSERT_TRUE(FindComingLightStyleStep(gLightStyles, 0, &step));
    EXPECT_EQ(step.millis, 250u);
    EXPECT_EQ(step.values[4][0], -235);
    EXPECT_EQ(step.values[9][2], -78);

    // Alone, "mmnmm..." keeps 'm' at 250 ms and turns 'n' at 500; styles
    // without an object keep their values.
    LightStyle* only[kLightStyleCount] = {};
    only[1] = gLightStyles[1];
    const int32_t saved = gLightStyleValues[7][1];
    // Slot 7 has no object, so its value is taken from the global table during the call. Setting
    // it to 33 before the call and restoring it after shows that.
    gLightStyleValues[7][1] = 33;
    ASSERT_TRUE(FindComingLightStyleStep(only, 10, &step));
    gLightStyleValues[7][1] = saved;
    EXPECT_EQ(step.millis, 500u);
    EXPECT_EQ(step.values[1][0], 9);
    EXPECT_EQ(step.values[7][1], 33);

    // Styles that never change: no step.
    LightStyle still("mmmm", 4.0f);
    only[1] = &still;
    // A pattern of one repeated letter never changes value, so the search fails, as it does for a
    // table with no styles at all.
    EXPECT_FALSE(FindComingLightStyleStep(only, 0, &step));
    only[1] = nullptr;
    EXPECT_FALSE(FindComingLightStyleStep(only, 0, &step));
}

TEST_F(LightStyles, FreedAtLevelEndAliveAgainOnTheNextLevel) {
    TempDir dir;
    dir.Write("kel/kel.kel", BuildKelFile([] {
                  KelFileSpec spec;
                  spec.palettes.push_back({});
                  spec.textures.push_back(MakeKelTexture(8, 8, 0));
                  return spec;
              }()));
    WorldBuilder w = WorldBuilder::MinimalLevel();
    // A minimal level over a texture file with one palette and one 8×8 texture is enough to run a
    // full load.
    ASSERT_TRUE(WriteBspFile(dir / "level.bsp", w.Lumps(), 29));
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
    // With the renderer's load hooks installed, the load itself must recreate the styles that were
    // freed just before it.
    FillRendererLoadHooks(&gWorldLoadHooks);
    InstallRenderHooks();
    BspLoadInputs inputs;
    inputs.textureDirs = {dir.path() + "/kel/"};
    for (int level = 0; level < 2; ++level) {
        FreeLightStyles(); // the previous level ended
        ASSERT_EQ(BspWorld::Load((dir / "level.bsp").c_str(), inputs), 1);
        // Exactly the built-in slots are filled; the slot after them stays empty.
        for (int i = 0; i < kBuiltInLightStyles; ++i) EXPECT_NE(gLightStyles[i], nullptr) << level << " " << i;
        EXPECT_EQ(gLightStyles[kBuiltInLightStyles], nullptr);
        EXPECT_EQ(ValueAt(4, 250), -235) << level;
        EXPECT_EQ(ValueAt(4, 500), 0) << level;
    }
    CloseKelFile();
    ClearEntities();
}

} // namespace
