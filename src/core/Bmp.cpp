/*
 * Writes a rectangle of a pixel buffer to an uncompressed BMP file. WriteBmp checks the depth pair
 * with Accepted, builds the 54-byte header, writes a 256-entry palette for 8-bit output, then
 * emits the rows bottom-up. Rows are copied straight when source and file depths match; otherwise
 * each pixel goes through ToBgr into 24-bit blue-green-red. The result is 1 on success and 0 on
 * any refused argument or short write, and a write that fails partway leaves a partial file.
 */
#include "core/Bmp.h"

#include <algorithm>
#include <vector>

#include "core/ByteOrder.h"

namespace {

bool Accepted(int32_t sourceBits, int32_t fileBits) {
    struct Pair {
        int32_t source, file;
    };
    // Only these pairs are written. 8-bit stays indexed or expands to 24, 15 and 16 go to 24, and
    // 32 goes to 24 or is kept as is.
    static const Pair kPairs[] = {{8, 8}, {8, 24}, {15, 24}, {16, 24}, {32, 24}, {32, 32}};
    for (const Pair& p : kPairs)
        if (p.source == sourceBits && p.file == fileBits) return true;
    return false;
}

// One source pixel as blue, green, red; the low bits of widened channels stay 0.
void ToBgr(const uint8_t* src, int32_t sourceBits, const uint8_t* palette, uint8_t* out) {
    switch (sourceBits) {
        case 8: {
            // Palette entries are three bytes each and are copied in stored order, so index 10
            // reads bytes 30 to 32.
            const uint8_t* e = palette + 3 * src[0];
            out[0] = e[0];
            out[1] = e[1];
            out[2] = e[2];
            break;
        }
        case 15: {
            // A little-endian word with five bits per channel from the low end; 0x7FFF gives 248
            // in each channel.
            const uint32_t p = uint32_t(src[0] | (src[1] << 8));
            out[0] = uint8_t((p & 0x1F) << 3);
            out[1] = uint8_t(((p >> 5) & 0x1F) << 3);
            out[2] = uint8_t(((p >> 10) & 0x1F) << 3);
            break;
        }
        case 16: {
            const uint32_t p = uint32_t(src[0] | (src[1] << 8));
            out[0] = uint8_t((p & 0x1F) << 3);
            // Green has six bits in this layout, so it shifts by 2 and full green 0x3F becomes
            // 252.
            out[1] = uint8_t(((p >> 5) & 0x3F) << 2);
            out[2] = uint8_t(((p >> 11) & 0x1F) << 3);
            break;
        }
        default:
            // For 32-bit sources the first three bytes are kept and the fourth is dropped.
            out[0] = src[0];
            out[1] = src[1];
            out[2] = src[2];
            break;
    }
}

} // namespace

int WriteBmp(FILE* file, const uint8_t* palette, const void* pixels, int32_t pitch, int32_t left, int32_t top,
             int32_t right, int32_t bottom, int32_t sourceBits, int32_t fileBits) {
    // -1 picks the natural depth: 8 stays 8, and every other source depth becomes 24.
    if (fileBits == -1) fileBits = sourceBits == 8 ? 8 : 24;
    if (!file || !Accepted(sourceBits, fileBits)) return 0;
    // right and bottom are exclusive. Equal edges give an empty image, written as a header plus
    // zero-length rows.
    if (right < left || bottom < top) return 0;
    if (sourceBits == 8 && !palette) return 0;
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    // Pixels are required only when there is at least one pixel to read.
    if (height > 0 && width > 0 && !pixels) return 0;
    // Rounds up to whole bytes, so a 15-bit source takes 2 bytes per pixel.
    const int64_t sourceBytes = (sourceBits + 7) / 8;
    const int64_t fileBytes = fileBits / 8;
    // Rows are padded to a multiple of 4 bytes. For example, width 5 at 24 bits is 15 bytes,
    // stored as 16.
    const int64_t rowSize = (width * fileBytes + 3) / 4 * 4;
    const int64_t paletteBytes = fileBits == 8 ? 1024 : 0;
    const int64_t fileSize = 54 + paletteBytes + rowSize * height;
    // Sizes are computed in 64 bits so that this check against the 32-bit size field cannot itself
    // overflow.
    if (fileSize > int64_t(UINT32_MAX)) return 0;

    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    // Standard BMP header fields follow: file size, offset of the pixel data, the 40-byte info
    // header size, width, a positive height (which means bottom-up rows), one plane and the bit
    // depth. Compression and the fields left unset stay 0.
    Put32(header + 2, uint32_t(fileSize));
    Put32(header + 10, uint32_t(54 + paletteBytes));
    Put32(header + 14, 40);
    Put32(header + 18, uint32_t(width));
    Put32(header + 22, uint32_t(height));
    Put16(header + 26, 1);
    Put16(header + 28, uint32_t(fileBits));
    Put32(header + 38, 2834);
    Put32(header + 42, 2834);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) return 0;

    if (fileBits == 8) {
        uint8_t table[1024];
        for (int i = 0; i < 256; ++i) {
            // Widens the three-byte palette into BMP's four-byte entries with a zero fourth byte.
            // All 256 entries are read, so the palette must hold 768 bytes.
            table[4 * i] = palette[3 * i];
            table[4 * i + 1] = palette[3 * i + 1];
            table[4 * i + 2] = palette[3 * i + 2];
            table[4 * i + 3] = 0;
        }
        if (std::fwrite(table, 1, sizeof table, file) != sizeof table) return 0;
    }

    // One buffered write per row, padding included.
    std::vector<uint8_t> row(size_t(rowSize), 0);
    const uint8_t* base = static_cast<const uint8_t*>(pixels);
    // Starts from the last source row, because a positive-height BMP stores its rows bottom-up.
    for (int64_t y = int64_t(bottom) - 1; y >= top; --y) {
        // pitch is the byte distance between source rows and may exceed width times the bytes per
        // pixel.
        const uint8_t* src = base + y * pitch + int64_t(left) * sourceBytes;
        if (sourceBits == fileBits) {
            std::copy(src, src + width * sourceBytes, row.begin());
        } else {
            // Converted output is always 3 bytes per pixel, because every unequal pair that
            // Accepted allows ends at 24 bits.
            for (int64_t x = 0; x < width; ++x) ToBgr(src + x * sourceBytes, sourceBits, palette, row.data() + 3 * x);
        }
        // Padding bytes stay zero from the vector's initial fill, since neither branch writes past
        // width times fileBytes.
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return 0;
    }
    return 1;
}
