// The engine's own command-line routines: splitting the command line into
// an argument vector, taking options out of it, and the program directory.
// '/' counts as a directory separator beside '\'.
#pragma once
#include <cstddef>

// Entries of an argument vector, the closing null included.
constexpr int kMaxArgs = 100;

// Results of GetOptionValue.
constexpr int kOptionNone = 0;    // not there, or standing last without a value
constexpr int kOptionFound = 1;   // value copied out, both entries removed
constexpr int kOptionRefused = 2; // value did not fit out: both entries removed, out empty

// Splits text at white space (blank, tab, line feed, vertical tab, form
// feed, carriage return); a token starting with a double quote runs to the
// next one, without the quotes. Heap copies (delete[]) go into vector, at
// most capacity - 1 of them, followed by a null entry; count gets their number.
void SplitCommandLine(const char* text, int* count, char** vector, int capacity = kMaxArgs);

// Cuts every entry of the vector to at most room - 1 characters, with a
// report line for each one cut.
void CutLongArguments(char** vector, size_t room);

// Finds option (without regard to ASCII case) followed by a value, copies
// the value into out and removes both entries (not freeing them).
int GetOptionValue(char** vector, int* count, const char* option, char* out, size_t outSize);

// Removes the first entry equal to flag; 1 when there was one, else 0.
int RemoveOption(char** vector, int* count, const char* flag);

// out = the directory of the program path that starts the command line
// (quoted or up to the first blank) followed by file; 1 on success. Without
// a directory out is the bare file name and the result 0; a path that does
// not fit out is refused (out empty, 0).
int MakeProgramPath(char* out, size_t outSize, const char* file, const char* commandLine);

template <size_t N>
int GetOptionValue(char** vector, int* count, const char* option, char (&out)[N]) {
    return GetOptionValue(vector, count, option, out, N);
}
template <size_t N>
int MakeProgramPath(char (&out)[N], const char* file, const char* commandLine) {
    return MakeProgramPath(out, N, file, commandLine);
}
