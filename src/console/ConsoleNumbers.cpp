/*
 * Reads the numbers and ON/OFF words typed into the console without consulting the locale. Each
 * number reader skips leading whitespace and reads only a leading number. It reports where it
 * stopped through the optional end pointer, which leaves it to callers whether trailing text
 * matters. Out-of-range values are saturated instead of rejected.
 */
#include "console/ConsoleNumbers.h"

#include <cfloat>
#include <charconv>
#include <cstring>

namespace {
// The same six characters that isspace accepts in the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
} // namespace

const char* SkipBlanks(const char* text) {
    while (IsSpace(*text)) ++text;
    return text;
}

bool ParseConsoleInt(const char* text, int32_t& out, const char** end) {
    const char* p = SkipBlanks(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // A sign with no digit after it, such as "-" or "+x", is not a number and leaves out
    // untouched.
    if (*p < '0' || *p > '9') return false;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (*p - '0');
    if (negative)
        out = magnitude > -static_cast<int64_t>(INT32_MIN) ? INT32_MIN : static_cast<int32_t>(-magnitude);
    else
        out = magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
    if (end) *end = p;
    return true;
}

bool ParseConsoleNumber(const char* text, double& out, const char** end) {
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        // from_chars takes a leading '-' but not '+', so the sign is handled here. A second sign
        // is refused, so "--1" is not read as -(-1).
        if (*p == '+' || *p == '-') return false;
    }
    double number = 0.0;
    // The general format accepts fixed and exponent forms as well as inf and nan, never hex, and
    // is locale-independent.
    auto r = std::from_chars(p, p + std::strlen(p), number, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond double: a negative exponent underflows to 0, else saturate.
        const char* e = std::strpbrk(p, "eE");
        // An 'e' followed by '-' inside the parsed span marks underflow. So "1e-999" gives 0 while
        // "1e999" gives DBL_MAX, and the sign is applied afterwards.
        number = (e && e < r.ptr && e[1] == '-') ? 0.0 : DBL_MAX;
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = negative ? -number : number;
    if (end) *end = r.ptr;
    return true;
}

int ParseOnOff(const char* text) {
    // A prefix test only, so "ONWARD" reads as 1 and "OFFSET" as 0. Console arguments arrive
    // already upper-cased.
    if (std::strncmp(text, "ON", 2) == 0) return 1;
    if (std::strncmp(text, "OFF", 3) == 0) return 0;
    return -1;
}
