// The parameter tables as the console reads them: each word reaches its
// own field, limits hold their defaults, no two words alike, the SAVE and
// LOAD order, the report formats with their blanks, the search by name and
// the defaults stored. The rules hold for every row; the values are checked
// on a few.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "sim/ParameterBlocks.h"
#include "sim/ParameterTables.h"
#include "support/SavedGlobal.h"

namespace {

// Restores the four blocks after a test that stores into them.
class ParameterTablesTest : public ::testing::Test {
protected:
    SavedGlobal<SimulationParams> sim{gSimulationParams};
    SavedGlobal<ObjectParams> object{gObjectParams};
    SavedGlobal<ControlParams> control{gControlParams};
    SavedGlobal<EnvironmentParams> environment{gEnvironmentParams};
};

// Whether p is a field of the block b.
template <typename Block, typename Field>
bool InBlock(const Field* p, const Block& b) {
    const auto* at = reinterpret_cast<const char*>(p);
    const auto* begin = reinterpret_cast<const char*>(&b);
    return at >= begin && at + sizeof(Field) <= begin + sizeof(Block) && (at - begin) % sizeof(Field) == 0;
}

// The block a variable's word names by its first letter.
bool InNamedBlock(const ConsoleVariable& row) {
    const void* p = row.isInteger ? static_cast<const void*>(row.intValue) : row.floatValue;
    const auto* f = static_cast<const float*>(p);
    switch (row.name[0]) {
        case 'E':
            return InBlock(f, gEnvironmentParams);
        case 'C':
            return InBlock(f, gControlParams);
        case 'O':
            return InBlock(f, gObjectParams);
        default:
            return false;
    }
}

TEST_F(ParameterTablesTest, EveryWordReachesItsOwnField) {
    std::set<const void*> fields;
    std::set<std::string> words;
    std::set<int32_t> ids;
    for (int i = 0; i < kConsoleVariableCount; ++i) {
        const ConsoleVariable& row = ConsoleVariableTable[i];
        SCOPED_TRACE(row.name);
        // SAVE and LOAD walk the float rows, then the integer ones.
        EXPECT_EQ(row.isInteger, i >= kConsoleFloatVariableCount);
        EXPECT_EQ(row.floatValue == nullptr, row.isInteger);
        EXPECT_EQ(row.intValue == nullptr, !row.isInteger);
        EXPECT_TRUE(InNamedBlock(row));
        EXPECT_TRUE(fields.insert(row.isInteger ? static_cast<const void*>(row.intValue) : row.floatValue).second)
                << "a field reached by two words";
        EXPECT_TRUE(words.insert(row.name).second) << "two words alike";
        // The word alone or followed by its value finds its own row, and no
        // word is another with more letters.
        EXPECT_EQ(FindConsoleVariable(row.name), &row);
        EXPECT_EQ(FindConsoleVariable((std::string(row.name) + " 1").c_str()), &row);
        EXPECT_EQ(FindConsoleVariable((std::string(row.name) + "X").c_str()), nullptr);
        // The id only marks a row as valid: the two integer rows share 8.
        if (row.isInteger) {
            EXPECT_EQ(row.id, 8);
        } else {
            EXPECT_TRUE(ids.insert(row.id).second) << "two float rows share id " << row.id;
        }
    }
    // Every field of the three blocks belongs to one word.
    EXPECT_EQ(fields.size() * 4, sizeof(ObjectParams) + sizeof(ControlParams) + sizeof(EnvironmentParams));

    std::set<const int32_t*> states;
    for (const ConsoleState& row : ConsoleStateTable) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::strncmp(row.name, "S_", 2), 0);
        EXPECT_TRUE(words.insert(row.name).second) << "two words alike";
        EXPECT_TRUE(InBlock(row.value, gSimulationParams));
        EXPECT_TRUE(states.insert(row.value).second) << "a field reached by two states";
        EXPECT_EQ(FindConsoleState(row.id), &row) << "two states share id " << row.id;
    }
    EXPECT_EQ(states.size() * 4, sizeof(SimulationParams));
    EXPECT_EQ(FindConsoleState(210), nullptr);

    // A few words, each to its field.
    const struct {
        const char* word;
        const void* field;
    } someWords[] = {
            {"E_GRAVITY", &gEnvironmentParams.E_GRAVITY},
            {"C_ANG_LOOK_UD_MOUSE", &gControlParams.C_ANG_LOOK_UD_MOUSE},
            {"O_MAX_STEP_BACK", &gObjectParams.O_MAX_STEP_BACK},
            {"O_LOOK_DOWN_MAX", &gObjectParams.O_LOOK_DOWN_MAX},
            {"E_GRAV_MEM", &gEnvironmentParams.E_GRAV_MEM},
            {"E_FLOOR_MEM", &gEnvironmentParams.E_FLOOR_MEM},
    };
    for (const auto& w : someWords) {
        const ConsoleVariable* row = FindConsoleVariable(w.word);
        ASSERT_NE(row, nullptr) << w.word;
        EXPECT_EQ(row->isInteger ? static_cast<const void*>(row->intValue) : row->floatValue, w.field) << w.word;
    }
    const struct {
        int32_t id;
        const int32_t* field;
    } someStates[] = {
            {STATE_FLY_MODE, &gSimulationParams.S_FLY_MODE},
            {STATE_SIM_PER_REC, &gSimulationParams.S_SIM_PER_REC},
            {STATE_AMBIENT_FADE, &gSimulationParams.S_AMBIENT_FADE},
    };
    for (const auto& st : someStates) {
        const ConsoleState* row = FindConsoleState(st.id);
        ASSERT_NE(row, nullptr) << st.id;
        EXPECT_EQ(row->value, st.field) << row->name;
    }
}

// The console clamps what it is given into a row's limits and sets the
// default as it stands, so every default lies within its limits; a row uses
// the range of its own kind only.
TEST_F(ParameterTablesTest, LimitsHoldTheirDefaults) {
    for (const ConsoleVariable& row : ConsoleVariableTable) {
        SCOPED_TRACE(row.name);
        if (row.isInteger) {
            EXPECT_LT(row.minInt, row.maxInt);
            EXPECT_LE(row.minInt, row.defaultInt);
            EXPECT_LE(row.defaultInt, row.maxInt);
            EXPECT_EQ(row.minFloat, 0.0f);
            EXPECT_EQ(row.maxFloat, 0.0f);
            EXPECT_EQ(row.defaultFloat, 0.0f);
        } else {
            EXPECT_LT(row.minFloat, row.maxFloat);
            EXPECT_LE(row.minFloat, row.defaultFloat);
            EXPECT_LE(row.defaultFloat, row.maxFloat);
            EXPECT_EQ(row.minInt, 0);
            EXPECT_EQ(row.maxInt, 0);
            EXPECT_EQ(row.defaultInt, 0);
        }
    }
    struct FloatCase {
        const char* name;
        float min, max, defaultValue;
    };
    for (const FloatCase& c :
         {FloatCase{"E_GRAVITY", 0.06f, 0.15f, 0.07f}, FloatCase{"C_VEL_FB", 0.1f, 2.5f, 2.5f},
          FloatCase{"O_SLOAP_MAX", 0.0f, 16000.0f, 300.0f}, FloatCase{"O_MASS", 1.0f, 100.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        const ConsoleVariable* row = FindConsoleVariable(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->minFloat, c.min);
        EXPECT_EQ(row->maxFloat, c.max);
        EXPECT_EQ(row->defaultFloat, c.defaultValue);
    }
    for (const char* name : {"E_GRAV_MEM", "E_FLOOR_MEM"}) {
        const ConsoleVariable* row = FindConsoleVariable(name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->minInt, 0) << name;
        EXPECT_EQ(row->maxInt, 50) << name;
    }
    EXPECT_EQ(FindConsoleVariable("E_GRAV_MEM")->defaultInt, 15);
    EXPECT_EQ(FindConsoleVariable("E_FLOOR_MEM")->defaultInt, 20);
}

// The first four states are on/off and report "ON" or "OFF"; the others
// report their value with the limits they hold and a default that is the
// one a reset stores, except the multi ambient fade's, which quotes 40.
TEST_F(ParameterTablesTest, TheStateRowsAndTheirReportFormats) {
    for (const ConsoleState& row : ConsoleStateTable) {
        SCOPED_TRACE(row.name);
        EXPECT_LE(row.min, row.resetValue);
        EXPECT_LE(row.resetValue, row.max);
        const std::string format = row.reportFormat;
        if (row.id <= STATE_FLY_MODE) {
            EXPECT_EQ(row.min, 0);
            EXPECT_EQ(row.max, 1);
            EXPECT_EQ(format.find('%'), format.rfind('%'));
            EXPECT_EQ(format.substr(format.size() - 2), "%s");
            continue;
        }
        ASSERT_NE(format.find("%d"), std::string::npos);
        EXPECT_EQ(format.find('%'), format.rfind('%'));
        // "(min-max  DEF=d)" after the value.
        int min = -1, max = -1, quoted = -1;
        ASSERT_EQ(std::sscanf(format.c_str() + format.find('('), "(%d-%d  DEF=%d)", &min, &max, &quoted), 3);
        EXPECT_EQ(min, row.min);
        EXPECT_EQ(max, row.max);
        EXPECT_EQ(quoted, row.id == STATE_MULTI_AMBIENT_FADE ? 40 : row.resetValue);
    }
    const ConsoleState* rate = FindConsoleState(STATE_SIM_PER_SEC);
    ASSERT_NE(rate, nullptr);
    EXPECT_STREQ(rate->name, "S_SIM_PER_SEC");
    EXPECT_EQ(rate->min, 50);
    EXPECT_EQ(rate->max, 200);
    EXPECT_EQ(rate->resetValue, 100);
    EXPECT_EQ(FindConsoleState(STATE_CALC_PHYSICS)->resetValue, 1);
    EXPECT_EQ(FindConsoleState(STATE_SINGLE_FRAME_MODE)->resetValue, 0);
    EXPECT_EQ(FindConsoleState(STATE_MULTI_AMBIENT_FADE)->resetValue, 100);
    char line[128];
    std::snprintf(line, sizeof line, FindConsoleState(STATE_SIM_PER_SEC)->reportFormat, 100);
    EXPECT_STREQ(line, "CURRENT SIMULATION PER SECOND IS 100   (50-200  DEF=100)");
    std::snprintf(line, sizeof line, FindConsoleState(207)->reportFormat, 100);
    EXPECT_STREQ(line, "CURRENT MULTI AMBIENT FADE IS 100    (20-100  DEF=40)");
    std::snprintf(line, sizeof line, FindConsoleState(203)->reportFormat, "OFF");
    EXPECT_STREQ(line, "FLY MODE IS OFF");
}

TEST_F(ParameterTablesTest, SearchByNameFloatsFirstThenIntegers) {
    struct Case {
        const char* text;
        const char* found; // null: no row
    };
    const Case cases[] = {
            {"C_ANG_LR", "C_ANG_LR"},       {"C_ANG_LR_MOUSE", "C_ANG_LR_MOUSE"},
            {"O_MAX_STEP 3", "O_MAX_STEP"}, {"O_MAX_STEP_BACK", "O_MAX_STEP_BACK"},
            {"E_GRAV_MEM", "E_GRAV_MEM"},   {"E_FLOOR_MEM 7 more words", "E_FLOOR_MEM"},
            {"E_GRAVITY", "E_GRAVITY"},     {" E_GRAVITY", nullptr}, // blanks are not skipped
            {"E_GRAVITYX", nullptr},        {"E_GRAV", nullptr},
            {"e_gravity", nullptr},         {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConsoleVariable* row = FindConsoleVariable(c.text);
        if (!c.found) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->name, c.found);
        }
    }
    EXPECT_EQ(FindConsoleVariable(nullptr), nullptr);
}

TEST_F(ParameterTablesTest, ApplyDefaultsStoresEveryDefault) {
    gSimulationParams = SimulationParams{};
    gObjectParams = ObjectParams{};
    gControlParams = ControlParams{};
    gEnvironmentParams = EnvironmentParams{};
    ApplyDefaults();
    for (const ConsoleVariable& row : ConsoleVariableTable) {
        if (row.isInteger) {
            EXPECT_EQ(*row.intValue, row.defaultInt) << row.name;
        } else {
            EXPECT_EQ(*row.floatValue, row.defaultFloat) << row.name;
        }
    }
    for (const ConsoleState& row : ConsoleStateTable) EXPECT_EQ(*row.value, row.resetValue) << row.name;
    EXPECT_EQ(gEnvironmentParams.E_GRAVITY, 0.07f);
    EXPECT_EQ(gObjectParams.O_HEIGHT, 60.0f);
    EXPECT_EQ(gEnvironmentParams.E_GRAV_MEM, 15);
    EXPECT_EQ(gEnvironmentParams.E_FLOOR_MEM, 20);
    EXPECT_EQ(gSimulationParams.S_SIM_PER_SEC, 100);
    EXPECT_EQ(gSimulationParams.S_MULTI_AMBIENT_FADE, 100);
}

} // namespace
