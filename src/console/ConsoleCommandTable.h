// The console's commands by name, searched in order. A name ending in a
// blank takes arguments; the blank is part of the name.
#pragma once
#include <cstdint>

struct ConsoleCommand {
    const char* name;
    int32_t id;
};

constexpr int kConsoleCommandCount = 44;
extern const ConsoleCommand ConsoleCommandTable[kConsoleCommandCount];

// The first row that the line begins with, its name followed by the end of
// the line or a blank (or ending in a blank itself); null when none does.
const ConsoleCommand* FindConsoleCommand(const char* line);
