// GET, SET, GETDEF, SETDEF and the state commands over the parameter tables.
#include <cmath>
#include <cstring>

#include "console/Console.h"
#include "console/ConsoleNumbers.h"
#include "core/MessageQueue.h"
#include "core/Range.h"
#include "sim/SoundEnvironment.h"
#include "sim/ParameterTables.h"

void Console::GetVariable(const char* arg) {
    // The whole argument goes to FindConsoleVariable, and the value is read through the pointer
    // that matches the row's isInteger flag.
    const ConsoleVariable* row = FindConsoleVariable(arg);
    if (!row) return Reply("BAD PARAMETER");
    if (row->isInteger)
        Reply("VALUE IS %d", *row->intValue);
    else
        Reply("VALUE IS %.2f", *row->floatValue);
}

void Console::SetVariable(const char* arg) {
    const ConsoleVariable* row = FindConsoleVariable(arg);
    if (!row) return Reply("BAD PARAMETER");
    // The value text starts right after the variable's name, so this relies on arg beginning with
    // that name. For example, "NAME 5" leaves " 5", and the parser skips the blank.
    const char* number = arg + std::strlen(row->name);
    if (row->isInteger) {
        int32_t v;
        // Out-of-range input is clamped rather than refused, and the reply shows the stored value.
        // For example, 500 with a 0 to 100 range stores 100.
        if (!ParseConsoleInt(number, v)) return Reply("BAD ARGUMENT");
        *row->intValue = ClampToRange(v, row->minInt, row->maxInt);
        Reply("NEW VALUE IS %d", *row->intValue);
    } else {
        double v;
        // inf and nan parse but are refused here. Finite values beyond float are clamped in double
        // before the narrowing cast.
        if (!ParseConsoleNumber(number, v) || !std::isfinite(v)) return Reply("BAD ARGUMENT");
        *row->floatValue = static_cast<float>(ClampToRange<double>(v, row->minFloat, row->maxFloat));
        Reply("NEW VALUE IS %.2f", *row->floatValue);
    }
}

void Console::GetVariableDefault(const char* arg) {
    const ConsoleVariable* row = FindConsoleVariable(arg);
    if (!row) return Reply("BAD PARAMETER");
    // Reports the default together with the allowed range, without touching the current value.
    if (row->isInteger)
        Reply("DEFAULT VALUE IS %d (%d - %d)", row->defaultInt, row->minInt, row->maxInt);
    else
        Reply("DEFAULT VALUE IS %.2f (%.2f - %.2f)", row->defaultFloat, row->minFloat, row->maxFloat);
}

void Console::ResetVariable(const char* arg) {
    const ConsoleVariable* row = FindConsoleVariable(arg);
    if (!row) return Reply("BAD PARAMETER");
    if (row->isInteger) {
        *row->intValue = row->defaultInt;
        // SETDEF stores the default and echoes it with its range.
        Reply("NEW VALUE IS %d (%d - %d)", row->defaultInt, row->minInt, row->maxInt);
    } else {
        *row->floatValue = row->defaultFloat;
        Reply("NEW VALUE IS %.2f (%.2f - %.2f)", row->defaultFloat, row->minFloat, row->maxFloat);
    }
}

void Console::StateCommand(const char* arg, int32_t id) {
    const ConsoleState* row = FindConsoleState(id);
    if (!row) return;
    arg = SkipBlanks(arg);
    // Every state id up to STATE_FLY_MODE is treated as an on/off switch and the rest as integers.
    // The switch ids must therefore be numbered below the numeric ones.
    const bool onOff = id <= STATE_FLY_MODE;
    // With no argument the current state is reported in the row's own format. That format receives
    // a word for switches and an int otherwise.
    if (!*arg) {
        if (onOff)
            Reply(row->reportFormat, *row->value ? "ON" : "OFF");
        else
            Reply(row->reportFormat, *row->value);
        return;
    }
    if (onOff) {
        const int state = ParseOnOff(arg);
        // Any other word is refused and leaves the state unchanged.
        if (state < 0) return Reply("BAD ARGUMENT");
        *row->value = state;
        return Reply("STATE IS %s", *row->value ? "ON" : "OFF");
    }
    int32_t v;
    // Clamped like SET. For example, a 1 to 10 range with input 50 stores 10.
    if (!ParseConsoleInt(arg, v)) return Reply("BAD ARGUMENT");
    *row->value = ClampToRange(v, row->min, row->max);
    // The ambient level is reapplied later through the message queue, and the event is posted even
    // when clamping left the value unchanged.
    if (id == STATE_AMBIENT_LEVEL) gMessageQueue.PostCode(EV_AMBIENT_REAPPLY);
    Reply("NEW VALUE IS %d", *row->value);
}
