// Drawing one frame of a pixmap: placement by its hot spot, clipping, and
// the choice of a row blitter (or the run-length decoder).
#include "gfx2d/Blitters.h"
#include "gfx2d/GraphicServerState.h"
#include "gfx2d/PixelLayout.h"

using namespace metaset;

namespace {

// Returns the palette's lookup table in the target's layout. An 8-bit target has none, and the
// caller only asks for other depths.
const void* PaletteTable(int palette, int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 15:
            return GraphicServer::GetPaletteLut15(palette);
        case 16:
            return GraphicServer::GetPaletteLut16(palette);
        case 24:
            return GraphicServer::GetPaletteLut24(palette);
        case 32:
            return GraphicServer::GetPaletteLut32(palette);
        default:
            return nullptr;
    }
}

// Only same-layout pairs and 24 onto 32 have an alpha-byte blitter; every other pair gets -1 and
// is refused.
int AlphaByteEntry(int format, int bitsPerPixel) {
    if (format == 15 && bitsPerPixel == 15) return 4;
    if (format == 16 && bitsPerPixel == 16) return 5;
    if (format == 24 && bitsPerPixel == 24) return 6;
    if (format == 24 && bitsPerPixel == 32) return 7;
    return -1;
}

} // namespace

// Returns 1 when something was drawn or there is nothing to draw (id 0, an empty frame, or a fully
// clipped frame), and 0 on any failure.
int GraphicServer::DrawPixmap(int32_t id, int32_t x, int32_t y, int32_t frame, int32_t depthBias) {
    State& s = GS();
    if (id == 0) return 1;
    if (id < 0 || uint32_t(id) > s.header.highestPixmapId) return 0;
    const uint8_t *image = nullptr, *alpha = nullptr;
    if (!ResolvePixmap(id, &frame, &image, &alpha, nullptr)) return 0;
    if (!image) return 1;
    const BlockHeader h = ReadBlockHeader(image);
    // Hot spots are stored with 128 added, so x = 100 and hotX = 120 put the left edge at 92.
    const int64_t left = int64_t(x) + h.hotX - 128;
    const int64_t top = int64_t(y) + h.hotY - 128;
    // Run-length frames go to their own decoder with the placed corner.
    if (h.format & kFormatRunLength) return DrawRunLength(image, int32_t(left), int32_t(top), depthBias);

    Surface* t = s.target;
    if (!t || !TargetDepthValid(t->bitsPerPixel)) return 0;
    Rect clip;
    if (!VisibleClip(&clip)) return 1;
    // 64-bit sums keep far-off positions from overflowing. For example, with top = -5, height 20
    // and a clip of 0..480, rowEnd is 20 and skipRows is 5, giving 15 rows from y0 = 0.
    const int64_t rowEnd = top + h.height >= clip.bottom ? clip.bottom - top : h.height;
    const int64_t skipRows = top < clip.top ? clip.top - top : 0;
    const int64_t colEnd = left + h.width >= clip.right ? clip.right - left : h.width;
    const int64_t skipCols = left < clip.left ? clip.left - left : 0;
    if (skipRows >= rowEnd || skipCols >= colEnd) return 1;
    const int32_t rows = int32_t(rowEnd - skipRows), columns = int32_t(colEnd - skipCols);
    const int32_t x0 = int32_t(left + skipCols), y0 = int32_t(top + skipRows);

    const int format = h.format & kFormatBitsMask;
    // Nothing provides a depth target, so depth pictures draw nothing.
    if ((h.format & kFormatDepth) && !s.depthTarget) return 0;
    const int bytes = BytesPerPixel(t->bitsPerPixel);
    // Starts at the first visible pixel, skipping the clipped rows and the clipped left columns.
    const uint8_t* source =
            image + kBlockHeaderSize + (uint64_t(h.width) * skipRows + skipCols) * PlainPixelBytes(h.format);
    uint8_t* dest = t->pixels + ptrdiff_t(y0) * t->pitch + ptrdiff_t(x0) * bytes;
    uint8_t* depthDest = nullptr;
    int32_t depthPitch = 0;
    if (h.format & kFormatDepth) {
        Surface* d = s.depthTarget;
        // The depth surface must be 16-bit and must cover the drawn area, or nothing is drawn.
        if (!d->pixels || d->bitsPerPixel != 16 || x0 + columns > d->width || y0 + rows > d->height) return 0;
        depthDest = d->pixels + ptrdiff_t(y0) * d->pitch + ptrdiff_t(x0) * 2;
        depthPitch = d->pitch;
    }

    RowBlitter blit = nullptr;
    if (h.format & kFormatAlphaByte) {
        const int entry = AlphaByteEntry(format, t->bitsPerPixel);
        if (entry < 0) return 0;
        blit = gAlphaBlitterTable[entry];
        // The alpha-byte blitters write no depth, so the depth output and bias are dropped.
        depthDest = nullptr;
        depthPitch = 0;
        depthBias = 0;
    } else {
        // Byte 4 of the alpha block gives its bits per pixel; with no block this is 0, which
        // selects the plain row.
        const int alphaBits = alpha ? alpha[4] : 0;
        const int alphaRow = AlphaRowOffset(alphaBits);
        const int si = SourceIndex(format), ti = TargetIndex(t->bitsPerPixel);
        if (alphaRow < 0 || si < 0 || ti < 0) return 0;
        blit = gBlitterTable[((h.format & kFormatDepth) ? 100 : 0) + alphaRow + 5 * si + ti];
    }
    if (!blit) return 0;
    const void* lut = nullptr;
    // 8-bit onto 8-bit copies the indices as they are; other targets need the palette table.
    if (format == 8 && t->bitsPerPixel != 8) {
        lut = PaletteTable(h.palette, t->bitsPerPixel);
        if (!lut) return 0;
    }
    const uint8_t* alphaData = nullptr;
    int32_t alphaSkip = 0;
    // Only an 8-bit alpha block is passed on. It starts at the same skipped row and column as the
    // picture and steps past the same clipped width.
    if (alpha && alpha[4] == 8) {
        alphaData = alpha + kBlockHeaderSize + uint64_t(h.width) * skipRows + skipCols;
        alphaSkip = h.width - columns;
    }
    blit(source, dest, depthDest, lut, columns, rows, h.width - columns, t->pitch, depthPitch, depthBias, alphaData, 0,
         alphaSkip);
    return 1;
}
