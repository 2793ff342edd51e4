/*
 * Keeps the console's input line, scrolling output rows and last command, and turns a committed
 * line into a command run. Enter must commit first, because ExecuteCommand reads the command back
 * from the bottom output row rather than from the input buffer. Replies go through the same path:
 * Reply formats into the input buffer and commits it, so a reply replaces whatever text the input
 * line held. Reset writes the banner rows that the first commits later scroll away.
 */
#include "console/Console.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/ConsoleCommandTable.h"
#include "sim/ParameterTables.h"

const char* const kConsoleBanner[4] = {
        "ZOR Engine 1.0 ALPHA",
        "Renderer Ver 1.0, Simulator Ver 1.0, Engine Ver 1.0",
        "BY THE ZOR PRESENTATION TEAM",
        "ZOR CITY, 2026",
};

Console::Console(PhysicsBody* body) {
    // Reset is virtual but runs from the constructor, so Console's own Reset runs here even for a
    // derived class.
    Reset();
    target = body;
}

std::unique_ptr<ConsoleLines> MakeLevelConsole(PhysicsBody* body) {
    auto console = std::make_unique<Console>(body);
    // The unique_ptr<Console> converts to unique_ptr<ConsoleLines> on return.
    console->LoadConfiguration(nullptr);
    return console;
}

void Console::Reset() {
    ApplyDefaults();
    std::memset(input, 0, sizeof input);
    std::memset(output, 0, sizeof output);
    std::memset(lastCommand, 0, sizeof lastCommand);
    for (int i = 0; i < 4; ++i) std::snprintf(output[i], sizeof output[i], "%s", kConsoleBanner[i]);
}

int Console::CommitInputLine() {
    // Moves rows 1 to kLines-1 up into rows 0 to kLines-2 as one block, which drops row 0. The
    // memmove is needed because source and destination overlap.
    std::memmove(output[0], output[1], sizeof output - sizeof output[0]);
    std::memcpy(output[kLines - 1], input, kLineLength);
    // Forces a terminator even when the input line was filled to its last byte.
    output[kLines - 1][kLineLength - 1] = '\0';
    std::memset(input, 0, sizeof input);
    return 0;
}

void Console::Enter() {
    CommitInputLine();
    ExecuteCommand();
}

void Console::RecallLastCommand() { std::memcpy(input, lastCommand, kLineLength); }

void Console::Reply(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(input, sizeof input, format, args);
    va_end(args);
    CommitInputLine();
}

void Console::ExecuteCommand() {
    const char* line = output[kLines - 1];
    // Drops the first character (the prompt) of a non-empty row; an empty row stays empty.
    const char* text = line[0] ? line + 1 : line;
    char work[256];
    std::snprintf(work, sizeof work, "%s", text);
    // Kept before upper-casing, so RecallLastCommand gives back the text as it was typed.
    std::snprintf(lastCommand, sizeof lastCommand, "%s", text);
    // Only ASCII a to z are raised. This makes matching against the all-caps table
    // case-insensitive, and the handlers always see upper-case arguments.
    for (char* p = work; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');

    const ConsoleCommand* row = FindConsoleCommand(work);
    if (!row) {
        // A blank line matches no row and is ignored without a reply.
        if (work[0]) Reply("UNKNOWN COMMAND");
        return;
    }
    // The argument starts right after the matched name, and a trailing blank in the name is
    // consumed with it. For example, "SET X 3" gives the arg "X 3", and "CD_PLAY 3" gives " 3".
    const char* arg = work + std::strlen(row->name);
    row->run(*this, arg, row->id);
}
