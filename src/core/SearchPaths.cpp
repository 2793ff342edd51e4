/*
 * Builds one semicolon-separated directory list per search kind from a settings string and
 * command-line options. It also builds a list of $(name) path macros from the program path and
 * -def options. SearchPathIterator walks one list, appends a backslash to each element and expands
 * it through gPathMacros into an absolute path. InitSearchPaths must run before any iteration, and
 * each string Expand returns sits in one buffer that the next call overwrites.
 */
#include "core/SearchPaths.h"

#include <unistd.h>

#include <cstring>

#include "core/CommandLine.h"
#include "core/Report.h"
#include "core/Settings.h"

namespace {

struct SearchKindInfo {
    setting::Value settingsValue;
    const char* defaultList;
    const char* option;
};

// Indexed by search kind, each entry gives the settings value read, its default list and the
// option whose values are put in front of the list.
const SearchKindInfo kKinds[SEARCH_KIND_COUNT] = {
        {setting::kModelPath, "model/;$(zor)/model/", "-model"},
        {setting::kKelPath, "data/;$(zor)/data/;.", "-kel"},
        {setting::kBspPath, ".;bsp/;$(zor)/bsp/", "-bsp"},
        {setting::kLogicPath, "logic/;$(zor)/logic/;.", "-logic"},
        {setting::kDataPath, "data/;$(zor)/data/;.", "-data"},
        {setting::kRecorderPath, "recorder/;$(zor)/recorder/;.", "-recorder"},
};

// Room for one option value or settings string.
constexpr size_t kValueRoom = 256;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string s) {
    for (char& c : s) c = Lower(c);
    return s;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// pos must not exceed text.size(), or the unsigned subtraction wraps. Callers pass positions found
// in text.
bool StartsWithNoCase(const std::string& text, size_t pos, const std::string& prefix) {
    if (text.size() - pos < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[pos + i]) != Lower(prefix[i])) return false;
    return true;
}

} // namespace

void SearchPaths::Clear() {
    for (auto& list : lists) list.clear();
}

void InitSearchPaths(int* count, char** vector) { InitSearchPaths(count, vector, gSettings); }

void InitSearchPaths(int* count, char** vector, Settings& settings) {
    for (int kind = 0; kind < SEARCH_KIND_COUNT; ++kind) {
        const SearchKindInfo& info = kKinds[kind];
        char text[kValueRoom];
        settings.ReadString(info.settingsValue, text, info.defaultList);
        std::string list = text;
        char dir[kValueRoom];
        int found;
        // Each value GetOptionValue yields goes in front, so with the bsp default
        // ".;bsp/;$(zor)/bsp/", values a then b give "b;a;.;bsp/;$(zor)/bsp/". Results other than
        // kOptionFound and kOptionNone are skipped.
        while ((found = GetOptionValue(vector, count, info.option, dir)) != kOptionNone) {
            if (found != kOptionFound) continue;
            list = list.empty() ? std::string(dir) : std::string(dir) + ";" + list;
        }
        gSearchPaths.lists[kind] = list;
    }
    gPathMacros.Init(count, vector);
}

void PathMacroList::Init(int* count, char** vector) {
    macros_.clear();
    // "$(start)": drive and directory of the program path.
    std::string program = (vector && vector[0]) ? vector[0] : "";
    // "C:\zor\zor.exe" gives "C:\zor\", "C:zor.exe" gives "C:", and a bare "zor" gives an empty
    // start.
    size_t driveLength = (program.size() >= 2 && program[1] == ':') ? 2 : 0;
    size_t last = program.find_last_of("\\/");
    std::string start = (last != std::string::npos && last >= driveLength) ? program.substr(0, last + 1)
                                                                           : program.substr(0, driveLength);
    Define("$(start)", start.c_str());

    char cwd[4096];
    baseDir_ = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
    if (baseDir_.empty() || !IsSeparator(baseDir_.back())) baseDir_ += '/';

    if (!vector) return;
    char def[kValueRoom];
    int found;
    while ((found = GetOptionValue(vector, count, "-def", def)) != kOptionNone) {
        if (found != kOptionFound) continue;
        const char* equals = std::strchr(def, '=');
        // A definition without '=' or with nothing after it is ignored. "-def zor=/opt/zor"
        // defines $(zor).
        if (!equals || !equals[1]) continue;
        std::string name = "$(" + std::string(def, static_cast<size_t>(equals - def)) + ")";
        Define(name.c_str(), equals + 1);
    }
}

// Names are stored lowercased. Redefining a name replaces its value in place, and a new macro goes
// at the front, so Expand tries newer macros first.
void PathMacroList::Define(const char* name, const char* value) {
    const std::string wanted = Lowered(name);
    for (auto& macro : macros_) {
        if (macro.name == wanted) {
            macro.value = value;
            return;
        }
    }
    macros_.insert(macros_.begin(), PathMacro{wanted, value});
}

bool PathMacroList::Defines(const char* name) const {
    const std::string wanted = Lowered(name);
    for (const auto& macro : macros_)
        if (macro.name == wanted) return true;
    return false;
}

void PathMacroList::Clear() {
    macros_.clear();
    baseDir_.clear();
}

const char* PathMacroList::Expand(const char* path, int absolute) {
    std::string text = path;
    if (text.size() >= kBufferSize) {
        Report("Path %.64s... is longer than %zu characters; it is not used", path, kBufferSize - 1);
        return nullptr;
    }
    int replacements = 0;
    bool changed = true;
    while (changed) {
        changed = false;
        for (const auto& macro : macros_) {
            size_t pos = text.find('$');
            while (pos != std::string::npos) {
                if (!StartsWithNoCase(text, pos, macro.name)) {
                    pos = text.find('$', pos + 1);
                    continue;
                }
                // The count spans the whole path. A macro whose value holds its own name, such as
                // $(a) set to $(a)x, therefore stops here or at the length check instead of
                // growing forever.
                if (++replacements > kMaxReplacements) {
                    Report("Path macros in %s do not come to an end; the path is not used", path);
                    return nullptr;
                }
                if (text.size() - macro.name.size() + macro.value.size() >= kBufferSize) {
                    Report("Path %s is longer than %zu characters after expansion; it is not used", path,
                           kBufferSize - 1);
                    return nullptr;
                }
                // The search goes on at the same place, so a value that starts
                // with a reference is expanded at once.
                text.replace(pos, macro.name.size(), macro.value);
                changed = true;
                pos = text.find('$', pos);
            }
        }
    }
    if (absolute) {
        // Only a leading '/' or a drive colon counts as absolute, and any other path gets baseDir_
        // in front. A leading backslash drops the base's trailing separator, so "/home/z/" and
        // "\data\" give "/home/z\data\".
        bool isAbsolute = (!text.empty() && text[0] == '/') || (text.size() >= 2 && text[1] == ':');
        if (!isAbsolute) {
            std::string base = baseDir_;
            if (!text.empty() && text[0] == '\\' && !base.empty() && IsSeparator(base.back())) base.pop_back();
            text = base + text;
        }
        if (text.size() >= kBufferSize) {
            Report("Path %s is longer than %zu characters after expansion; it is not used", path, kBufferSize - 1);
            return nullptr;
        }
    }
    // The returned pointer points into buffer_ and stays valid only until the next Expand on this
    // list.
    std::memcpy(buffer_, text.c_str(), text.size() + 1);
    return buffer_;
}

void SearchPathIterator::Start(int newKind) {
    Reset();
    kind = newKind;
    // The cursor points into the stored list string, so that list must not change while it is
    // being walked. An unknown kind leaves the cursor null, and Next then returns null.
    if (kind >= 0 && kind < SEARCH_KIND_COUNT) cursor = gSearchPaths.lists[kind].c_str();
}

void SearchPathIterator::Reset() {
    kind = -1;
    cursor = nullptr;
}

const char* SearchPathIterator::Next() {
    while (cursor) {
        const char* end = std::strchr(cursor, ';');
        if (!end) end = cursor + std::strlen(cursor);
        std::string element(cursor, end);
        bool atEnd = *end == '\0';
        cursor = atEnd ? end : end + 1;
        // An empty last element ends the walk, and afterwards the cursor rests on the terminator,
        // so later calls keep returning null. An empty element in mid-list still becomes a lone
        // backslash and is expanded.
        if (atEnd && element.empty()) return nullptr;
        if (element.size() > kMaxElement) {
            Report("Search path element %.64s... is longer than %zu characters; it is skipped", element.c_str(),
                   kMaxElement);
            continue;
        }
        // "." becomes ".\" while "bsp/" keeps its slash. An element whose expansion fails is
        // skipped, and the walk goes on.
        if (element.empty() || !IsSeparator(element.back())) element += '\\';
        if (const char* expanded = gPathMacros.Expand(element.c_str(), 1)) return expanded;
    }
    return nullptr;
}
