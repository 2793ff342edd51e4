// The console's description of the parameter blocks: the variable table
// (O_*, C_*, E_*: name, id, range, default, address) and the state table
// (S_*: name, id, range, report format, address), and the one routine
// that stores every default of both.
#pragma once
#include <cstdint>

// One row of the variable table. Float rows use the float range and
// pointer, integer rows the integer ones; the other set stays zero.
struct ConsoleVariable {
    const char* name;
    int32_t id; // marks the row as valid only: both integer rows share id 8
    bool isInteger;
    float minFloat;
    float maxFloat;
    float defaultFloat;
    int32_t minInt;
    int32_t maxInt;
    int32_t defaultInt;
    float* floatValue;
    int32_t* intValue;
};

// One row of the state table. resetValue is what ApplyDefaults stores (the
// report formats quote their own defaults, which need not agree).
struct ConsoleState {
    const char* name;
    int32_t id; // the id of the console command that shows and sets it
    int32_t min;
    int32_t max;
    int32_t resetValue;
    const char* reportFormat; // one argument: "ON"/"OFF" for ids 200-203, the value for 204-209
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
