#include "console/ConsoleCommandTable.h"

#include <cstring>

const ConsoleCommand ConsoleCommandTable[kConsoleCommandCount] = {
        {"GET ", 1},
        {"SET ", 2},
        {"GETDEF ", 3},
        {"SETDEF ", 4},
        {"GOTO ", 5},
        {"MOVE ", 6},
        {"GET_POS", 7},
        {"QUIT", 8},
        {"MOUSE_SPEED", 100},
        {"SOUND_VOLUME", 101},
        {"CALC_PHYSICS", 200},
        {"CALC_COLLISION", 201},
        {"SINGLE_FRAME_MODE", 202},
        {"FLY_MODE", 203},
        {"SIM_PER_SEC", 204},
        {"SIM_PER_REC", 209},
        {"AMBIENT_LEVEL", 205},
        {"AMBIENT_FADE", 206},
        {"MULTI_AMBIENT_FADE", 207},
        {"MULTI_AMBIENT_COUNT", 208},
        {"CD_VOLUME", 300},
        {"CD_ON", 301},
        {"CD_OFF", 302},
        {"CD_RESET", 303},
        {"CD_PLAY", 304},
        {"CD_LOOP", 305},
        {"CD_STOP", 306},
        {"CD_PAUSE", 307},
        {"CD_RESUME", 308},
        {"CD_EJECT", 309},
        {"CD_LOAD", 310},
        {"CD_REMAP", 311},
        {"CD_INFO", 312},
        {"CD_NEXT", 313},
        {"CD_PREVIEW", 314},
        {"LOAD", 400},
        {"SAVE", 401},
        {"CONSOLE_LOAD", 402},
        {"CONSOLE_SAVE", 403},
        {"CONSOLE_REVERSE_DIRECTIONS", 404},
        {"CONSOLE_USE_MOUSE", 405},
        {"CONSOLE_SHOW_SETTING", 406},
        {"INFO", 9},
        {"WORLD_INFO", 10},
};

const ConsoleCommand* FindConsoleCommand(const char* line) {
    for (const ConsoleCommand& row : ConsoleCommandTable) {
        const size_t n = std::strlen(row.name);
        if (std::strncmp(line, row.name, n) != 0) continue;
        if (line[n] == '\0' || line[n] == ' ' || row.name[n - 1] == ' ') return &row;
    }
    return nullptr;
}
