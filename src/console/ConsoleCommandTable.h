// The console's commands by name, searched in order, each with what it
// runs. A name ending in a blank takes arguments; the blank is part of the
// name.
#pragma once
#include <cstdint>

class Console;

// The ids of the rows. The state commands use the ids of the state rows
// (ConsoleStateId); the CD and control commands share one handler each,
// which tells them apart by id.
enum ConsoleCommandId : int32_t {
    CON_GET = 1,
    CON_SET = 2,
    CON_GETDEF = 3,
    CON_SETDEF = 4,
    CON_GOTO = 5,
    CON_MOVE = 6,
    CON_GET_POS = 7,
    CON_QUIT = 8,
    CON_INFO = 9,
    CON_WORLD_INFO = 10,
    CON_MOUSE_SPEED = 100,
    CON_SOUND_VOLUME = 101,
    CON_CD_VOLUME = 300,
    CON_CD_ON = 301,
    CON_CD_OFF = 302,
    CON_CD_RESET = 303,
    CON_CD_PLAY = 304,
    CON_CD_LOOP = 305,
    CON_CD_STOP = 306,
    CON_CD_PAUSE = 307,
    CON_CD_RESUME = 308,
    CON_CD_EJECT = 309,
    CON_CD_LOAD = 310,
    CON_CD_REMAP = 311,
    CON_CD_INFO = 312,
    CON_CD_NEXT = 313,
    CON_CD_PREVIEW = 314,
    CON_LOAD = 400,
    CON_SAVE = 401,
    CON_CONSOLE_LOAD = 402,
    CON_CONSOLE_SAVE = 403,
    CON_CONSOLE_REVERSE_DIRECTIONS = 404,
    CON_CONSOLE_USE_MOUSE = 405,
    CON_CONSOLE_SHOW_SETTING = 406,
};

// Runs a command: the line's text after the name, and the row's id.
using ConsoleHandler = void (*)(Console& console, const char* arg, int32_t id);

struct ConsoleCommand {
    const char* name;
    int32_t id;
    ConsoleHandler run;
};

constexpr int kConsoleCommandCount = 44;
extern const ConsoleCommand ConsoleCommandTable[kConsoleCommandCount];

// The first row that the line begins with, its name followed by the end of
// the line or a blank (or ending in a blank itself); null when none does.
const ConsoleCommand* FindConsoleCommand(const char* line);
