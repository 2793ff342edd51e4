// Which format bytes a pixmap block may carry and how many bytes its plain
// pixels take. One table for the loader's checks, the drawing code and the
// writer, so they agree on every layout.
#pragma once
#include <cstdint>

namespace metaset {

enum class LayoutKind {
    Invalid,
    AlphaBits,  // 1, 2 or 4 bits per alpha value (alpha blocks only)
    Plain,      // plain rows of pixels (8 may also be an alpha block)
    FillRuns,   // 0x80
    ShadeRuns,  // 0x81
    ColourRuns, // 0x80 | 15/16/24, with or without depth (0x20)
};

inline LayoutKind ClassifyFormat(uint8_t format) {
    const uint8_t bits = format & 0x1F;
    const bool colour = bits == 15 || bits == 16 || bits == 24;
    if (format & 0x80) {
        if (format == 0x80) return LayoutKind::FillRuns;
        if (format == 0x81) return LayoutKind::ShadeRuns;
        if (colour && (format & 0x40) == 0) return LayoutKind::ColourRuns;
        return LayoutKind::Invalid;
    }
    if ((format & 0x60) == 0x60) return LayoutKind::Invalid;
    if (format == 1 || format == 2 || format == 4) return LayoutKind::AlphaBits;
    if (bits == 8) return (format & 0x20) ? LayoutKind::Invalid : LayoutKind::Plain;
    if (colour) return LayoutKind::Plain;
    return LayoutKind::Invalid;
}

// Bytes of one colour value of bits 8, 15, 16, 24.
inline uint32_t ColourBytes(uint32_t bits) { return bits == 8 ? 1 : bits == 24 ? 3 : 2; }

// Bytes of one plain pixel: colour, plus 1 with an alpha byte, plus 2 with a
// depth value.
inline uint32_t PlainPixelBytes(uint8_t format) {
    return ColourBytes(format & 0x1F) + ((format & 0x40) ? 1 : 0) + ((format & 0x20) ? 2 : 0);
}

// Bytes of the plain pixel data of a block of this format and size.
inline uint64_t PlainDataBytes(uint8_t format, uint32_t width, uint32_t height) {
    if (format == 1 || format == 2 || format == 4) return uint64_t(height) * ((uint64_t(width) * format + 7) / 8);
    return uint64_t(width) * height * PlainPixelBytes(format);
}

} // namespace metaset
