// Run-length pictures: decoding fill, shade and colour runs into the target
// with clipping, and rewriting 5-6-5 blocks for a 5-5-5 or 24-bit record.
#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"
#include "gfx2d/GraphicServerState.h"
#include "gfx2d/PixelLayout.h"

using namespace metaset;

namespace {

// Scales n target pixels, each by its own alpha byte a from alphas: a 24-bit target passes each of
// its three bytes through row a of the 8-bit table, and a 15- or 16-bit target is split into its
// 5-5-5 or 5-6-5 channels, each mapped through the 5- or 6-bit table row a and packed again.
void Shade(uint8_t* d, const uint8_t* alphas, int32_t n, int bits) {
    for (int32_t i = 0; i < n; ++i) {
        const int a = alphas[i];
        if (bits == 24) {
            for (int k = 0; k < 3; ++k) d[3 * i + k] = gAlphaTable8[a][d[3 * i + k]];
            continue;
        }
        const uint16_t p = Load16(d + 2 * i);
        const uint16_t v = bits == 15 ? uint16_t(gAlphaTable5[a][(p >> 10) & 31] << 10 |
                                                 gAlphaTable5[a][(p >> 5) & 31] << 5 | gAlphaTable5[a][p & 31])
                                      : uint16_t(gAlphaTable5[a][p >> 11] << 11 | gAlphaTable6[a][(p >> 5) & 63] << 5 |
                                                 gAlphaTable5[a][p & 31]);
        Store16(d + 2 * i, v);
    }
}

// Blend runs: the stored (premultiplied) colour plus what survives of the
// target, as the alpha-byte blitters compute it.
void Blend(uint8_t* d, const uint8_t* s, int32_t n, int bits) {
    // A stored pixel is its colour bytes followed by one alpha byte, 3 + 1 at 24 bits and 2 + 1 at
    // 15 or 16; the stride comes from the target depth alone.
    const int stride = bits == 24 ? 4 : 3;
    for (int32_t i = 0; i < n; ++i, s += stride) {
        const int a = s[stride - 1];
        // Alpha 255 leaves the target pixel as it is and alpha 0 replaces it with the stored
        // colour; any other value adds the stored colour to the target as mapped through table row
        // a.
        if (a == 255) continue;
        if (bits == 24) {
            for (int k = 0; k < 3; ++k) d[3 * i + k] = a == 0 ? s[k] : uint8_t(s[k] + gAlphaTable8[a][d[3 * i + k]]);
            continue;
        }
        const uint16_t c = Load16(s);
        if (a == 0) {
            Store16(d + 2 * i, c);
            continue;
        }
        const uint16_t p = Load16(d + 2 * i);
        const uint16_t rest = bits == 15 ? uint16_t(gAlphaTable5[a][(p >> 10) & 31] << 10 |
                                                    gAlphaTable5[a][(p >> 5) & 31] << 5 | gAlphaTable5[a][p & 31])
                                         : uint16_t(gAlphaTable5[a][p >> 11] << 11 |
                                                    gAlphaTable6[a][(p >> 5) & 63] << 5 | gAlphaTable5[a][p & 31]);
        Store16(d + 2 * i, uint16_t(c + rest));
    }
}

// One decoded run: n pixels, the operation and its pixel bytes.
enum class RunOp { Skip, Fill, Shade, Copy, Blend, End };
// With data and pixelBytes the caller finds the k-th pixel of a run at data + k * pixelBytes,
// which is how clipped pixels at a run's start are skipped.
struct Run {
    uint32_t n;
    RunOp op;
    const uint8_t* data; // first pixel's bytes (fill: the value byte)
    uint32_t pixelBytes; // bytes per pixel in data (0: none)
};

// Decodes one run code at p into run and returns where the next code starts, past any bytes the
// run carries; the kind picks one of three encodings.
const uint8_t* NextRun(const uint8_t* p, LayoutKind kind, uint32_t colourBytes, Run* run) {
    const uint8_t c = *p++;
    if (kind == LayoutKind::FillRuns) {
        if (c == 0) {
            run->n = Get16(p);
            p += 2;
        } else if (c < 64) {
            run->n = c;
        } else {
            // Count byte 0 takes a 16-bit count from the next two bytes, 1 to 63 is the count
            // itself, and 64 to 255 gives (c >> 6) - 1 as the high byte with the next byte low:
            // 0x85 followed by 0x10 is 1 * 256 + 16 = 272.
            run->n = uint32_t((c >> 6) - 1) * 256 + *p++;
        }
        *run = Run{run->n, RunOp::Fill, p, 0};
        // The fill value byte follows the count, and the run ends after it.
        return p + 1;
    }
    if (kind == LayoutKind::ShadeRuns) {
        // The low seven bits hold the count minus one, so 1 to 128 pixels; with the high bit set
        // the pixels are skipped, otherwise n alpha bytes follow.
        const uint32_t n = (c & 0x7F) + 1u;
        if (c & 0x80) {
            *run = Run{n, RunOp::Skip, p, 0};
            return p;
        }
        *run = Run{n, RunOp::Shade, p, 1};
        return p + n;
    }
    // The top two bits are the operation and the low six the count minus one, so 0x45 is a copy of
    // 6 pixels followed by 6 * colourBytes bytes.
    const uint32_t n = (c & 0x3F) + 1u;
    switch (c >> 6) {
        case 0:
            *run = Run{n, RunOp::Skip, p, 0};
            return p;
        case 1:
            *run = Run{n, RunOp::Copy, p, colourBytes};
            return p + n * colourBytes;
        case 2:
            *run = Run{n, RunOp::Blend, p, colourBytes + 1};
            return p + n * (colourBytes + 1);
        default:
            *run = Run{0, RunOp::End, p, 0};
            return p;
    }
}

} // namespace

// Draws the block with its top-left pixel at (x, y), clipped to the visible clip. Returns 0 when
// there is no target, the target depth is unusable, or a colour block cannot be drawn into this
// target, and 1 in every other case, even when nothing is visible.
int DrawRunLength(const uint8_t* block, int32_t x, int32_t y, int32_t) {
    GraphicServer::State& s = GS();
    const BlockHeader h = ReadBlockHeader(block);
    const LayoutKind kind = ClassifyFormat(h.format);
    Surface* t = s.target;
    if (!t || !TargetDepthValid(t->bitsPerPixel)) return 0;
    const int bits = t->bitsPerPixel;
    if (kind != LayoutKind::FillRuns) {
        // Shade and colour runs handle only 15-, 16- and 24-bit targets and return 1 with nothing
        // drawn otherwise; fill runs take any depth TargetDepthValid accepts.
        if (bits != 15 && bits != 16 && bits != 24) return 1;
        if (kind == LayoutKind::ColourRuns) {
            // Nothing provides a depth target, so depth runs draw nothing.
            if (h.format & kFormatDepth) return 0;
            if ((h.format & kFormatBitsMask) != bits) return 0;
        }
    }
    Rect clip;
    if (!VisibleClip(&clip)) return 1;
    // Rows [skipRows, rowEnd) and columns [skipCols, colEnd) count from the block's corner; with x
    // = -5, width 40 and clip 0 to 20, skipCols is 5 and colEnd 25, so columns 5 to 24 land on
    // target columns 0 to 19. The sums use 64 bits so x + width cannot overflow.
    const int64_t rowEnd = int64_t(y) + h.height >= clip.bottom ? int64_t(clip.bottom) - y : h.height;
    const int64_t skipRows = y < clip.top ? int64_t(clip.top) - y : 0;
    const int64_t colEnd = int64_t(x) + h.width >= clip.right ? int64_t(clip.right) - x : h.width;
    const int64_t skipCols = x < clip.left ? int64_t(clip.left) - x : 0;
    if (skipRows >= rowEnd || skipCols >= colEnd) return 1;

    const int bytes = BytesPerPixel(bits);
    const uint32_t colourBytes = ColourBytes(h.format & kFormatBitsMask);
    const uint8_t* offsets = block + kBlockHeaderSize;
    // The run bytes follow the header and height + 1 32-bit row offsets; row r begins at runs +
    // offsets[r].
    const uint8_t* runs = offsets + 4 * (uint32_t(h.height) + 1);
    for (int64_t r = skipRows; r < rowEnd; ++r) {
        // rowStart is the first visible column, so block column a lands at rowStart + (a -
        // skipCols) * bytes.
        uint8_t* rowStart = t->pixels + ptrdiff_t(y + r) * t->pitch + ptrdiff_t(x + skipCols) * bytes;
        const uint8_t* p = runs + Get32(offsets + 4 * r);
        int64_t col = 0;
        // Runs only make sense in order, so each row is decoded from column 0; the loop stops at
        // colEnd, leaving the rest of the row unread.
        while (col < colEnd) {
            Run run;
            p = NextRun(p, kind, colourBytes, &run);
            // An end code stops the whole picture, not just this row: later rows are not drawn.
            if (run.op == RunOp::End) return 1;
            // [a, b) is the visible part of this run; a run clipped away entirely still moves col
            // on.
            const int64_t a = std::max<int64_t>(col, skipCols), b = std::min<int64_t>(col + run.n, colEnd);
            if (a < b) {
                uint8_t* d = rowStart + (a - skipCols) * bytes;
                const uint8_t* src = run.data + (a - col) * run.pixelBytes;
                const int32_t n = int32_t(b - a);
                switch (run.op) {
                    case RunOp::Fill:
                        // pixelBytes is 0 for fill runs, so src is not used: memset repeats the
                        // one value byte across every byte of every pixel.
                        memset(d, *run.data, size_t(n) * bytes);
                        break;
                    case RunOp::Shade:
                        Shade(d, src, n, bits);
                        break;
                    case RunOp::Copy:
                        memcpy(d, src, size_t(n) * bytes);
                        break;
                    case RunOp::Blend:
                        Blend(d, src, n, bits);
                        break;
                    default:
                        break;
                }
            }
            col += run.n;
        }
    }
    return 1;
}

namespace {

// Writes one converted colour at out (when not null); returns its bytes.
uint32_t PutColour(uint16_t c, int target, uint8_t* out) {
    // The input is 5-6-5. For 15 bits blue's five bits stay and red and green shift down one,
    // dropping green's lowest bit: 0xFFFF becomes 0x7FFF. For 24 bits three bytes follow, blue,
    // green, red, each channel in its byte's top bits: 0xF800 becomes 0x00, 0x00, 0xF8.
    if (target == 15) {
        if (out) Store16(out, uint16_t(((c >> 1) & 0x7FE0) | (c & 0x1F)));
        return 2;
    }
    if (out) {
        out[0] = uint8_t((c & 0x1F) << 3);
        out[1] = uint8_t((c >> 3) & 0xFC);
        out[2] = uint8_t((c >> 8) & 0xF8);
    }
    return 3;
}

// Converts one pixel (depth, colour, alpha as the format has them); out
// may be null for the sizing pass. Returns the bytes written.
uint32_t ConvertPixel(const uint8_t* in, uint8_t format, int target, uint8_t* out) {
    // Two depth bytes come first and are copied unchanged, then the colour, then an alpha byte
    // when the format has one; the output keeps that order with only the colour resized.
    uint32_t w = 0;
    if (format & kFormatDepth) {
        if (out) memcpy(out, in, 2);
        in += 2;
        w += 2;
    }
    w += PutColour(Load16(in), target, out ? out + w : nullptr);
    in += 2;
    if (format & kFormatAlphaByte) {
        if (out) out[w] = *in;
        ++w;
    }
    return w;
}

// The conversion of a checked block; dest null only measures. A block of
// 5-6-5 pixels grows by half, past 32 bits for the largest blocks.
uint64_t Convert(const uint8_t* b, uint8_t* dest, int source, int target) {
    const BlockHeader h = ReadBlockHeader(b);
    // A block whose depth bits are not the source depth is moved over unchanged; memmove is used
    // because dest may overlap the block.
    if ((h.format & kFormatBitsMask) != source) {
        if (dest && dest != b) memmove(dest, b, h.size);
        return h.size;
    }
    // The new format keeps the top three flag bits and puts the target depth in the low bits.
    const uint8_t newFormat = uint8_t((h.format & 0xE0) | target);
    uint64_t w = kBlockHeaderSize;
    if (!(h.format & kFormatRunLength)) {
        const uint32_t in = PlainPixelBytes(h.format);
        const uint8_t* p = b + kBlockHeaderSize;
        for (uint64_t i = 0, n = uint64_t(h.width) * h.height; i < n; ++i, p += in)
            w += ConvertPixel(p, h.format, target, dest ? dest + w : nullptr);
    } else {
        // Every colour changes size, so a new row-offset table is built: each row's end offset,
        // counted from the start of the runs, is written after its runs.
        const uint8_t* offsets = b + kBlockHeaderSize;
        const uint8_t* runs = offsets + 4 * (uint32_t(h.height) + 1);
        const uint64_t table = 4 * (uint64_t(h.height) + 1);
        uint8_t* newOffsets = dest ? dest + kBlockHeaderSize : nullptr;
        if (newOffsets) Put32(newOffsets, 0);
        w += table;
        const uint64_t runStart = w;
        const uint32_t pixelIn = 2 + ((h.format & kFormatDepth) ? 2 : 0);
        for (uint32_t r = 0; r < h.height; ++r) {
            const uint8_t* p = runs + Get32(offsets + 4 * r);
            const uint8_t* end = runs + Get32(offsets + 4 * (r + 1));
            while (p < end) {
                const uint8_t c = *p++;
                if (dest) dest[w] = c;
                ++w;
                const int op = c >> 6;
                // The code byte is copied before its operation is looked at, so an end code stays
                // in the output; op 3 leaves the rest of the row, and op 0 skips carry no pixel
                // bytes.
                if (op == 3) break; // the picture ends here
                if (op == 0) continue;
                const uint32_t n = (c & 0x3F) + 1u;
                // Copy pixels carry no alpha byte, so the alpha flag is cleared for them; blend
                // pixels always end with one, so it is set, whatever the block's own format says.
                const uint8_t pixelFormat = uint8_t(h.format & (op == 2 ? 0xFF : ~kFormatAlphaByte));
                const uint8_t withAlpha = op == 2 ? uint8_t(pixelFormat | kFormatAlphaByte) : pixelFormat;
                const uint32_t in = pixelIn + (op == 2 ? 1 : 0);
                for (uint32_t i = 0; i < n; ++i, p += in)
                    w += ConvertPixel(p, withAlpha, target, dest ? dest + w : nullptr);
            }
            if (newOffsets) Put32(newOffsets + 4 * (r + 1), uint32_t(w - runStart));
        }
    }
    // The spare byte is written as zero and counted in w, the value written into the header's size
    // field.
    ++w; // one spare byte
    if (dest) {
        memcpy(dest, b, kBlockHeaderSize);
        Put32(dest, uint32_t(w));
        dest[4] = newFormat;
        dest[w - 1] = 0;
    }
    return w;
}

} // namespace

// Converts *entry into dest and points *entry at dest; dest needs ConvertedBlockSize bytes for the
// same formats. Always returns 1.
int GraphicServer::ConvertBlock(const uint8_t** entry, uint8_t* dest, int sourceFormat, int targetFormat) {
    Convert(*entry, dest, sourceFormat, targetFormat);
    *entry = dest;
    return 1;
}

// Runs the same walk as ConvertBlock with no output, so both agree on the size.
uint64_t GraphicServer::ConvertedBlockSize(const uint8_t* block, int sourceFormat, int targetFormat) {
    return Convert(block, nullptr, sourceFormat, targetFormat);
}
