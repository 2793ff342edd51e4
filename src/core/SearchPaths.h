// Search paths: per kind of file a ";"-separated list of directories, built
// at start-up from the "Path" settings and command-line options, walked
// with path macros such as "$(start)" expanded, each directory handed out
// as an absolute engine path ending with a separator.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class Settings;

enum SearchKind {
    SEARCH_MODEL = 0,
    SEARCH_KEL = 1,
    SEARCH_BSP = 2,
    SEARCH_LOGIC = 3,
    SEARCH_DATA = 4,
    SEARCH_RECORDER = 5,
    SEARCH_KIND_COUNT = 6,
};

struct SearchPaths {
    std::string lists[SEARCH_KIND_COUNT];
    void Clear();
};
extern SearchPaths gSearchPaths;

// Builds the six lists (settings value, then each option's directory in
// front, so the last option given comes first), then the path macros.
// Consumes the path options and the "-def" options from the vector.
void InitSearchPaths(int* count, char** vector);
void InitSearchPaths(int* count, char** vector, Settings& settings);

struct PathMacro {
    std::string name; // the full reference, lower-cased: "$(start)"
    std::string value;
};

class PathMacroList {
public:
    static constexpr size_t kBufferSize = 2000;
    // Replacements one expansion may make: macros that refer to themselves
    // would otherwise replace for ever.
    static constexpr int kMaxReplacements = 256;

    // Starts from no macro, defines "$(start)" (the program's directory,
    // from vector entry 0), takes the current directory as base directory
    // and defines the macros of the "-def NAME=VALUE" options, consuming them.
    void Init(int* count, char** vector);
    // Adds a macro, or gives an existing one (same name without regard to
    // case) the new value.
    void Define(const char* name, const char* value);
    // Whether a macro of that name (without regard to case) is defined.
    bool Defines(const char* name) const;
    // The path with every macro replaced and, when absolute is set, the base
    // directory in front of a relative path. Valid until the next call; null
    // (with a report line) when it does not fit the buffer or the macros do
    // not come to an end.
    const char* Expand(const char* path, int absolute);

    void SetBaseDir(const std::string& dir) { baseDir_ = dir; }
    const std::string& BaseDir() const { return baseDir_; }
    const std::vector<PathMacro>& Macros() const { return macros_; }
    void Clear();

private:
    std::vector<PathMacro> macros_; // the most recently added first
    std::string baseDir_;
    char buffer_[kBufferSize] = {};
};
extern PathMacroList gPathMacros;

class SearchPathIterator {
public:
    static constexpr size_t kMaxElement = 1022;

    void Start(int kind);
    // The next directory of the list, expanded and absolute; null at the end.
    // Elements too long for the buffers are skipped with a report line.
    const char* Next();
    void Reset();

    int kind = -1;
    const char* cursor = nullptr;
};
extern SearchPathIterator gSearchPathIterator;
