// Fuzzes the path macros and the search-path walk. The input's first line is
// a search path list (as a "Path" setting holds it), every further line a
// "-def" value NAME=VALUE. Each directory the walk hands out fits the
// buffer, ends with its separator, starts with the base directory unless it
// is absolute, and holds no reference to a macro that is defined; a list
// expanded alone obeys the same, and no macro is replaced for ever.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "core/CommandLine.h"
#include "core/Report.h"
#include "core/SearchPaths.h"
#include "core/StrDup.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Whether text holds the reference name (lower case) without regard to case.
bool Holds(const std::string& text, const std::string& name) {
    for (size_t i = 0; i + name.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < name.size() && Lower(text[i + k]) == name[k]) ++k;
        if (k == name.size()) return true;
    }
    return false;
}

void CheckExpanded(const char* expanded, bool absolute) {
    if (!expanded) return;
    const std::string text = expanded;
    if (text.size() >= PathMacroList::kBufferSize) std::abort();
    for (const PathMacro& macro : gPathMacros.Macros())
        if (Holds(text, macro.name)) std::abort();
    if (absolute && text[0] != '/' && !(text.size() >= 2 && text[1] == ':')) {
        // The base directory, its separator shared with a path that starts
        // with a backslash.
        const std::string& base = gPathMacros.BaseDir();
        if (text.compare(0, base.size() - 1, base, 0, base.size() - 1) != 0) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        ReportRedirect(FuzzPath("pathmacro_report.txt").c_str());
        return true;
    }();
    (void)once;
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\0')
            lines.back() += c;
    }
    // The command line that Init reads: the program path, then the macros.
    std::vector<char*> vector;
    vector.push_back(StrDup("/opt/zor/zor"));
    for (size_t i = 1; i < lines.size() && vector.size() + 3 < kMaxArgs; ++i) {
        vector.push_back(StrDup("-def"));
        vector.push_back(StrDup(lines[i].c_str()));
    }
    std::vector<char*> owned = vector;
    vector.push_back(nullptr);
    int count = int(vector.size()) - 1;
    gPathMacros.Clear();
    gPathMacros.Init(&count, vector.data());
    // Every "-def" with its value is consumed.
    if (count != 1 || vector[1] != nullptr) std::abort();

    gSearchPaths.lists[SEARCH_MODEL] = lines[0];
    SearchPathIterator walk;
    walk.Start(SEARCH_MODEL);
    size_t handedOut = 0;
    while (const char* dir = walk.Next()) {
        CheckExpanded(dir, true);
        const char last = dir[std::strlen(dir) - 1];
        if (last != '/' && last != '\\') std::abort();
        if (++handedOut > lines[0].size() + 1) std::abort(); // one per element at most
    }
    CheckExpanded(gPathMacros.Expand(lines[0].c_str(), 0), false);
    for (char* p : owned) delete[] p;
    gSearchPaths.Clear();
    gPathMacros.Clear();
    return 0;
}
