// Numbers typed on the console line, read as "%d" and "%f" read a leading
// number (what follows is ignored), without regard to the locale. Too large
// numbers saturate instead of overflowing.
#pragma once
#include <cstdint>

// Skips blanks, tabs and line ends.
const char* SkipBlanks(const char* text);
// An integer, saturated to 32 bits; false when no number starts the text.
// end (when given) receives the position after the number.
bool ParseConsoleInt(const char* text, int32_t& out, const char** end = nullptr);
// A number, beyond double's range saturated to its largest; "inf" and "nan"
// parse as such. False when no number starts the text.
bool ParseConsoleNumber(const char* text, double& out, const char** end = nullptr);
// Whether the text begins with the ON or OFF word: 1, 0, or -1 for neither.
int ParseOnOff(const char* text);
