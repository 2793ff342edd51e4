// A stand-in for the console object until the real console lands: the
// input line, the 18 output lines and the two calls the console window
// makes. Enter scrolls the output, moves the input line into the last
// output line and "executes" it by remembering it for the recall.
#pragma once
#include <cstring>

class ConsoleStandIn {
public:
    static constexpr int kLines = 18;
    static constexpr int kLineLength = 128;

    virtual ~ConsoleStandIn() = default;

    virtual void Enter() {
        memmove(outputLines[0], outputLines[1], sizeof(outputLines) - sizeof(outputLines[0]));
        memcpy(outputLines[kLines - 1], inputLine, kLineLength);
        const char* command = inputLine[0] == '>' ? inputLine + 1 : inputLine;
        memmove(lastCommand, command, strlen(command) + 1);
        memset(inputLine, 0, sizeof(inputLine));
        ++executed;
    }
    virtual void RecallLastCommand() { memcpy(inputLine, lastCommand, kLineLength); }

    char inputLine[kLineLength] = {};
    char outputLines[kLines][kLineLength] = {};
    char lastCommand[kLineLength] = {};
    int executed = 0;
};
