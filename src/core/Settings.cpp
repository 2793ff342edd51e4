/*
 * Implements the settings store over an os::RegistryFile, with each section held as the key path
 * HKEY_CURRENT_USER\root\company\game\section. Every read goes through Query into the shared
 * `value` buffer, and the number reads parse that buffer. The ranged and choice reads build on
 * private reads that flag a stored text that is no number, and they quote `value` in their report
 * lines, so nothing may write `value` between the read and the report. FirstReplacement keeps a
 * set so each replaced text is reported once. The section-named overloads open their section on
 * every call and hand over to the key forms.
 */
#include "core/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <type_traits>

#include "core/Range.h"
#include "core/Report.h"

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Nothing is written when outSize is 0. A null text gives an empty string, and a text too long for
// out is cut to outSize - 1 characters.
void CopyBounded(char* out, size_t outSize, const char* text) {
    if (outSize == 0) return;
    std::snprintf(out, outSize, "%s", text ? text : "");
}

// A number as the report lines write it: %d and %g.
std::string Shown(int32_t n) { return std::to_string(n); }
// Written as %g, so 0.5 becomes "0.5" and 10000000 becomes "1e+07".
std::string Shown(float n) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(n));
    return text;
}

} // namespace

// The three names are kept as the given pointers, so they must outlive their use by OpenSection.
// Each line the file reports is passed on to Report.
Settings::Settings(const char* root, const char* company, const char* game)
    : root(root), company(company), game(game), value{}, lastType(0) {
    file_.SetReporter([](const std::string& line) { Report("%s", line.c_str()); });
}

// Only the pointers are stored; the texts must stay alive while sections are opened.
void Settings::SetNames(const char* newCompany, const char* newGame) {
    company = newCompany;
    game = newGame;
}

void Settings::SetFilePath(const std::string& path) { file_.SetPath(path); }

bool Settings::FirstReplacement(const SettingsKey& key, const char* name, const char* text) {
    // Names compare without case, as the store's do. The store's file may
    // change place (it is looked up at each call): each file's texts are
    // told of their own.
    std::string entry = key.path_ + '\\' + name;
    for (char& c : entry)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return replaced_.insert(key.file_->Path() + '\n' + entry + '=' + text).second;
}

// Fails with a closed key when section is null or empty, when any name pointer is null, or when
// the file cannot create the key.
SettingsKey Settings::OpenSection(const char* section) {
    if (!section || !*section || !root || !company || !game) return {};
    std::string path = std::string("HKEY_CURRENT_USER\\") + root + "\\" + company + "\\" + game + "\\" + section;
    if (!file_.CreateKey(path)) return {};
    return SettingsKey(&file_, path);
}

// The whole list of sub-key names is fetched on each call, so walking N sub-keys fetches it N
// times. A name of outSize characters or more is refused: with outSize 16, a 16-character name
// returns false.
bool Settings::EnumSubKey(const SettingsKey& key, int index, char* out, size_t outSize) {
    if (!key || index < 0 || outSize == 0) return false;
    std::vector<std::string> names = key.file_->SubKeys(key.path_);
    if (static_cast<size_t>(index) >= names.size()) return false;
    const std::string& name = names[static_cast<size_t>(index)];
    if (name.size() >= outSize) {
        Report("Settings: sub-key name \"%s\" is longer than %zu characters; it is not used", name.c_str(),
               outSize - 1);
        return false;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
}

// Unlike OpenSection, this never creates the key. A missing one gives a closed key.
SettingsKey Settings::OpenSubKey(const SettingsKey& key, const char* name) {
    if (!key || !name || !*name) return {};
    std::string path = key.path_ + "\\" + name;
    if (!key.file_->KeyExists(path)) return {};
    return SettingsKey(key.file_, path);
}

int Settings::WriteString(const SettingsKey& key, const char* name, const char* text) {
    if (!key || !name || !text) return 0;
    return key.file_->SetString(key.path_, name, text) ? 1 : 0;
}

// Formats into `value`, which overwrites the text of the last read.
int Settings::WriteInt(const SettingsKey& key, const char* name, int32_t number) {
    std::snprintf(value, sizeof value, "%d", number);
    return WriteString(key, name, value);
}

// Reserving one byte at the end leaves room for the '\0'. For example, 1.5 is written as
// "1.500000".
int Settings::WriteFloat(const SettingsKey& key, const char* name, float number) {
    // "%f" formatting without regard to the locale: six decimals.
    auto r = std::to_chars(value, value + sizeof value - 1, number, std::chars_format::fixed, 6);
    *r.ptr = '\0';
    return WriteString(key, name, value);
}

// `value` is emptied first, so after a missing or too-long value it holds "". A value that is not
// text gets defaultText written back. A too-long one is left in the file unchanged.
int Settings::Query(const SettingsKey& key, const char* name, const char* defaultText) {
    lastType = os::kRegNone;
    value[0] = '\0';
    os::RegistryFile::Value v = key.file_->Get(key.path_, name);
    lastType = v.type;
    if (lastType != os::kRegString) {
        WriteString(key, name, defaultText);
        return 0;
    }
    if (v.text.size() >= sizeof value) {
        if (FirstReplacement(key, name, v.text.c_str()))
            Report("Settings: value \"%s\" in %s is longer than %zu characters; its default is used", name,
                   key.path_.c_str(), sizeof value - 1);
        return -1;
    }
    std::memcpy(value, v.text.c_str(), v.text.size() + 1);
    return 1;
}

// The default (or "") is handed to Query so that a missing value gets it written back. Example:
// with outSize 8, a stored "abcdefgh" of 8 characters does not fit and def is used.
void Settings::ReadString(const SettingsKey& key, const char* name, char* out, size_t outSize, const char* def) {
    if (!key || !name || Query(key, name, def ? def : "") != 1) {
        CopyBounded(out, outSize, def);
        return;
    }
    size_t length = std::strlen(value);
    if (length >= outSize) {
        if (FirstReplacement(key, name, value))
            Report("Settings: value \"%s\" in %s is longer than %zu characters; its default is used", name,
                   key.path_.c_str(), outSize ? outSize - 1 : 0);
        CopyBounded(out, outSize, def);
        return;
    }
    std::memcpy(out, value, length + 1);
}

// A stored text that is no number is replaced by the default with a line
// as the ranged reads give, the text quoted from `value`.
int32_t Settings::ReadInt(const SettingsKey& key, const char* name, int32_t def) {
    bool noNumber = false;
    const int32_t read = ReadInt(key, name, def, &noNumber);
    // Nothing between the read and this line writes `value`, so the line quotes the stored text.
    if (noNumber && FirstReplacement(key, name, value))
        Report("Settings: value \"%s\" in %s is \"%s\", no number; %d is used", name, key.path_.c_str(), value, read);
    return read;
}

// The default is formatted as text so that a missing value is written back as "%d" would write it.
int32_t Settings::ReadInt(const SettingsKey& key, const char* name, int32_t def, bool* noNumber) {
    *noNumber = false;
    if (!key || !name) return def;
    char text[16];
    std::snprintf(text, sizeof text, "%d", def);
    if (Query(key, name, text) != 1) return def;
    int32_t number;
    // ParseInt stops at the first non-digit, so "42px" reads as 42 and is not reported.
    if (ParseInt(value, number)) return number;
    *noNumber = true;
    return def;
}

float Settings::ReadFloat(const SettingsKey& key, const char* name, float def) {
    bool noNumber = false;
    const float read = ReadFloat(key, name, def, &noNumber);
    if (noNumber && FirstReplacement(key, name, value))
        Report("Settings: value \"%s\" in %s is \"%s\", no number; %g is used", name, key.path_.c_str(), value,
               double(read));
    return read;
}

float Settings::ReadFloat(const SettingsKey& key, const char* name, float def, bool* noNumber) {
    *noNumber = false;
    if (!key || !name) return def;
    char text[64];
    // A failed conversion leaves text empty, and "" is then what is written back for a missing
    // value.
    auto r = std::to_chars(text, text + sizeof text - 1, def, std::chars_format::fixed, 6);
    *(r.ec == std::errc() ? r.ptr : text) = '\0';
    if (Query(key, name, text) != 1) return def;
    float number;
    if (ParseFloat(value, number)) return number;
    *noNumber = true;
    return def;
}

// A stored text that is no number (or one too large for its type) is
// replaced as a number outside the range is, and said as plainly: the
// line quotes the text, which `value` still holds after the read.
template <typename T>
T Settings::ReadInRange(const SettingsKey& key, const char* name, T def, T min, T max) {
    bool noNumber = false;
    T read;
    if constexpr (std::is_same_v<T, float>)
        read = ReadFloat(key, name, def, &noNumber);
    else
        read = ReadInt(key, name, def, &noNumber);
    // When the text is no number, read is def, so the default itself is brought into the range.
    const T used = ClampToRange(read, min, max);
    // A replacement already reported returns quietly. The file keeps the text, so every later read
    // would otherwise repeat the line.
    if ((noNumber || used != read) && !FirstReplacement(key, name, value)) return used;
    if (noNumber)
        Report("Settings: value \"%s\" in %s is \"%s\", no number from %s to %s; %s is used", name, key.path_.c_str(),
               value, Shown(min).c_str(), Shown(max).c_str(), Shown(used).c_str());
    else if (used != read)
        Report("Settings: value \"%s\" in %s is %s, outside %s to %s; %s is used", name, key.path_.c_str(),
               Shown(read).c_str(), Shown(min).c_str(), Shown(max).c_str(), Shown(used).c_str());
    return used;
}

int32_t Settings::ReadIntInRange(const SettingsKey& key, const char* name, int32_t def, int32_t min, int32_t max) {
    return ReadInRange(key, name, def, min, max);
}

float Settings::ReadFloatInRange(const SettingsKey& key, const char* name, float def, float min, float max) {
    return ReadInRange(key, name, def, min, max);
}

int32_t Settings::ReadIntAccepted(const SettingsKey& key, const char* name, int32_t def, bool (*accepted)(int32_t),
                                  int32_t replacement) {
    bool noNumber = false;
    const int32_t read = ReadInt(key, name, def, &noNumber);
    // For a text that is no number, read is def, so the test is applied to the default and the
    // line then reports def or the replacement.
    const int32_t used = accepted(read) ? read : replacement;
    if ((noNumber || used != read) && !FirstReplacement(key, name, value)) return used;
    if (noNumber)
        Report("Settings: value \"%s\" in %s is \"%s\", not one of its choices; %d is used", name, key.path_.c_str(),
               value, used);
    else if (used != read)
        Report("Settings: value \"%s\" in %s is %d, not one of its choices; %d is used", name, key.path_.c_str(), read,
               replacement);
    return used;
}

// Accepts C whitespace, one optional sign and at least one digit. "-2147483648" is accepted and
// "2147483648" refused.
bool Settings::ParseInt(const char* text, int32_t& out) {
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Stopping at 2^31 keeps magnitude * 10 + 9 well inside int64, however many digits follow.
        if (magnitude > 2147483648LL) return false; // too large for i32
    }
    if (!negative && magnitude > 2147483647LL) return false;
    out = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// Texts that overflow read as infinity and are refused by the isfinite test, as "nan" and "inf"
// are. "1e39" gives false.
bool Settings::ParseFloat(const char* text, float& out) {
    // The C locale's strtof reads what "%f" reads (hexadecimal numbers and
    // ones too small for a float, which read as 0, included), whatever
    // locale the process is in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    const float number = cLocale ? strtof_l(text, &end, cLocale) : std::strtof(text, &end);
    if (end == text || !std::isfinite(number)) return false;
    out = number;
    return true;
}

// A section that cannot be opened gives a closed key, so the write returns 0.
int Settings::WriteString(const char* section, const char* name, const char* text) {
    SettingsKey key = OpenSection(section);
    return WriteString(key, name, text);
}

int Settings::WriteInt(const char* section, const char* name, int32_t number) {
    SettingsKey key = OpenSection(section);
    return WriteInt(key, name, number);
}

int Settings::WriteFloat(const char* section, const char* name, float number) {
    SettingsKey key = OpenSection(section);
    return WriteFloat(key, name, number);
}

// A failed open leaves out holding def, as a missing value does.
void Settings::ReadString(const char* section, const char* name, char* out, size_t outSize, const char* def) {
    SettingsKey key = OpenSection(section);
    ReadString(key, name, out, outSize, def);
}

int32_t Settings::ReadInt(const char* section, const char* name, int32_t def) {
    SettingsKey key = OpenSection(section);
    return ReadInt(key, name, def);
}

float Settings::ReadFloat(const char* section, const char* name, float def) {
    SettingsKey key = OpenSection(section);
    return ReadFloat(key, name, def);
}

// Each call opens the section anew; the key is not cached between calls.
int32_t Settings::ReadIntInRange(const char* section, const char* name, int32_t def, int32_t min, int32_t max) {
    SettingsKey key = OpenSection(section);
    return ReadIntInRange(key, name, def, min, max);
}

float Settings::ReadFloatInRange(const char* section, const char* name, float def, float min, float max) {
    SettingsKey key = OpenSection(section);
    return ReadFloatInRange(key, name, def, min, max);
}
