// The console's description of the parameter blocks: the variable table
// (O_*, C_*, E_*: name, id, range, default, address) and the state table
// (S_*: name, id, range, report format, address), and the one routine
// that stores every default of both.
#pragma once
#include <cstdint>

// One row of the variable table. Float rows use the float range and
// pointer, integer rows the integer ones; the other set stays zero, so a
// row names only its own set.
struct ConsoleVariable {
    const char* name;
    int32_t id; // marks the row as valid only: both integer rows share id 8
    bool isInteger = false;
    float minFloat = 0.0f;
    float maxFloat = 0.0f;
    float defaultFloat = 0.0f;
    int32_t minInt = 0;
    int32_t maxInt = 0;
    int32_t defaultInt = 0;
    float* floatValue = nullptr;
    int32_t* intValue = nullptr;
};

// The ids of the state rows, which are also the ids of the console commands
// that show and set them. The first four are on/off states.
enum ConsoleStateId : int32_t {
    STATE_CALC_PHYSICS = 200,
    STATE_CALC_COLLISION = 201,
    STATE_SINGLE_FRAME_MODE = 202,
    STATE_FLY_MODE = 203,
    STATE_SIM_PER_SEC = 204,
    STATE_AMBIENT_LEVEL = 205,
    STATE_AMBIENT_FADE = 206,
    STATE_MULTI_AMBIENT_FADE = 207,
    STATE_MULTI_AMBIENT_COUNT = 208,
    STATE_SIM_PER_REC = 209,
};

// One row of the state table. resetValue is what ApplyDefaults stores (the
// report formats quote their own defaults, which need not agree).
struct ConsoleState {
    const char* name;
    int32_t id; // the id of the console command that shows and sets it
    int32_t min;
    int32_t max;
    int32_t resetValue;
    const char* reportFormat; // one argument: "ON"/"OFF" for the on/off states, else the value
    int32_t* value;
};

constexpr int kConsoleVariableCount = 55;
constexpr int kConsoleFloatVariableCount = 53; // rows 0..52; rows 53 and 54 are integers
constexpr int kConsoleStateCount = 10;

extern const ConsoleVariable ConsoleVariableTable[kConsoleVariableCount];
extern const ConsoleState ConsoleStateTable[kConsoleStateCount];

// The row that the text names: the float rows in table order, then the
// integer rows; a row matches when the text begins with its name followed
// by the end of the text or a blank. Null when none does.
const ConsoleVariable* FindConsoleVariable(const char* text);
// The state row of that command id, or null.
const ConsoleState* FindConsoleState(int32_t id);

// Stores every default of both tables into the four blocks.
void ApplyDefaults();
