/*
 * Converts between UTF-8 and Windows-1250 bytes through one table, kHigh, which Cp1250ToUtf8 reads
 * forward and ToCp1250 searches backward. Utf8ToCp1250 decodes each sequence to a code point and
 * drops it when it is malformed, four bytes long or missing from the code page; the rest become
 * one byte each. Cp1250ToUtf8 writes each byte as its code point's UTF-8 form and drops bytes the
 * table marks 0.
 */
#include "os/Cp1250Text.h"

#include <cstdint>

namespace os {
namespace {

// Unicode of the bytes 0x80..0xFF; 0 marks a byte with no character.
constexpr uint16_t kHigh[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// A linear search over the high half; code points below 0x80 are their own byte, and -1 means the
// code page lacks the character.
int ToCp1250(uint32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return 0x80 + i;
    }
    return -1;
}

// Values from kHigh never exceed 0x2122, so one to three bytes suffice: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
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

} // namespace

std::string Utf8ToCp1250(std::string_view utf8)
{
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0) { // a stray continuation byte or an invalid lead
            ++i;
            continue;
        }
        // The lead's payload bits: 0x7F >> 2 masks 0x1F for a two-byte lead, and 0x7F >> 3 masks
        // 0x0F for a three-byte one. Example: C3 A9 gives 0x03, then (3 << 6) | 0x29 = 0xE9, which
        // ToCp1250 maps to byte 0xE9.
        uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
        int taken = 1;
        while (taken < length && i + taken < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + taken]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
            ++taken;
        }
        // Only the continuation bytes actually read are skipped, so a byte that cut a sequence
        // short starts the next one.
        i += taken;
        if (taken < length)
            continue; // truncated sequence
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || length == 4)
            continue; // over-long forms, and everything beyond the basic plane
        const int byte = ToCp1250(cp);
        // A NUL code point and characters the code page lacks (-1) are both left out.
        if (byte > 0)
            out += static_cast<char>(byte);
    }
    return out;
}

std::string Cp1250ToUtf8(std::string_view text)
{
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if (kHigh[byte - 0x80] != 0)
            AppendUtf8(out, kHigh[byte - 0x80]);
    }
    return out;
}

} // namespace os
