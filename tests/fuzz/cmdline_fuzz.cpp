// Fuzzes the command line with the input as the process command line: the
// split, the cut of long arguments, the path options and "-def" macros that
// the search paths take from it, the help flags and the data paths made from
// the program path. The vector stays a null-ended list of the split's own
// entries (each a piece of the line, cut to its room) with its count right;
// no path option or "-def" is left but one standing last; every directory
// walked ends with its separator and fits its buffer, and every data path
// its room.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "FuzzFile.h"
#include "core/CommandLine.h"
#include "core/Report.h"
#include "core/SearchPaths.h"
#include "core/Settings.h"
#include "platform/Startup.h"

namespace {

const char* const kTakenOptions[] = {"-model", "-kel", "-bsp", "-logic", "-data", "-recorder", "-def"};
const char* const kDataParts[] = {"data\\P_GAME.BMB", "data\\W_GAME.BMB", "data\\", "renderer\\", "bsp\\"};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (Lower(*a) != Lower(*b)) return false;
    return *a == *b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Settings* settings = [] {
        ReportRedirect(FuzzPath("cmdline_report.txt").c_str());
        auto* s = new Settings;
        s->SetNames("Tessaron", "ZOR Presentation");
        // A store in a folder that does not exist: every read gives its
        // default, so no run depends on what an earlier one wrote back or on
        // the times of a file.
        s->SetFilePath(FuzzPath("missing/settings.reg"));
        return s;
    }();
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string line(bytes, strnlen(bytes, size));

    int count = -1;
    char* vector[kMaxArgs + 1];
    vector[kMaxArgs] = reinterpret_cast<char*>(1); // a split must never write here
    SplitCommandLine(line.c_str(), &count, vector, kMaxArgs);
    if (count < 0 || count >= kMaxArgs || vector[count] != nullptr) std::abort();
    if (vector[kMaxArgs] != reinterpret_cast<char*>(1)) std::abort();
    // Looked up by equality only: an order of heap addresses would make a
    // run of a fixed seed differ from another.
    const std::vector<char*> split(vector, vector + count);
    for (int i = 0; i < count; ++i)
        if (!vector[i] || std::strstr(line.c_str(), vector[i]) == nullptr) std::abort(); // text of the line
    CutLongArguments(vector, kArgumentSize);

    gPathMacros.Clear();
    gSearchPaths.Clear();
    InitSearchPaths(&count, vector, *settings);
    const bool help = RemoveOption(vector, &count, "-h") || RemoveOption(vector, &count, "-help") ||
                      RemoveOption(vector, &count, "-?");
    (void)help;

    int entries = 0;
    while (entries < kMaxArgs && vector[entries]) {
        if (std::find(split.begin(), split.end(), vector[entries]) == split.end() ||
            std::strlen(vector[entries]) >= kArgumentSize)
            std::abort();
        ++entries;
    }
    if (entries != count) std::abort();
    for (int i = 0; i + 1 < count; ++i)
        for (const char* option : kTakenOptions)
            if (EqualNoCase(vector[i], option)) std::abort();

    for (int kind = 0; kind < SEARCH_KIND_COUNT; ++kind) {
        gSearchPathIterator.Start(kind);
        while (const char* dir = gSearchPathIterator.Next()) {
            const size_t length = std::strlen(dir);
            if (length == 0 || length >= PathMacroList::kBufferSize) std::abort();
            if (dir[length - 1] != '/' && dir[length - 1] != '\\') std::abort();
        }
    }
    gSearchPathIterator.Reset();
    for (const char* part : kDataParts) {
        char path[kDataPathSize];
        std::memset(path, 'x', sizeof path);
        const int made = MakeProgramPath(path, part, line.c_str());
        const size_t length = strnlen(path, sizeof path);
        if (length == sizeof path) std::abort();
        if (made && (length < std::strlen(part) || std::strcmp(path + length - std::strlen(part), part) != 0))
            std::abort();
        if (!made && length != 0 && std::strcmp(path, part) != 0) std::abort();
    }
    for (char* p : split) delete[] p;
    gPathMacros.Clear();
    gSearchPaths.Clear();
    return 0;
}
