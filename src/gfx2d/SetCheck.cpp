/*
 * Checks a pixmap set's bytes before anything else reads them and records where each part lies.
 * CheckSetData first runs CheckSetRecord on the record's counts, then walks the data in its stored
 * order: the entry table, the frame lists, then the chain of blocks, each starting where the last
 * ended. Each block goes through CheckBlock, and run-length blocks go on to CheckRunLength and
 * CheckRow. A last pass checks every entry's block numbers against the chain. The first failure is
 * reported with the set number, a reason and an index, and the call returns false; out may then be
 * only partly filled.
 */
#include "gfx2d/SetCheck.h"

#include <cstdint>

#include "core/Report.h"
#include "gfx2d/PixelLayout.h"

using namespace metaset;

namespace {

// Pixmap ids are signed 32-bit values in every call that takes one.
constexpr uint32_t kLargestPixmapId = INT32_MAX;

// Walks one row of runs [p, end) and checks that it covers exactly width
// pixels without reading past its end. A colour block's end code stops the
// picture, so the row may stop short there.
const char* CheckRow(uint8_t format, const uint8_t* p, const uint8_t* end, uint32_t width) {
    uint64_t pixels = 0;
    const LayoutKind kind = ClassifyFormat(format);
    // A colour run's pixel takes the format's colour bytes plus two more when bit 0x20 is set;
    // blend pixels add one alpha byte to that.
    const uint32_t colour = ColourBytes(format & 0x1F) + ((format & 0x20) ? 2 : 0);
    while (pixels < width) {
        if (p >= end) return "row ends before its width";
        const uint8_t c = *p++;
        uint64_t n = 0, bytes = 0;
        // Fill counts are read as NextRun reads them, but every count byte is checked against the
        // row's end before it is read.
        if (kind == LayoutKind::FillRuns) {
            if (c == 0) {
                if (end - p < 2) return "fill count past the row";
                n = Get16(p);
                p += 2;
            } else if (c < 64) {
                n = c;
            } else {
                if (end - p < 1) return "fill count past the row";
                n = uint64_t((c >> 6) - 1) * 256 + *p++;
            }
            bytes = 1;
        } else if (kind == LayoutKind::ShadeRuns) {
            n = (c & 0x7F) + 1u;
            bytes = (c & 0x80) ? 0 : n;
        } else {
            n = (c & 0x3F) + 1u;
            const int op = c >> 6;
            // An end code stops the whole picture, so the row is accepted short and its remaining
            // bytes are not checked; DrawRunLength stops drawing at the same code.
            if (op == 3) return nullptr;
            bytes = op == 0 ? 0 : op == 1 ? n * colour : n * (colour + 1);
        }
        if (uint64_t(end - p) < bytes) return "run data past the row";
        p += bytes;
        pixels += n;
        // A run reaching past the width is refused, so a row's counts must add up to exactly
        // width.
        if (pixels > width) return "run overruns its row";
    }
    // The row's byte range must be used up exactly; leftover bytes after the last pixel are
    // refused.
    if (p != end) return "row holds runs past its width";
    return nullptr;
}

const char* CheckRunLength(const uint8_t* block, uint32_t size, const BlockHeader& h) {
    // The offset table holds height + 1 entries, so a block 3 rows high has a header plus 16 bytes
    // of offsets; offsets count from the table's end.
    const uint64_t table = kBlockHeaderSize + 4ull * (uint64_t(h.height) + 1);
    if (table > size) return "row table past the block";
    const uint8_t* runs = block + table;
    const uint64_t runBytes = size - table;
    const uint8_t* offsets = block + kBlockHeaderSize;
    // Offsets start at 0 and never decrease, and each lies within the run bytes; row r owns
    // [offsets[r], offsets[r + 1]), and the last entry may equal runBytes.
    if (Get32(offsets) != 0) return "first row offset not 0";
    for (uint32_t r = 0; r < h.height; ++r) {
        const uint32_t start = Get32(offsets + 4 * r), stop = Get32(offsets + 4 * (r + 1));
        if (stop < start || stop > runBytes) return "row offset out of order or past the block";
        if (const char* why = CheckRow(h.format, runs + start, runs + stop, h.width)) return why;
    }
    return nullptr;
}

} // namespace

const char* CheckSetRecord(const SetRecord& r) {
    // The order is checked first so that the two subtractions below cannot wrap.
    if (r.firstPlainId > r.firstAnimatedId || r.firstAnimatedId > r.endId) return "id ranges out of order";
    if (r.endId > kLargestPixmapId) return "ids past the largest pixmap id";
    if (r.firstAnimatedId - r.firstPlainId > r.entryCount) return "plain ids past the entries";
    if (r.endId - r.firstAnimatedId > r.frameListCount) return "animated ids past the frame lists";
    // The least a set can hold: every entry, every frame list's header with at least one 2-byte
    // frame, and every block's header.
    const uint64_t least = uint64_t(r.entryCount) * kEntrySize + uint64_t(r.frameListCount) * (kFrameListHeader + 2) +
                           uint64_t(r.blockCount) * kBlockHeaderSize;
    if (least > r.storedSize) return "counts past the set";
    return nullptr;
}

const char* CheckBlock(const uint8_t* block, uint32_t size, uint32_t paletteCount) {
    const BlockHeader h = ReadBlockHeader(block);
    const LayoutKind kind = ClassifyFormat(h.format);
    if (kind == LayoutKind::Invalid) return "unknown format";
    // Palette numbers 0 to paletteCount pass here; CheckSetData refuses 0 for an 8-bit plain
    // image.
    if (h.palette > paletteCount) return "palette number out of range";
    // Plain and alpha-bit blocks need only their pixel bytes to fit; every other valid kind is
    // run-length and gets its rows checked.
    if (kind == LayoutKind::Plain || kind == LayoutKind::AlphaBits) {
        if (kBlockHeaderSize + PlainDataBytes(h.format, h.width, h.height) > size) return "pixels past the block";
        return nullptr;
    }
    return CheckRunLength(block, size, h);
}

bool CheckSetData(int setNumber, const SetRecord& rec, const uint8_t* data, uint32_t size, uint32_t paletteCount,
                  SetLayout* out) {
    auto refuse = [&](const char* why, uint32_t index) {
        Report("[GraphicServer] Set %d refused: %s (%u)", setNumber, why, index);
        return false;
    };
    // The counts are checked against the data before anything is sized by them.
    if (const char* why = CheckSetRecord(rec)) return refuse(why, 0);
    if (rec.storedSize > size) return refuse("set past its data", size);
    // The frame lists start right after the entry table; the sum fits in 32 bits because
    // CheckSetRecord kept it within storedSize, and storedSize within size.
    uint64_t pos = uint64_t(rec.entryCount) * kEntrySize;
    out->frameListArea = uint32_t(pos);
    out->frameLists.assign(rec.frameListCount, 0);
    for (uint32_t i = 0; i < rec.frameListCount; ++i) {
        if (pos + kFrameListHeader > size) return refuse("frame list past the set", i);
        // The frame count is the 16-bit field 8 bytes into a frame list's header; the frames
        // follow the header as 16-bit entry indices.
        const uint32_t count = Get16(data + pos + 8);
        if (count == 0) return refuse("frame list without frames", i);
        if (pos + kFrameListHeader + 2ull * count > size) return refuse("frame list past the set", i);
        for (uint32_t f = 0; f < count; ++f)
            if (Get16(data + pos + kFrameListHeader + 2 * f) >= rec.entryCount)
                return refuse("frame names a missing entry", i);
        out->frameLists[i] = uint32_t(pos);
        pos += kFrameListHeader + 2ull * count;
    }
    out->blocks.assign(rec.blockCount, 0);
    for (uint32_t i = 0; i < rec.blockCount; ++i) {
        // Block indexes are reported from 1, the way entries number blocks, where 0 means no
        // block.
        if (pos + kBlockHeaderSize > size) return refuse("block past the set", i + 1);
        const uint32_t blockSize = Get32(data + pos);
        // A block's first four bytes hold its size; since pos plus a header fits in size, size -
        // pos cannot wrap.
        if (blockSize < kBlockHeaderSize || blockSize > size - pos) return refuse("bad block size", i + 1);
        if (const char* why = CheckBlock(data + pos, blockSize, paletteCount)) return refuse(why, i + 1);
        out->blocks[i] = uint32_t(pos);
        pos += blockSize;
    }
    out->chainEnd = uint32_t(pos);
    for (uint32_t i = 0; i < rec.entryCount; ++i) {
        const PixmapEntry e = ReadEntry(data + kEntrySize * i);
        // An entry's block numbers run from 1 to blockCount and select blocks[n - 1]; 0 means no
        // block.
        if (e.imageBlock > rec.blockCount || e.alphaBlock > rec.blockCount || e.thirdBlock > rec.blockCount)
            return refuse("entry names a missing block", i);
        if (!e.imageBlock) continue;
        const BlockHeader image = ReadBlockHeader(data + out->blocks[e.imageBlock - 1]);
        const LayoutKind kind = ClassifyFormat(image.format);
        if (kind == LayoutKind::AlphaBits) return refuse("image block holds alpha values", i);
        if (kind == LayoutKind::Plain && (image.format & 0x1F) == 8 && image.palette == 0)
            return refuse("8-bit image names no palette", i);
        // The alpha block is checked only for plain images: it must be of the alpha-bit kind or
        // have format exactly 8, with the image's width and height.
        if (e.alphaBlock && kind == LayoutKind::Plain) {
            const BlockHeader alpha = ReadBlockHeader(data + out->blocks[e.alphaBlock - 1]);
            if ((ClassifyFormat(alpha.format) != LayoutKind::AlphaBits && alpha.format != 8) ||
                alpha.width != image.width || alpha.height != image.height)
                return refuse("alpha block does not match its image", i);
        }
    }
    return true;
}
