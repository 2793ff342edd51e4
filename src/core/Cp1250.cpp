/*
 * Converts text between UTF-8 and Windows-1250, using the platform layer's byte converter and its
 * table for bytes 0x80 to 0xFF.
 */
#include "core/Cp1250.h"

namespace cp1250 {

std::string FromUtf8(std::string_view utf8) {
    // The buffer is sized to the input, then shrunk to the count that the converter returns.
    std::string out(utf8.size(), '\0');
    out.resize(Utf8ToCp1250(utf8, out.data()));
    return out;
}

static void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = kHighHalf[b - 0x80];
        // A table entry of 0 marks a byte with no character, and that byte becomes U+FFFD.
        AppendUtf8(out, cp ? cp : U'\uFFFD');
    }
    return out;
}

} // namespace cp1250
