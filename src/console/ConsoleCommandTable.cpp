/*
 * Maps each console command name to an id and a handler, and finds the row a typed line starts
 * with. ExecuteCommand upper-cases the line, asks FindConsoleCommand for a row, then calls its
 * handler with the rest of the line and the row's id. Most rows use a captureless lambda
 * forwarding to one Console method. The state, CD and control families each share one forwarder
 * that passes the id through, so a single method can tell the rows apart. The table is searched in
 * declaration order, so order decides which row wins when several could match.
 */
#include "console/ConsoleCommandTable.h"

#include <cstring>

#include "console/Console.h"
#include "core/MessageQueue.h"
#include "sim/ParameterTables.h"

namespace {

// These forwarders ignore nothing. The id is the only thing that separates the many rows sharing
// each of them.
void RunState(Console& c, const char* arg, int32_t id) { c.StateCommand(arg, id); }
void RunCd(Console& c, const char* arg, int32_t id) { c.CdCommand(arg, id); }
void RunControl(Console& c, const char* arg, int32_t id) { c.ControlCommand(arg, id); }

} // namespace

// Captureless lambdas convert to the plain function pointer ConsoleHandler, which lets the table
// be constexpr. Prefixes need care here. "GET_POS" does not match "GET " because '_' differs from
// the blank, and "GETDEF X" fails "GET " at its fourth character.
constexpr ConsoleCommand ConsoleCommandTable[kConsoleCommandCount] = {
        {"GET ", CON_GET, [](Console& c, const char* arg, int32_t) { c.GetVariable(arg); }},
        {"SET ", CON_SET, [](Console& c, const char* arg, int32_t) { c.SetVariable(arg); }},
        {"GETDEF ", CON_GETDEF, [](Console& c, const char* arg, int32_t) { c.GetVariableDefault(arg); }},
        {"SETDEF ", CON_SETDEF, [](Console& c, const char* arg, int32_t) { c.ResetVariable(arg); }},
        {"GOTO ", CON_GOTO, [](Console& c, const char* arg, int32_t) { c.GotoPosition(arg); }},
        {"MOVE ", CON_MOVE, [](Console& c, const char* arg, int32_t) { c.MovePosition(arg); }},
        {"GET_POS", CON_GET_POS, [](Console& c, const char*, int32_t) { c.PrintPosition(); }},
        {"QUIT", CON_QUIT, [](Console&, const char*, int32_t) { gMessageQueue.PostCode(EV_QUIT); }},
        {"MOUSE_SPEED", CON_MOUSE_SPEED, [](Console& c, const char* arg, int32_t) { c.MouseSpeedCommand(arg); }},
        {"SOUND_VOLUME", CON_SOUND_VOLUME, [](Console& c, const char* arg, int32_t) { c.SoundVolumeCommand(arg); }},
        {"CALC_PHYSICS", STATE_CALC_PHYSICS, RunState},
        {"CALC_COLLISION", STATE_CALC_COLLISION, RunState},
        {"SINGLE_FRAME_MODE", STATE_SINGLE_FRAME_MODE, RunState},
        {"FLY_MODE", STATE_FLY_MODE, RunState},
        {"SIM_PER_SEC", STATE_SIM_PER_SEC, RunState},
        {"SIM_PER_REC", STATE_SIM_PER_REC, RunState},
        {"AMBIENT_LEVEL", STATE_AMBIENT_LEVEL, RunState},
        {"AMBIENT_FADE", STATE_AMBIENT_FADE, RunState},
        {"MULTI_AMBIENT_FADE", STATE_MULTI_AMBIENT_FADE, RunState},
        {"MULTI_AMBIENT_COUNT", STATE_MULTI_AMBIENT_COUNT, RunState},
        {"CD_VOLUME", CON_CD_VOLUME, RunCd},
        {"CD_ON", CON_CD_ON, RunCd},
        {"CD_OFF", CON_CD_OFF, RunCd},
        {"CD_RESET", CON_CD_RESET, RunCd},
        {"CD_PLAY", CON_CD_PLAY, RunCd},
        {"CD_LOOP", CON_CD_LOOP, RunCd},
        {"CD_STOP", CON_CD_STOP, RunCd},
        {"CD_PAUSE", CON_CD_PAUSE, RunCd},
        {"CD_RESUME", CON_CD_RESUME, RunCd},
        {"CD_EJECT", CON_CD_EJECT, RunCd},
        {"CD_LOAD", CON_CD_LOAD, RunCd},
        {"CD_REMAP", CON_CD_REMAP, RunCd},
        {"CD_INFO", CON_CD_INFO, RunCd},
        {"CD_NEXT", CON_CD_NEXT, RunCd},
        {"CD_PREVIEW", CON_CD_PREVIEW, RunCd},
        {"LOAD", CON_LOAD, [](Console& c, const char* arg, int32_t) { c.LoadConfiguration(arg); }},
        {"SAVE", CON_SAVE, [](Console& c, const char* arg, int32_t) { c.SaveConfiguration(arg); }},
        {"CONSOLE_LOAD", CON_CONSOLE_LOAD, [](Console& c, const char* arg, int32_t) { c.LoadControls(arg); }},
        {"CONSOLE_SAVE", CON_CONSOLE_SAVE, [](Console& c, const char* arg, int32_t) { c.SaveControls(arg); }},
        {"CONSOLE_REVERSE_DIRECTIONS", CON_CONSOLE_REVERSE_DIRECTIONS, RunControl},
        {"CONSOLE_USE_MOUSE", CON_CONSOLE_USE_MOUSE, RunControl},
        {"CONSOLE_SHOW_SETTING", CON_CONSOLE_SHOW_SETTING, RunControl},
        {"INFO", CON_INFO, [](Console& c, const char*, int32_t) { c.PrintInfo(); }},
        {"WORLD_INFO", CON_WORLD_INFO, [](Console& c, const char*, int32_t) { c.PrintWorldInfo(); }},
};
// The declared count is the one the table must have; a row left out would
// be zero-filled without a word.
static_assert(ConsoleCommandTable[kConsoleCommandCount - 1].id != 0, "a command row is missing");

// A linear scan that returns the first acceptable row, so earlier rows take precedence.
const ConsoleCommand* FindConsoleCommand(const char* line) {
    for (const ConsoleCommand& row : ConsoleCommandTable) {
        // Every name in the table is non-empty, so n is at least 1 and row.name[n - 1] stays in
        // bounds.
        const size_t n = std::strlen(row.name);
        // The line must begin with the whole name. A bare "SET" with nothing after it fails "SET "
        // here, because the terminator differs from the blank.
        if (std::strncmp(line, row.name, n) != 0) continue;
        // The match counts only at a word boundary, unless the name already ends in a blank. For
        // "CD_PLAY 3", n is 7 and line[7] is a blank, so it matches; for "INFOX", line[4] is 'X',
        // so INFO is skipped.
        if (line[n] == '\0' || line[n] == ' ' || row.name[n - 1] == ' ') return &row;
    }
    // Nothing matched; ExecuteCommand then replies UNKNOWN COMMAND for a non-empty line.
    return nullptr;
}
