/*
 * Defines the two constant console tables, which tie each name to one field of the four global
 * parameter blocks through a pointer, together with its range and default. It also provides lookup
 * by name or by command id, and the reset that copies every default into the blocks. The rows
 * point straight into the globals, so the tables never change and the console reads and writes the
 * blocks only through them. Compile-time checks make the row count and the float-before-integer
 * order agree with the header's constants. FindConsoleVariable relies on that order, and
 * ApplyDefaults walks both tables once.
 */
#include "sim/ParameterTables.h"

#include <cstring>

#include "sim/ParameterBlocks.h"

// Table order, not field order: the console lists, saves and loads in it.
constexpr ConsoleVariable ConsoleVariableTable[kConsoleVariableCount] = {
        {"E_GRAVITY", 1, false, 0.06f, 0.15f, 0.07f, 0, 0, 0, &gEnvironmentParams.E_GRAVITY, nullptr},
        {"E_RESISTANCE", 2, false, 0.1f, 1.0f, 0.999f, 0, 0, 0, &gEnvironmentParams.E_RESISTANCE, nullptr},
        {"E_FRICTION", 3, false, 0.8f, 1.0f, 0.9f, 0, 0, 0, &gEnvironmentParams.E_FRICTION, nullptr},
        {"E_AIR_FRICTION", 4, false, 0.8f, 1.0f, 0.98f, 0, 0, 0, &gEnvironmentParams.E_AIR_FRICTION, nullptr},
        {"E_W_FRICTION", 5, false, 0.8f, 1.0f, 0.975f, 0, 0, 0, &gEnvironmentParams.E_W_FRICTION, nullptr},
        {"E_W_JUMP_FRICTION", 6, false, 0.8f, 0.97f, 0.95f, 0, 0, 0, &gEnvironmentParams.E_W_JUMP_FRICTION, nullptr},
        {"E_W_DISP", 7, false, 0.5f, 3.0f, 1.0f, 0, 0, 0, &gEnvironmentParams.E_W_DISP, nullptr},
        {"C_VEL_LR", 101, false, 0.1f, 2.5f, 1.6f, 0, 0, 0, &gControlParams.C_VEL_LR, nullptr},
        {"C_VEL_FB", 102, false, 0.1f, 2.5f, 2.5f, 0, 0, 0, &gControlParams.C_VEL_FB, nullptr},
        {"C_VEL_UD", 103, false, 0.1f, 2.5f, 1.2f, 0, 0, 0, &gControlParams.C_VEL_UD, nullptr},
        {"C_VEL_MAX", 104, false, 1.0f, 2.5f, 2.5f, 0, 0, 0, &gControlParams.C_VEL_MAX, nullptr},
        {"C_ANG_LR", 106, false, 25.0f, 150.0f, 75.0f, 0, 0, 0, &gControlParams.C_ANG_LR, nullptr},
        {"C_ANG_UD", 107, false, 25.0f, 150.0f, 75.0f, 0, 0, 0, &gControlParams.C_ANG_UD, nullptr},
        {"C_ANG_LR_MOUSE", 108, false, 5.0f, 30.0f, 15.0f, 0, 0, 0, &gControlParams.C_ANG_LR_MOUSE, nullptr},
        {"C_ANG_UD_MOUSE", 109, false, 5.0f, 30.0f, 15.0f, 0, 0, 0, &gControlParams.C_ANG_UD_MOUSE, nullptr},
        {"C_ANG_LOOK_LR", 110, false, 25.0f, 150.0f, 75.0f, 0, 0, 0, &gControlParams.C_ANG_LOOK_LR, nullptr},
        {"C_ANG_LOOK_UD", 111, false, 25.0f, 150.0f, 75.0f, 0, 0, 0, &gControlParams.C_ANG_LOOK_UD, nullptr},
        {"C_ANG_LOOK_LR_MOUSE", 112, false, 5.0f, 30.0f, 15.0f, 0, 0, 0, &gControlParams.C_ANG_LOOK_LR_MOUSE, nullptr},
        {"C_ANG_LOOK_UD_MOUSE", 113, false, 5.0f, 30.0f, 15.0f, 0, 0, 0, &gControlParams.C_ANG_LOOK_UD_MOUSE, nullptr},
        {"O_HEAD_DISP_DIST", 201, false, 15.0f, 50.0f, 30.0f, 0, 0, 0, &gObjectParams.O_HEAD_DISP_DIST, nullptr},
        {"O_HEAD_DISP_SIZE", 202, false, 0.1f, 5.0f, 3.0f, 0, 0, 0, &gObjectParams.O_HEAD_DISP_SIZE, nullptr},
        {"O_HEAD_DISP_FRICTION", 203, false, 0.9f, 1.0f, 0.97f, 0, 0, 0, &gObjectParams.O_HEAD_DISP_FRICTION, nullptr},
        {"O_W_HEAD_DISP_FRICTION", 204, false, 0.9f, 1.0f, 0.95f, 0, 0, 0, &gObjectParams.O_W_HEAD_DISP_FRICTION,
         nullptr},
        {"O_SLOAP_ACCEL", 205, false, 10.0f, 20.0f, 15.0f, 0, 0, 0, &gObjectParams.O_SLOAP_ACCEL, nullptr},
        {"O_SLOAP_ANG_ACCEL", 206, false, 10.0f, 30.0f, 18.0f, 0, 0, 0, &gObjectParams.O_SLOAP_ANG_ACCEL, nullptr},
        {"O_SLOAP_ANG_AMP", 207, false, 1.0f, 1.3f, 1.1f, 0, 0, 0, &gObjectParams.O_SLOAP_ANG_AMP, nullptr},
        {"O_SLOAP_MAX", 208, false, 0.0f, 16000.0f, 300.0f, 0, 0, 0, &gObjectParams.O_SLOAP_MAX, nullptr},
        {"O_SLOAP_ANG_MAX", 209, false, 0.0f, 16000.0f, 1800.0f, 0, 0, 0, &gObjectParams.O_SLOAP_ANG_MAX, nullptr},
        {"O_SLOAP_FRICTION", 210, false, 0.9f, 1.0f, 0.95f, 0, 0, 0, &gObjectParams.O_SLOAP_FRICTION, nullptr},
        {"O_SLOAP_ANG_FRICTION", 211, false, 0.9f, 1.0f, 0.96f, 0, 0, 0, &gObjectParams.O_SLOAP_ANG_FRICTION, nullptr},
        {"O_W_SLOAP_ACCEL", 212, false, 10.0f, 50.0f, 30.0f, 0, 0, 0, &gObjectParams.O_W_SLOAP_ACCEL, nullptr},
        {"O_W_SLOAP_ANG_ACCEL", 213, false, 10.0f, 75.0f, 20.0f, 0, 0, 0, &gObjectParams.O_W_SLOAP_ANG_ACCEL, nullptr},
        {"O_W_SLOAP_ANG_AMP", 214, false, 1.0f, 1.3f, 1.1f, 0, 0, 0, &gObjectParams.O_W_SLOAP_ANG_AMP, nullptr},
        {"O_W_SLOAP_MAX", 215, false, 0.0f, 16000.0f, 2500.0f, 0, 0, 0, &gObjectParams.O_W_SLOAP_MAX, nullptr},
        {"O_W_SLOAP_ANG_MAX", 216, false, 0.0f, 16000.0f, 2500.0f, 0, 0, 0, &gObjectParams.O_W_SLOAP_ANG_MAX, nullptr},
        {"O_W_SLOAP_FRICTION", 217, false, 0.9f, 1.0f, 0.95f, 0, 0, 0, &gObjectParams.O_W_SLOAP_FRICTION, nullptr},
        {"O_W_SLOAP_ANG_FRICTION", 218, false, 0.9f, 1.0f, 0.97f, 0, 0, 0, &gObjectParams.O_W_SLOAP_ANG_FRICTION,
         nullptr},
        {"O_HEIGHT", 219, false, 16.0f, 90.0f, 60.0f, 0, 0, 0, &gObjectParams.O_HEIGHT, nullptr},
        {"O_WIDTH", 220, false, 5.0f, 32.0f, 16.0f, 0, 0, 0, &gObjectParams.O_WIDTH, nullptr},
        {"O_RADIAL", 221, false, 1.0f, 32.0f, 14.0f, 0, 0, 0, &gObjectParams.O_RADIAL, nullptr},
        {"O_PRADIAL", 222, false, 1.0f, 32.0f, 10.0f, 0, 0, 0, &gObjectParams.O_PRADIAL, nullptr},
        {"O_SECOND_BALL_DISP", 223, false, 0.0f, 32.0f, 0.0f, 0, 0, 0, &gObjectParams.O_SECOND_BALL_DISP, nullptr},
        {"O_MAX_STEP", 224, false, 0.1f, 10.0f, 5.0f, 0, 0, 0, &gObjectParams.O_MAX_STEP, nullptr},
        {"O_MAX_STEP_BACK", 225, false, 0.1f, 10.0f, 3.0f, 0, 0, 0, &gObjectParams.O_MAX_STEP_BACK, nullptr},
        {"O_W_MAX_STEP", 226, false, 0.1f, 10.0f, 1.5f, 0, 0, 0, &gObjectParams.O_W_MAX_STEP, nullptr},
        {"O_W_MAX_STEP_BACK", 227, false, 0.1f, 10.0f, 0.5f, 0, 0, 0, &gObjectParams.O_W_MAX_STEP_BACK, nullptr},
        {"O_MASS", 228, false, 1.0f, 100.0f, 1.0f, 0, 0, 0, &gObjectParams.O_MASS, nullptr},
        {"O_JUMP_SPEED", 229, false, 2.0f, 5.0f, 3.5f, 0, 0, 0, &gObjectParams.O_JUMP_SPEED, nullptr},
        {"O_VOL_POWER", 230, false, 0.0f, 0.15f, 0.0f, 0, 0, 0, &gObjectParams.O_VOL_POWER, nullptr},
        {"O_W_VOL_POWER", 231, false, 0.0f, 0.15f, 0.06f, 0, 0, 0, &gObjectParams.O_W_VOL_POWER, nullptr},
        {"O_LOOK_LR_MAX", 232, false, 0.0f, 16000.0f, 15000.0f, 0, 0, 0, &gObjectParams.O_LOOK_LR_MAX, nullptr},
        {"O_LOOK_UP_MAX", 233, false, 0.0f, 16000.0f, 15000.0f, 0, 0, 0, &gObjectParams.O_LOOK_UP_MAX, nullptr},
        {"O_LOOK_DOWN_MAX", 234, false, 0.0f, 16000.0f, 10000.0f, 0, 0, 0, &gObjectParams.O_LOOK_DOWN_MAX, nullptr},
        {"E_GRAV_MEM", 8, true, 0.0f, 0.0f, 0.0f, 0, 50, 15, nullptr, &gEnvironmentParams.E_GRAV_MEM},
        {"E_FLOOR_MEM", 8, true, 0.0f, 0.0f, 0.0f, 0, 50, 20, nullptr, &gEnvironmentParams.E_FLOOR_MEM},
};
// The declared counts are the ones the table must have; a row left out
// would be zero-filled without a word.
static_assert(ConsoleVariableTable[kConsoleVariableCount - 1].id != 0, "a variable row is missing");
// Every row below kConsoleFloatVariableCount (53) must be a float row, and rows 53 and 54 must be
// integer rows. A float row moved past 53, or an integer row moved in front, fails the build. The
// earlier assert only catches a missing last row, because a zero-filled row has id 0.
static_assert(
        [] {
            for (int i = 0; i < kConsoleVariableCount; ++i)
                if (ConsoleVariableTable[i].isInteger != (i >= kConsoleFloatVariableCount)) return false;
            return true;
        }(),
        "the float rows come first, then the integer rows");

// The report formats keep their blanks as shown to the user; the multi
// ambient fade quotes a default of 40 although a reset stores 100.
constexpr ConsoleState ConsoleStateTable[kConsoleStateCount] = {
        {"S_CALC_PHYSICS", STATE_CALC_PHYSICS, 0, 1, 1, "PHYSICAL CALCULATION IS %s",
         &gSimulationParams.S_CALC_PHYSICS},
        {"S_CALC_COLLISION", STATE_CALC_COLLISION, 0, 1, 1, "COLLISION CALCULATION IS %s",
         &gSimulationParams.S_CALC_COLLISION},
        {"S_SINGLE_FRAME_MODE", STATE_SINGLE_FRAME_MODE, 0, 1, 0, "SINGLE FRAME MODE IS %s",
         &gSimulationParams.S_SINGLE_FRAME_MODE},
        {"S_FLY_MODE", STATE_FLY_MODE, 0, 1, 0, "FLY MODE IS %s", &gSimulationParams.S_FLY_MODE},
        {"S_SIM_PER_SEC", STATE_SIM_PER_SEC, 50, 200, 100, "CURRENT SIMULATION PER SECOND IS %d   (50-200  DEF=100)",
         &gSimulationParams.S_SIM_PER_SEC},
        {"S_SIM_PER_REC", STATE_SIM_PER_REC, 1, 50, 5, "CURRENT RECORDING SPEED IS %d   (1-50  DEF=5)",
         &gSimulationParams.S_SIM_PER_REC},
        {"S_AMBIENT_LEVEL", STATE_AMBIENT_LEVEL, 10, 100, 60, "CURRENT AMBIENT LEVEL IS %d    (10-100  DEF=60)",
         &gSimulationParams.S_AMBIENT_LEVEL},
        {"S_AMBIENT_FADE", STATE_AMBIENT_FADE, 5, 255, 15, "CURRENT AMBIENT FADE IS %d    (5-255  DEF=15)",
         &gSimulationParams.S_AMBIENT_FADE},
        {"S_MULTI_AMBIENT_FADE", STATE_MULTI_AMBIENT_FADE, 20, 100, 100,
         "CURRENT MULTI AMBIENT FADE IS %d    (20-100  DEF=40)", &gSimulationParams.S_MULTI_AMBIENT_FADE},
        {"S_MULTI_AMBIENT_COUNT", STATE_MULTI_AMBIENT_COUNT, 10, 100, 20,
         "CURRENT MULTI AMBIENT COUNT IS %d    (10-100  DEF=20)", &gSimulationParams.S_MULTI_AMBIENT_COUNT},
};
// The declared count is the one the table must have; a row left out would
// be zero-filled without a word.
static_assert(ConsoleStateTable[kConsoleStateCount - 1].id != 0, "a state row is missing");

namespace {

// The first strlen(name) characters must match, and the next character of the text must end it or
// be a blank. So "C_ANG_LR_MOUSE 10" does not match C_ANG_LR (text[8] is '_'), while "C_ANG_LR 80"
// does. If the text is shorter than the name, strncmp fails first, so text[n] is read only when
// the text has at least n characters.
bool NameMatches(const char* text, const char* name) {
    const size_t n = std::strlen(name);
    return std::strncmp(text, name, n) == 0 && (text[n] == '\0' || text[n] == ' ');
}

} // namespace

// A null text finds nothing. An empty text finds nothing either, because every name's first
// character differs from the terminator.
const ConsoleVariable* FindConsoleVariable(const char* text) {
    if (!text) return nullptr;
    // Two runs, floats first, as the console has always searched them.
    for (int run = 0; run < 2; ++run) {
        // Each run scans all 55 rows but accepts only one kind. Because the float rows come first,
        // the two runs visit rows in plain table order.
        for (const ConsoleVariable& row : ConsoleVariableTable) {
            // Run 0 accepts float rows and run 1 accepts integer rows; the first matching row is
            // returned.
            if (row.isInteger == (run == 1) && NameMatches(text, row.name)) return &row;
        }
    }
    return nullptr;
}

// This looks only in the state table. Id 201 therefore yields S_CALC_COLLISION, even though the
// variable O_HEAD_DISP_DIST also carries 201 in the other table.
const ConsoleState* FindConsoleState(int32_t id) {
    for (const ConsoleState& row : ConsoleStateTable) {
        // The state ids 200..209 are unique in the table, so the first match is the only one.
        if (row.id == id) return &row;
    }
    return nullptr;
}

// Every row has exactly one non-null pointer, matching isInteger. The 55 variable rows cover all
// 7+2 environment, 12 control and 34 object fields, and the 10 state rows cover all simulation
// fields. After this call, no field is left at its zero start.
void ApplyDefaults() {
    for (const ConsoleVariable& row : ConsoleVariableTable) {
        if (row.isInteger) {
            *row.intValue = row.defaultInt;
        } else {
            *row.floatValue = row.defaultFloat;
        }
    }
    // States take resetValue, not the default quoted in their report text. S_MULTI_AMBIENT_FADE,
    // for instance, becomes 100.
    for (const ConsoleState& row : ConsoleStateTable) *row.value = row.resetValue;
}
