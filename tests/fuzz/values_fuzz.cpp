// Fuzzes the reading of settings numbers with the input as a value's text:
// ParseInt reads what "%d" reads in the C locale and ParseFloat what "%f"
// reads (checked against the C library's own strtol and strtof), both refuse
// what does not fit their type, and the text the store writes for a number
// reads back as that number.
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the store hands a value out: the text up to a zero byte, at most 255
    // characters.
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, std::min(size, Settings::kValueSize - 1)));

    int32_t parsed = 0;
    const bool isInt = Settings::ParseInt(text.c_str(), parsed);
    errno = 0;
    char* end = nullptr;
    const long long expected = std::strtoll(text.c_str(), &end, 10);
    const bool fits = end != text.c_str() && errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
    if (isInt != fits) std::abort();
    if (isInt && parsed != expected) std::abort();
    if (isInt) {
        // WriteInt's "%d" text.
        char written[16];
        std::snprintf(written, sizeof written, "%d", parsed);
        int32_t again = 0;
        if (!Settings::ParseInt(written, again) || again != parsed) std::abort();
    }

    float number = 0.0f;
    const bool isFloat = Settings::ParseFloat(text.c_str(), number);
    errno = 0;
    const float reference = std::strtof(text.c_str(), &end);
    const bool read = end != text.c_str();
    // Too large for a float is refused; too small reads as what strtof gives.
    const bool fitsFloat = read && std::isfinite(reference);
    if (isFloat != fitsFloat) std::abort();
    if (isFloat && std::memcmp(&number, &reference, sizeof number) != 0) std::abort();
    if (isFloat) {
        // WriteFloat's text: six decimals.
        char written[Settings::kValueSize];
        auto r = std::to_chars(written, written + sizeof written - 1, number, std::chars_format::fixed, 6);
        if (r.ec != std::errc()) std::abort();
        *r.ptr = '\0';
        float again = 0.0f;
        if (!Settings::ParseFloat(written, again)) std::abort();
        if (std::fabs(double(again) - double(number)) > 5e-7 + std::fabs(double(number)) * 1e-7) std::abort();
    }
    return 0;
}
