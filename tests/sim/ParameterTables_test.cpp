// The parameter tables as the console reads them: all 65 rows (names,
// ids, ranges, defaults, addresses), the search by name, the SAVE and LOAD
// order, the report formats with their blanks, and the defaults stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim/ParameterBlocks.h"
#include "sim/ParameterTables.h"
#include "support/SavedGlobal.h"

namespace {

struct FloatRow {
    const char* name;
    int32_t id;
    double min, max, defaultValue;
    float* value;
};

// The variable rows in table order (the order SAVE and LOAD walk).
const FloatRow kFloatRows[] = {
        {"E_GRAVITY", 1, 0.06, 0.15, 0.07, &gEnvironmentParams.E_GRAVITY},
        {"E_RESISTANCE", 2, 0.1, 1, 0.999, &gEnvironmentParams.E_RESISTANCE},
        {"E_FRICTION", 3, 0.8, 1, 0.9, &gEnvironmentParams.E_FRICTION},
        {"E_AIR_FRICTION", 4, 0.8, 1, 0.98, &gEnvironmentParams.E_AIR_FRICTION},
        {"E_W_FRICTION", 5, 0.8, 1, 0.975, &gEnvironmentParams.E_W_FRICTION},
        {"E_W_JUMP_FRICTION", 6, 0.8, 0.97, 0.95, &gEnvironmentParams.E_W_JUMP_FRICTION},
        {"E_W_DISP", 7, 0.5, 3, 1, &gEnvironmentParams.E_W_DISP},
        {"C_VEL_LR", 101, 0.1, 2.5, 1.6, &gControlParams.C_VEL_LR},
        {"C_VEL_FB", 102, 0.1, 2.5, 2.5, &gControlParams.C_VEL_FB},
        {"C_VEL_UD", 103, 0.1, 2.5, 1.2, &gControlParams.C_VEL_UD},
        {"C_VEL_MAX", 104, 1, 2.5, 2.5, &gControlParams.C_VEL_MAX},
        {"C_ANG_LR", 106, 25, 150, 75, &gControlParams.C_ANG_LR},
        {"C_ANG_UD", 107, 25, 150, 75, &gControlParams.C_ANG_UD},
        {"C_ANG_LR_MOUSE", 108, 5, 30, 15, &gControlParams.C_ANG_LR_MOUSE},
        {"C_ANG_UD_MOUSE", 109, 5, 30, 15, &gControlParams.C_ANG_UD_MOUSE},
        {"C_ANG_LOOK_LR", 110, 25, 150, 75, &gControlParams.C_ANG_LOOK_LR},
        {"C_ANG_LOOK_UD", 111, 25, 150, 75, &gControlParams.C_ANG_LOOK_UD},
        {"C_ANG_LOOK_LR_MOUSE", 112, 5, 30, 15, &gControlParams.C_ANG_LOOK_LR_MOUSE},
        {"C_ANG_LOOK_UD_MOUSE", 113, 5, 30, 15, &gControlParams.C_ANG_LOOK_UD_MOUSE},
        {"O_HEAD_DISP_DIST", 201, 15, 50, 30, &gObjectParams.O_HEAD_DISP_DIST},
        {"O_HEAD_DISP_SIZE", 202, 0.1, 5, 3, &gObjectParams.O_HEAD_DISP_SIZE},
        {"O_HEAD_DISP_FRICTION", 203, 0.9, 1, 0.97, &gObjectParams.O_HEAD_DISP_FRICTION},
        {"O_W_HEAD_DISP_FRICTION", 204, 0.9, 1, 0.95, &gObjectParams.O_W_HEAD_DISP_FRICTION},
        {"O_SLOAP_ACCEL", 205, 10, 20, 15, &gObjectParams.O_SLOAP_ACCEL},
        {"O_SLOAP_ANG_ACCEL", 206, 10, 30, 18, &gObjectParams.O_SLOAP_ANG_ACCEL},
        {"O_SLOAP_ANG_AMP", 207, 1, 1.3, 1.1, &gObjectParams.O_SLOAP_ANG_AMP},
        {"O_SLOAP_MAX", 208, 0, 16000, 300, &gObjectParams.O_SLOAP_MAX},
        {"O_SLOAP_ANG_MAX", 209, 0, 16000, 1800, &gObjectParams.O_SLOAP_ANG_MAX},
        {"O_SLOAP_FRICTION", 210, 0.9, 1, 0.95, &gObjectParams.O_SLOAP_FRICTION},
        {"O_SLOAP_ANG_FRICTION", 211, 0.9, 1, 0.96, &gObjectParams.O_SLOAP_ANG_FRICTION},
        {"O_W_SLOAP_ACCEL", 212, 10, 50, 30, &gObjectParams.O_W_SLOAP_ACCEL},
        {"O_W_SLOAP_ANG_ACCEL", 213, 10, 75, 20, &gObjectParams.O_W_SLOAP_ANG_ACCEL},
        {"O_W_SLOAP_ANG_AMP", 214, 1, 1.3, 1.1, &gObjectParams.O_W_SLOAP_ANG_AMP},
        {"O_W_SLOAP_MAX", 215, 0, 16000, 2500, &gObjectParams.O_W_SLOAP_MAX},
        {"O_W_SLOAP_ANG_MAX", 216, 0, 16000, 2500, &gObjectParams.O_W_SLOAP_ANG_MAX},
        {"O_W_SLOAP_FRICTION", 217, 0.9, 1, 0.95, &gObjectParams.O_W_SLOAP_FRICTION},
        {"O_W_SLOAP_ANG_FRICTION", 218, 0.9, 1, 0.97, &gObjectParams.O_W_SLOAP_ANG_FRICTION},
        {"O_HEIGHT", 219, 16, 90, 60, &gObjectParams.O_HEIGHT},
        {"O_WIDTH", 220, 5, 32, 16, &gObjectParams.O_WIDTH},
        {"O_RADIAL", 221, 1, 32, 14, &gObjectParams.O_RADIAL},
        {"O_PRADIAL", 222, 1, 32, 10, &gObjectParams.O_PRADIAL},
        {"O_SECOND_BALL_DISP", 223, 0, 32, 0, &gObjectParams.O_SECOND_BALL_DISP},
        {"O_MAX_STEP", 224, 0.1, 10, 5, &gObjectParams.O_MAX_STEP},
        {"O_MAX_STEP_BACK", 225, 0.1, 10, 3, &gObjectParams.O_MAX_STEP_BACK},
        {"O_W_MAX_STEP", 226, 0.1, 10, 1.5, &gObjectParams.O_W_MAX_STEP},
        {"O_W_MAX_STEP_BACK", 227, 0.1, 10, 0.5, &gObjectParams.O_W_MAX_STEP_BACK},
        {"O_MASS", 228, 1, 100, 1, &gObjectParams.O_MASS},
        {"O_JUMP_SPEED", 229, 2, 5, 3.5, &gObjectParams.O_JUMP_SPEED},
        {"O_VOL_POWER", 230, 0, 0.15, 0, &gObjectParams.O_VOL_POWER},
        {"O_W_VOL_POWER", 231, 0, 0.15, 0.06, &gObjectParams.O_W_VOL_POWER},
        {"O_LOOK_LR_MAX", 232, 0, 16000, 15000, &gObjectParams.O_LOOK_LR_MAX},
        {"O_LOOK_UP_MAX", 233, 0, 16000, 15000, &gObjectParams.O_LOOK_UP_MAX},
        {"O_LOOK_DOWN_MAX", 234, 0, 16000, 10000, &gObjectParams.O_LOOK_DOWN_MAX},
};

struct StateRow {
    const char* name;
    int32_t id, min, max, reset;
    const char* format;
    int32_t* value;
};

const StateRow kStateRows[] = {
        {"S_CALC_PHYSICS", 200, 0, 1, 1, "PHYSICAL CALCULATION IS %s", &gSimulationParams.S_CALC_PHYSICS},
        {"S_CALC_COLLISION", 201, 0, 1, 1, "COLLISION CALCULATION IS %s", &gSimulationParams.S_CALC_COLLISION},
        {"S_SINGLE_FRAME_MODE", 202, 0, 1, 0, "SINGLE FRAME MODE IS %s", &gSimulationParams.S_SINGLE_FRAME_MODE},
        {"S_FLY_MODE", 203, 0, 1, 0, "FLY MODE IS %s", &gSimulationParams.S_FLY_MODE},
        {"S_SIM_PER_SEC", 204, 50, 200, 100, "CURRENT SIMULATION PER SECOND IS %d   (50-200  DEF=100)",
         &gSimulationParams.S_SIM_PER_SEC},
        {"S_SIM_PER_REC", 209, 1, 50, 5, "CURRENT RECORDING SPEED IS %d   (1-50  DEF=5)",
         &gSimulationParams.S_SIM_PER_REC},
        {"S_AMBIENT_LEVEL", 205, 10, 100, 60, "CURRENT AMBIENT LEVEL IS %d    (10-100  DEF=60)",
         &gSimulationParams.S_AMBIENT_LEVEL},
        {"S_AMBIENT_FADE", 206, 5, 255, 15, "CURRENT AMBIENT FADE IS %d    (5-255  DEF=15)",
         &gSimulationParams.S_AMBIENT_FADE},
        {"S_MULTI_AMBIENT_FADE", 207, 20, 100, 100, "CURRENT MULTI AMBIENT FADE IS %d    (20-100  DEF=40)",
         &gSimulationParams.S_MULTI_AMBIENT_FADE},
        {"S_MULTI_AMBIENT_COUNT", 208, 10, 100, 20, "CURRENT MULTI AMBIENT COUNT IS %d    (10-100  DEF=20)",
         &gSimulationParams.S_MULTI_AMBIENT_COUNT},
};

// Restores the four blocks after a test that stores into them.
class ParameterTablesTest : public ::testing::Test {
protected:
    SavedGlobal<SimulationParams> sim{gSimulationParams};
    SavedGlobal<ObjectParams> object{gObjectParams};
    SavedGlobal<ControlParams> control{gControlParams};
    SavedGlobal<EnvironmentParams> environment{gEnvironmentParams};
};

TEST_F(ParameterTablesTest, TheFloatRowsThenTheTwoIntegerRows) {
    static_assert(sizeof(kFloatRows) / sizeof(kFloatRows[0]) == kConsoleFloatVariableCount);
    for (int i = 0; i < kConsoleFloatVariableCount; ++i) {
        const FloatRow& want = kFloatRows[i];
        const ConsoleVariable& row = ConsoleVariableTable[i];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(row.name, want.name);
        EXPECT_EQ(row.id, want.id);
        EXPECT_FALSE(row.isInteger);
        EXPECT_EQ(row.minFloat, float(want.min));
        EXPECT_EQ(row.maxFloat, float(want.max));
        EXPECT_EQ(row.defaultFloat, float(want.defaultValue));
        EXPECT_EQ(row.floatValue, want.value);
        EXPECT_EQ(row.intValue, nullptr);
    }
    const ConsoleVariable& grav = ConsoleVariableTable[53];
    const ConsoleVariable& floor = ConsoleVariableTable[54];
    EXPECT_STREQ(grav.name, "E_GRAV_MEM");
    EXPECT_STREQ(floor.name, "E_FLOOR_MEM");
    for (const ConsoleVariable* row : {&grav, &floor}) {
        EXPECT_TRUE(row->isInteger);
        EXPECT_EQ(row->id, 8); // both share it
        EXPECT_EQ(row->minInt, 0);
        EXPECT_EQ(row->maxInt, 50);
        EXPECT_EQ(row->floatValue, nullptr);
    }
    EXPECT_EQ(grav.defaultInt, 15);
    EXPECT_EQ(floor.defaultInt, 20);
    EXPECT_EQ(grav.intValue, &gEnvironmentParams.E_GRAV_MEM);
    EXPECT_EQ(floor.intValue, &gEnvironmentParams.E_FLOOR_MEM);
}

TEST_F(ParameterTablesTest, TheStateRowsAndTheirReportFormats) {
    for (int i = 0; i < kConsoleStateCount; ++i) {
        const StateRow& want = kStateRows[i];
        const ConsoleState& row = ConsoleStateTable[i];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(row.name, want.name);
        EXPECT_EQ(row.id, want.id);
        EXPECT_EQ(row.min, want.min);
        EXPECT_EQ(row.max, want.max);
        EXPECT_EQ(row.resetValue, want.reset);
        EXPECT_STREQ(row.reportFormat, want.format);
        EXPECT_EQ(row.value, want.value);
        EXPECT_EQ(FindConsoleState(want.id), &row);
    }
    EXPECT_EQ(FindConsoleState(210), nullptr);
    char line[128];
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
    for (const FloatRow& row : kFloatRows) EXPECT_EQ(*row.value, float(row.defaultValue)) << row.name;
    EXPECT_EQ(gEnvironmentParams.E_GRAV_MEM, 15);
    EXPECT_EQ(gEnvironmentParams.E_FLOOR_MEM, 20);
    for (const StateRow& row : kStateRows) EXPECT_EQ(*row.value, row.reset) << row.name;
    EXPECT_EQ(gSimulationParams.S_MULTI_AMBIENT_FADE, 100);
    // Every field of the blocks belongs to exactly one row.
    int floats = 0;
    for (const ConsoleVariable& row : ConsoleVariableTable) floats += row.isInteger ? 0 : 1;
    EXPECT_EQ(floats, 53);
    EXPECT_EQ(sizeof(ObjectParams) + sizeof(ControlParams) + sizeof(EnvironmentParams), 55u * 4);
}

} // namespace
