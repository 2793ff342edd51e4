// Conversions between the Windows-1250 code page, in which the program
// keeps its texts (the fonts index glyphs by byte), and UTF-8, which the
// system speaks (standard output and error, message boxes, text input).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace cp1250 {

// The code point of each byte from 0x80 to 0xFF; 0 where the code page
// defines no character.
inline constexpr char32_t kHighHalf[128] = {
        0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
        0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
        0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
        0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
        0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
        0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
        0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
        0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
        0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
        0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
        0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
        0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
        0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
        0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
        0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
        0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// The byte for a code point, or -1 when the code page lacks it.
constexpr int FromCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i)
        if (kHighHalf[i] == cp) return 0x80 + i;
    return -1;
}

// Reads one UTF-8 sequence at in[i], advancing i. False for a malformed
// sequence (overlong, surrogate, cut off, beyond U+10FFFF): i then moves
// past its first byte only.
constexpr bool DecodeUtf8(std::string_view in, size_t& i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    const unsigned lead = byte(i);
    size_t length;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        ++i;
        return false;
    }
    if (in.size() - i < length) {
        ++i;
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += length;
    return true;
}

// Converts UTF-8 into out (room for in.size() bytes suffices); characters
// the code page lacks and malformed sequences are dropped and counted in
// *dropped when given. Returns the number of bytes written.
constexpr size_t Utf8ToCp1250(std::string_view in, char* out, size_t* dropped = nullptr) {
    size_t written = 0, lost = 0;
    for (size_t i = 0; i < in.size();) {
        char32_t cp = 0;
        const int b = DecodeUtf8(in, i, cp) ? FromCodePoint(cp) : -1;
        if (b < 0) {
            ++lost;
            continue;
        }
        out[written++] = static_cast<char>(b);
    }
    if (dropped) *dropped = lost;
    return written;
}

std::string FromUtf8(std::string_view utf8);
// Bytes the code page leaves undefined become U+FFFD.
std::string ToUtf8(std::string_view text);

} // namespace cp1250
