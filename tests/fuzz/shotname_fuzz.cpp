// Fuzzes the screen-shot template check and the names made from it with the
// input as the "ScreenShotDir" text: only a template that passes the check
// reaches snprintf, its field is never wider than a whole name, and a name
// made is the template's text around the number, at most 127 characters.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Screen.h"

namespace {

// The template's literal text before and after its conversion ("%%" read
// as "%"), and the conversion's flags; false when there is no conversion.
struct TemplateText {
    std::string before, after, flags;
};
bool Split(const std::string& templ, TemplateText& text) {
    std::string* side = &text.before;
    bool seen = false;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '%') {
            *side += templ[i];
            continue;
        }
        if (++i < templ.size() && templ[i] == '%') {
            *side += '%';
            continue;
        }
        for (; i < templ.size() && std::strchr("-+ 0", templ[i]); ++i) text.flags += templ[i];
        while (i < templ.size() && templ[i] >= '0' && templ[i] <= '9') ++i;
        seen = true;
        side = &text.after; // i stands on the 'd'
    }
    return seen;
}

// The number as the name shows it: padding and a sign aside.
std::string Digits(int32_t n) {
    const long long magnitude = n < 0 ? -static_cast<long long>(n) : n;
    return std::to_string(magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the settings store hands the value out: the text up to a zero byte,
    // at most the template's room.
    const char* text = reinterpret_cast<const char*>(data);
    const std::string templ(text, strnlen(text, std::min(size, Screen::kTemplateSize - 1)));
    const bool usable = IsScreenShotTemplate(templ.c_str());
    TemplateText around;
    if (usable) {
        if (!Split(templ, around)) std::abort();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The field of a usable template pads to no more than a whole name.
        const int longest = std::snprintf(nullptr, 0, templ.c_str(), INT_MIN);
#pragma GCC diagnostic pop
        if (longest < 0 || size_t(longest) > around.before.size() + around.after.size() + Screen::kMaxShotWidth + 1)
            std::abort();
    }
    for (int32_t n : {0, 1, 7, -1, 2147483646, INT_MIN}) {
        char out[Screen::kTemplateSize + 32];
        std::memset(out, 'x', sizeof out);
        const bool made = FormatScreenShotName(templ.c_str(), n, out, sizeof out);
        if (!made) {
            if (out[0] != '\0') std::abort();
            continue;
        }
        if (!usable) std::abort();
        const std::string name = out;
        if (name.size() > Screen::kMaxShotName) std::abort();
        if (name.compare(0, around.before.size(), around.before) != 0) std::abort();
        if (name.size() < around.before.size() + around.after.size()) std::abort();
        if (name.compare(name.size() - around.after.size(), around.after.size(), around.after) != 0) std::abort();
        // Between them: blanks, a sign, zeros, the digits, blanks.
        std::string middle =
                name.substr(around.before.size(), name.size() - around.before.size() - around.after.size());
        const size_t first = middle.find_first_not_of(' ');
        const size_t last = middle.find_last_not_of(' ');
        if (first == std::string::npos) std::abort();
        middle = middle.substr(first, last - first + 1);
        // (The blank a ' ' flag puts before a number not negative is trimmed.)
        const bool signShown = n < 0 || around.flags.find('+') != std::string::npos;
        if (signShown && middle[0] != (n < 0 ? '-' : '+')) std::abort();
        if (signShown) middle.erase(0, 1);
        const std::string digits = Digits(n);
        const size_t zeros = middle.size() - std::min(middle.size(), digits.size());
        if (middle.compare(zeros, std::string::npos, digits) != 0) std::abort();
        if (middle.find_first_not_of('0') < zeros) std::abort();
    }
    return 0;
}
