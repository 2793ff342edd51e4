/*
 * Implements the row blitters that copy, palette-convert, depth-write or alpha-blend a picture's
 * rows into a target. It also fills the tables from which DrawPixmap picks a blitter by source
 * format, alpha kind and target depth. Each blitter walks rows, then pixels, advancing the source,
 * the destination and, where used, the depth and alpha pointers by their own strides. Blending
 * goes through the alpha tables: row 255 - a weights the source and row a weights the destination,
 * so those tables must be built before any blend is drawn. The format helpers turn bit depths into
 * table columns.
 */
#include "gfx2d/Blitters.h"

#include <cstring>
#include <iterator>

#include "core/ByteOrder.h"
#include "gfx2d/GraphicServer.h"

namespace {

// Every blitter has the same thirteen parameters; most use only some.
#define BLITTER_ARGS                                                                                             \
    const uint8_t *src, uint8_t *dst, [[maybe_unused]] uint8_t *depth, [[maybe_unused]] const void *lut,         \
            int32_t width, int32_t rows, int32_t srcSkip, int32_t dstPitch, [[maybe_unused]] int32_t depthPitch, \
            [[maybe_unused]] int32_t depthBias, [[maybe_unused]] const uint8_t *alpha,                           \
            [[maybe_unused]] int32_t alphaStart, [[maybe_unused]] int32_t alphaSkip

// Splits 5-5-5 colours into their channels and adds the source, scaled by row 255 - a, to the
// destination, scaled by row a; a = 0 gives the source alone.
inline uint16_t Blend15(uint16_t s, uint16_t d, int a) {
    const uint8_t* ts = gAlphaTable5[255 - a];
    const uint8_t* td = gAlphaTable5[a];
    return uint16_t((ts[(s >> 10) & 31] + td[(d >> 10) & 31]) << 10 | (ts[(s >> 5) & 31] + td[(d >> 5) & 31]) << 5 |
                    (ts[s & 31] + td[d & 31]));
}
// Works the same way for 5-6-5 colours, using the 6-bit table for green; the top field needs no
// mask after a 16-bit value is shifted by 11.
inline uint16_t Blend16(uint16_t s, uint16_t d, int a) {
    return uint16_t((gAlphaTable5[255 - a][s >> 11] + gAlphaTable5[a][d >> 11]) << 11 |
                    (gAlphaTable6[255 - a][(s >> 5) & 63] + gAlphaTable6[a][(d >> 5) & 63]) << 5 |
                    (gAlphaTable5[255 - a][s & 31] + gAlphaTable5[a][d & 31]));
}
// Gives only the destination's share; the source colour it is added to is already premultiplied.
inline uint16_t Remainder15(uint16_t d, int a) {
    const uint8_t* t = gAlphaTable5[a];
    return uint16_t(t[(d >> 10) & 31] << 10 | t[(d >> 5) & 31] << 5 | t[d & 31]);
}
inline uint16_t Remainder16(uint16_t d, int a) {
    return uint16_t(gAlphaTable5[a][d >> 11] << 11 | gAlphaTable6[a][(d >> 5) & 63] << 5 | gAlphaTable5[a][d & 31]);
}

// Source strides count pixels, and at 8 bits a pixel is one byte.
void Copy8(BLITTER_ARGS) {
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch) memcpy(dst, src, size_t(width));
}

void Palette8To16(BLITTER_ARGS) {
    const uint16_t* table = static_cast<const uint16_t*>(lut);
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) Store16(dst + 2 * i, table[src[i]]);
}

void Palette8To24(BLITTER_ARGS) {
    const uint8_t* table = static_cast<const uint8_t*>(lut);
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) memcpy(dst + 3 * i, table + 3 * src[i], 3);
}

void Palette8To32(BLITTER_ARGS) {
    const uint8_t* table = static_cast<const uint8_t*>(lut);
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) memcpy(dst + 4 * i, table + 4 * src[i], 4);
}

void Copy16(BLITTER_ARGS) {
    for (int32_t r = 0; r < rows; ++r, src += 2 * (width + srcSkip), dst += dstPitch)
        memcpy(dst, src, size_t(width) * 2);
}

void Copy24(BLITTER_ARGS) {
    for (int32_t r = 0; r < rows; ++r, src += 3 * (width + srcSkip), dst += dstPitch)
        memcpy(dst, src, size_t(width) * 3);
}

// Fills the fourth byte with 255.
void Colour24To32(BLITTER_ARGS) {
    for (int32_t r = 0; r < rows; ++r, src += 3 * (width + srcSkip), dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) {
            memcpy(dst + 4 * i, src + 3 * i, 3);
            dst[4 * i + 3] = 255;
        }
}

// 8-bit pictures with an 8-bit alpha block.
void AlphaBlock8To15(BLITTER_ARGS) {
    // An alpha of 255 leaves the destination pixel untouched, while 0 copies the palette colour
    // alone.
    const uint16_t* table = static_cast<const uint16_t*>(lut);
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch, alpha += width + alphaSkip)
        for (int32_t i = 0; i < width; ++i)
            if (alpha[i] != 255) Store16(dst + 2 * i, Blend15(table[src[i]], Load16(dst + 2 * i), alpha[i]));
}

void AlphaBlock8To16(BLITTER_ARGS) {
    const uint16_t* table = static_cast<const uint16_t*>(lut);
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch, alpha += width + alphaSkip)
        for (int32_t i = 0; i < width; ++i)
            if (alpha[i] != 255) Store16(dst + 2 * i, Blend16(table[src[i]], Load16(dst + 2 * i), alpha[i]));
}

template <int kBytes>
void AlphaBlock8ToBytes(BLITTER_ARGS) {
    const uint8_t* table = static_cast<const uint8_t*>(lut);
    for (int32_t r = 0; r < rows; ++r, src += width + srcSkip, dst += dstPitch, alpha += width + alphaSkip)
        for (int32_t i = 0; i < width; ++i) {
            const int a = alpha[i];
            if (a == 255) continue;
            const uint8_t* s = table + kBytes * src[i];
            uint8_t* d = dst + kBytes * i;
            // Blends the three colour bytes through the 8-bit table; a 32-bit target's fourth byte
            // becomes 255.
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(gAlphaTable8[255 - a][s[c]] + gAlphaTable8[a][d[c]]);
            if (kBytes == 4) d[3] = 255;
        }
}

// Pictures with a depth value per pixel: the depth target receives the
// stored depth plus the bias; no depth test.
template <int kColourBytes, int kTargetBytes>
void DepthColour(BLITTER_ARGS) {
    // Each source pixel is two depth bytes followed by the colour bytes.
    const int pixel = 2 + kColourBytes;
    for (int32_t r = 0; r < rows; ++r, src += pixel * (width + srcSkip), dst += dstPitch, depth += depthPitch)
        for (int32_t i = 0; i < width; ++i) {
            const uint8_t* s = src + pixel * i;
            // The sum is cut to 16 bits, so it wraps: depth 65535 with bias 1 stores 0.
            Store16(depth + 2 * i, uint16_t(Load16(s) + depthBias));
            memcpy(dst + kTargetBytes * i, s + 2, kColourBytes);
            if (kTargetBytes == 4) dst[4 * i + 3] = 255;
        }
}

// Pictures with an alpha byte per pixel; the stored colour is premultiplied.
void AlphaByte15(BLITTER_ARGS) {
    for (int32_t r = 0; r < rows; ++r, src += 3 * (width + srcSkip), dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) {
            // Each source pixel is three bytes: a 16-bit colour, then its alpha.
            const int a = src[3 * i + 2];
            if (a == 255) continue;
            const uint16_t c = Load16(src + 3 * i);
            // When a = 0 the colour is taken alone; otherwise the destination, scaled by row a, is
            // added to it.
            Store16(dst + 2 * i, a == 0 ? c : uint16_t(c + Remainder15(Load16(dst + 2 * i), a)));
        }
}

void AlphaByte16(BLITTER_ARGS) {
    for (int32_t r = 0; r < rows; ++r, src += 3 * (width + srcSkip), dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) {
            const int a = src[3 * i + 2];
            if (a == 255) continue;
            const uint16_t c = Load16(src + 3 * i);
            Store16(dst + 2 * i, a == 0 ? c : uint16_t(c + Remainder16(Load16(dst + 2 * i), a)));
        }
}

template <int kTargetBytes>
void AlphaByte24(BLITTER_ARGS) {
    // Each source pixel is four bytes: three colour bytes, then the alpha.
    for (int32_t r = 0; r < rows; ++r, src += 4 * (width + srcSkip), dst += dstPitch)
        for (int32_t i = 0; i < width; ++i) {
            const uint8_t* s = src + 4 * i;
            const int a = s[3];
            if (a == 255) continue;
            uint8_t* d = dst + kTargetBytes * i;
            for (int c = 0; c < 3; ++c) d[c] = a == 0 ? s[c] : uint8_t(s[c] + gAlphaTable8[a][d[c]]);
            // A 32-bit target keeps the pixel's own alpha in its fourth byte.
            if (kTargetBytes == 4) d[3] = uint8_t(a);
        }
}

#undef BLITTER_ARGS

// Index = alpha row + 5 × source + target, plus 100 for depth. For example, t[19] is 0 + 5 × 3 +
// 4, which is 24 onto 32; t[83] is 80 + 0 + 3, an 8-bit picture with an 8-bit alpha block onto 24;
// t[106] is 100 + 5 + 1, which is 15 onto 15 with depth. Entries left null make DrawPixmap draw
// nothing and return 0.
constexpr std::array<RowBlitter, 200> MakeTable() {
    std::array<RowBlitter, 200> t{};
    t[0] = Copy8;
    t[1] = Palette8To16;
    // The 8-onto-15 and 8-onto-16 entries share one blitter, since both targets take 16-bit values
    // from the palette table.
    t[2] = Palette8To16;
    t[3] = Palette8To24;
    t[4] = Palette8To32;
    t[6] = Copy16;
    t[12] = Copy16;
    t[18] = Copy24;
    t[19] = Colour24To32;
    t[81] = AlphaBlock8To15;
    t[82] = AlphaBlock8To16;
    t[83] = AlphaBlock8ToBytes<3>;
    t[84] = AlphaBlock8ToBytes<4>;
    t[106] = DepthColour<2, 2>;
    t[112] = DepthColour<2, 2>;
    t[118] = DepthColour<3, 3>;
    t[119] = DepthColour<3, 4>;
    return t;
}

} // namespace

// constinit fixes the table at compile time, so its users never depend on static initialisation
// order.
constinit const std::array<RowBlitter, 200> gBlitterTable = MakeTable();

// DrawPixmap indexes this table through AlphaByteEntry; the first four slots stay empty.
constinit const std::array<RowBlitter, 8> gAlphaBlitterTable = {
        nullptr, nullptr, nullptr, nullptr, AlphaByte15, AlphaByte16, AlphaByte24<3>, AlphaByte24<4>};
// Rows are 20 apart, which leaves room for the 4 × 5 source-target pairs; the 100 added for depth
// keeps every index under 200.
int AlphaRowOffset(int alphaBits) {
    switch (alphaBits) {
        case 0:
            return 0;
        case 1:
            return 20;
        case 2:
            return 40;
        case 4:
            return 60;
        case 8:
            return 80;
        default:
            return -1;
    }
}

namespace {
// The pixel formats in the order of the blitter tables' columns; a source
// is one of the first four, a target any of them.
constexpr int kPixelFormats[] = {8, 15, 16, 24, 32};
// Sources stop before 32, a depth that only a target can have.
constexpr int kSourceFormats = 4;

int FormatIndex(int bits, int count) {
    for (int i = 0; i < count; ++i)
        if (kPixelFormats[i] == bits) return i;
    return -1;
}
} // namespace

int SourceIndex(int format) { return FormatIndex(format, kSourceFormats); }

int TargetIndex(int bitsPerPixel) { return FormatIndex(bitsPerPixel, int(std::size(kPixelFormats))); }
