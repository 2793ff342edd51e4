/*
 * Splits a command line into heap-copied tokens held in a null-terminated vector, then lets
 * callers take options out of that vector in place. GetOptionValue and RemoveOption shift the
 * later entries down over the ones they remove, so the vector and its count stay in step. They
 * rely on the closing null that SplitCommandLine writes. MakeProgramPath puts a file name beside
 * the program named at the start of the raw command line.
 */
#include "core/CommandLine.h"

#include <cstring>
#include <string>

#include "core/Report.h"
#include "core/StrDup.h"

namespace {

bool IsCommandSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII A to Z are folded. The result is true only when both strings end together, so "-w"
// does not match "-wide".
bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b)) return false;
    return *a == *b;
}

int FindEntry(char** vector, const char* name) {
    for (int i = 0; vector[i]; ++i)
        if (EqualNoCase(vector[i], name)) return i;
    return -1;
}

// Moves the entries after index + removed down over the removed ones.
void RemoveEntries(char** vector, int* count, int index, int removed) {
    // Example: vector {a, -o, v, b, null} with index 1 and removed 2. Entry b moves to slot 1, the
    // null is written at slot 2, and count goes from 4 to 2.
    int i = index;
    for (; vector[i + removed]; ++i) vector[i] = vector[i + removed];
    vector[i] = nullptr;
    *count -= removed;
}

} // namespace

void SplitCommandLine(const char* text, int* count, char** vector, int capacity) {
    *count = 0;
    // Below 1 there is no room even for the closing null, so the vector is left untouched.
    if (capacity < 1) return;
    vector[0] = nullptr;
    const char* p = text ? text : "";
    bool reported = false;
    for (;;) {
        while (IsCommandSpace(*p)) ++p;
        if (!*p) break;
        const char* start;
        const char* end;
        // A quote that is never closed makes the token run to the end of the text.
        if (*p == '"') {
            start = ++p;
            while (*p && *p != '"') ++p;
            end = p;
            if (*p) ++p; // the closing quote
        } else {
            start = p;
            while (*p && !IsCommandSpace(*p)) ++p;
            end = p;
        }
        // One slot is kept for the closing null. Tokens past the limit are still scanned so that p
        // moves on, and the report is made only once.
        if (*count >= capacity - 1) {
            if (!reported) Report("Command line: more than %d arguments, the rest is ignored", capacity - 1);
            reported = true;
            continue;
        }
        std::string token(start, end);
        vector[*count] = StrDup(token.c_str());
        ++*count;
        vector[*count] = nullptr;
    }
}

void CutLongArguments(char** vector, size_t room) {
    if (room == 0) return;
    for (int i = 0; vector[i]; ++i) {
        // An argument fits when its length is below room. With room 8, a 10-character argument is
        // cut to 7 characters.
        if (std::strlen(vector[i]) < room) continue;
        Report("Command line: argument %d longer than %zu characters, cut", i, room - 1);
        vector[i][room - 1] = '\0';
    }
}

int GetOptionValue(char** vector, int* count, const char* option, char* out, size_t outSize) {
    int i = FindEntry(vector, option);
    // An option standing last has no value, so the vector is left unchanged.
    if (i < 0 || !vector[i + 1]) return kOptionNone;
    const char* value = vector[i + 1];
    size_t length = std::strlen(value);
    int result = kOptionFound;
    // The length must leave one byte for the terminator.
    if (outSize == 0 || length >= outSize) {
        Report("Option %s: value of %zu characters is too long, ignored", option, length);
        if (outSize) out[0] = '\0';
        result = kOptionRefused;
    } else {
        std::memcpy(out, value, length + 1);
    }
    // Both entries are removed even when the value is refused, so the value does not stay behind
    // as a stray argument.
    RemoveEntries(vector, count, i, 2);
    return result;
}

int RemoveOption(char** vector, int* count, const char* flag) {
    int i = FindEntry(vector, flag);
    if (i < 0) return 0;
    RemoveEntries(vector, count, i, 1);
    return 1;
}

int MakeProgramPath(char* out, size_t outSize, const char* file, const char* commandLine) {
    if (outSize == 0) return 0;
    const size_t fileLength = std::strlen(file);
    if (fileLength >= outSize) {
        Report("Path %s is too long, ignored", file);
        out[0] = '\0';
        return 0;
    }
    // out holds the bare file name from here on, so each later return of 0 leaves that name in
    // out.
    std::memcpy(out, file, fileLength + 1);
    const char* line = commandLine ? commandLine : "";
    std::string program;
    if (*line == '"') {
        const char* close = std::strchr(line + 1, '"');
        if (!close) return 0;
        program.assign(line + 1, close);
    } else {
        const char* blank = std::strchr(line, ' ');
        program = blank ? std::string(line, blank) : std::string(line);
    }
    // Example: the line "\"C:\\Game\\run.exe\" -w" with file a.ini gives the program
    // C:\Game\run.exe. The last separator is at index 7, so the path becomes C:\Game\a.ini.
    size_t last = program.find_last_of("\\/");
    if (last == std::string::npos) return 0;
    std::string path = program.substr(0, last + 1) + file;
    if (path.size() >= outSize) {
        Report("Path %s is too long, ignored", path.c_str());
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}
