// The text that the console window shows and edits: the input line, the 18
// output lines, the last command, and the two calls the window makes. The
// level's console derives from it and runs what Enter commits; this base
// only scrolls the output, moves the input line into the last output line
// and remembers it for the recall, which is all the window needs.
#pragma once
#include <cstring>

class ConsoleLines {
public:
    static constexpr int kLines = 18;
    static constexpr int kLineLength = 128;

    virtual ~ConsoleLines() = default;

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
    int executed = 0; // the lines Enter has committed
};
