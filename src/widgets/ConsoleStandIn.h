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
        memmove(output[0], output[1], sizeof(output) - sizeof(output[0]));
        memcpy(output[kLines - 1], input, kLineLength);
        const char* command = input[0] == '>' ? input + 1 : input;
        memmove(lastCommand, command, strlen(command) + 1);
        memset(input, 0, sizeof(input));
        ++executed;
    }
    virtual void RecallLastCommand() { memcpy(input, lastCommand, kLineLength); }

    char input[kLineLength] = {};
    char output[kLines][kLineLength] = {};
    char lastCommand[kLineLength] = {};
    int executed = 0;
};
