// The records of the metaset file (pictures, palettes, fonts, named pages),
// as plain structs with their sizes in the file and little-endian readers
// and writers. Shared by the server, the writer and the dump command.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/ByteOrder.h"

namespace metaset {

using ::Get16;
using ::Get32;
using ::Put16;
using ::Put32;

// The header's first eight bytes, with the trailing zero included. WriteHeader copies them
// verbatim and ReadHeader copies them back unchecked.
constexpr char kMagic[8] = {'m', 'a', 'g', 'i', 'c', ' ', ' ', 0};

// The last field is read at offset 48, so the header ends at 48 + 4 = 52. Bytes 8..19 are never
// read, and WriteHeader leaves them zero.
constexpr uint32_t kHeaderSize = 52;
// The fields sit at offsets 4, 8 and 16. Bytes 0..3 and 12..15 are written as zero.
constexpr uint32_t kRecordSize = 20;
// The last field is at 36, so 40 bytes are used. Bytes 24..27 and 40..43 stay zero.
constexpr uint32_t kSetRecordSize = 44;
constexpr uint32_t kPaletteSize = 768;
constexpr uint32_t kFontHeaderSize = 592;
// Each entry is a zero u16 followed by the three u16 block numbers of PixmapEntry.
constexpr uint32_t kEntrySize = 8;
// A frame list holds its frame count as a u16 at offset 8. The entry numbers of its frames, 2
// bytes each, follow at offset 10.
constexpr uint32_t kFrameListHeader = 10;
// ReadBlockHeader reads up to offset 16 + 2 = 18. GetBlockHeader copies 20 bytes, so the first two
// data bytes come along with the header.
constexpr uint32_t kBlockHeaderSize = 18;
constexpr uint32_t kNameEntryHeader = 44;
constexpr uint32_t kNameLength = 32;
// A target u32 plus four i32 edges, 4 + 16 = 20, which matches PageHotSpot.
constexpr uint32_t kHotSpotSize = 20;

// Bits of a block's format byte.
constexpr uint8_t kFormatBitsMask = 0x1F;
constexpr uint8_t kFormatDepth = 0x20;
constexpr uint8_t kFormatAlphaByte = 0x40;
constexpr uint8_t kFormatRunLength = 0x80;
// These are whole format values, not bits. 0x80 alone means fill runs and 0x81 means shade runs,
// while 0x80 combined with 15, 16 or 24 colour bits means colour runs, as in ClassifyFormat.
constexpr uint8_t kFormatFillRuns = 0x80;
constexpr uint8_t kFormatShadeRuns = 0x81;

// This is the in-memory form of the header. The byte offsets of its fields in the file are fixed
// by ReadHeader and WriteHeader, not by this member order.
struct MetasetHeader {
    char magic[8];
    uint32_t recordCount;
    uint32_t setCount;
    uint32_t paletteCount;
    uint32_t highestPixmapId;
    uint32_t fontCount;
    uint32_t nameCount;
    uint32_t nameBlobSize;
    uint32_t indirectAllowed;
};

struct MetasetRecord {
    // ConvertSet uses this as the bit depth it converts from and to (15, 16 or 24).
    uint32_t pixelFormat;
    uint32_t setRecordsOffset;
    uint32_t sourceRecord;
};

// A pixmap id belongs to this set when firstPlainId <= id < endId. Ids from firstAnimatedId on
// select a frame list instead of an entry. storedSize bytes are read from dataOffset.
struct SetRecord {
    uint32_t dataOffset;
    uint32_t storedSize;
    uint32_t convertedSize;
    uint32_t firstPlainId;
    uint32_t firstAnimatedId;
    uint32_t endId;
    uint32_t entryCount;
    uint32_t frameListCount;
    uint32_t blockCount;
};

// Block numbers are 1-based within the set, and 0 means the pixmap has no such block.
struct PixmapEntry {
    uint16_t imageBlock;
    uint16_t alphaBlock;
    uint16_t thirdBlock;
};

struct BlockHeader {
    // This is the whole block's length in bytes, header included. ConvertSet steps from one block
    // to the next by this value.
    uint32_t size;
    uint8_t format;
    // A 1-based palette number, where 0 means none. ReadSet loads the palette once for each block
    // that names it.
    uint8_t palette;
    uint8_t hotX;
    uint8_t hotY;
    uint16_t width;
    uint16_t height;
    uint16_t posX;
    uint16_t posY;
    uint16_t tag;
};

struct PageHotSpot {
    uint32_t target;
    int32_t left, top, right, bottom;
};

// p must point at kHeaderSize readable bytes.
inline MetasetHeader ReadHeader(const uint8_t* p) {
    MetasetHeader h;
    std::memcpy(h.magic, p, 8);
    h.recordCount = Get32(p + 20);
    h.setCount = Get32(p + 24);
    h.paletteCount = Get32(p + 28);
    h.highestPixmapId = Get32(p + 32);
    h.fontCount = Get32(p + 36);
    h.nameCount = Get32(p + 40);
    h.nameBlobSize = Get32(p + 44);
    h.indirectAllowed = Get32(p + 48);
    return h;
}
inline void WriteHeader(uint8_t* p, const MetasetHeader& h) {
    std::memset(p, 0, kHeaderSize);
    std::memcpy(p, h.magic, 8);
    Put32(p + 20, h.recordCount);
    Put32(p + 24, h.setCount);
    Put32(p + 28, h.paletteCount);
    Put32(p + 32, h.highestPixmapId);
    Put32(p + 36, h.fontCount);
    Put32(p + 40, h.nameCount);
    Put32(p + 44, h.nameBlobSize);
    Put32(p + 48, h.indirectAllowed);
}

inline MetasetRecord ReadRecord(const uint8_t* p) { return {Get32(p + 4), Get32(p + 8), Get32(p + 16)}; }
inline void WriteRecord(uint8_t* p, const MetasetRecord& r) {
    std::memset(p, 0, kRecordSize);
    Put32(p + 4, r.pixelFormat);
    Put32(p + 8, r.setRecordsOffset);
    Put32(p + 16, r.sourceRecord);
}

inline SetRecord ReadSetRecord(const uint8_t* p) {
    return {Get32(p),      Get32(p + 4),  Get32(p + 8),  Get32(p + 12), Get32(p + 16),
            Get32(p + 20), Get32(p + 28), Get32(p + 32), Get32(p + 36)};
}
inline void WriteSetRecord(uint8_t* p, const SetRecord& s) {
    std::memset(p, 0, kSetRecordSize);
    Put32(p, s.dataOffset);
    Put32(p + 4, s.storedSize);
    Put32(p + 8, s.convertedSize);
    Put32(p + 12, s.firstPlainId);
    Put32(p + 16, s.firstAnimatedId);
    Put32(p + 20, s.endId);
    Put32(p + 28, s.entryCount);
    Put32(p + 32, s.frameListCount);
    Put32(p + 36, s.blockCount);
}

// The leading u16 is ignored; WriteEntry always writes it as 0.
inline PixmapEntry ReadEntry(const uint8_t* p) { return {Get16(p + 2), Get16(p + 4), Get16(p + 6)}; }
inline void WriteEntry(uint8_t* p, const PixmapEntry& e) {
    Put16(p, 0);
    Put16(p + 2, e.imageBlock);
    Put16(p + 4, e.alphaBlock);
    Put16(p + 6, e.thirdBlock);
}

inline BlockHeader ReadBlockHeader(const uint8_t* p) {
    return {Get32(p), p[4], p[5], p[6], p[7], Get16(p + 8), Get16(p + 10), Get16(p + 12), Get16(p + 14), Get16(p + 16)};
}
inline void WriteBlockHeader(uint8_t* p, const BlockHeader& b) {
    Put32(p, b.size);
    p[4] = b.format;
    p[5] = b.palette;
    p[6] = b.hotX;
    p[7] = b.hotY;
    Put16(p + 8, b.width);
    Put16(p + 10, b.height);
    Put16(p + 12, b.posX);
    Put16(p + 14, b.posY);
    Put16(p + 16, b.tag);
}

// Font header fields (592 bytes; the rest is reserved).
constexpr uint32_t kFontLineHeightOffset = 8;
constexpr uint32_t kFontAdvanceOffset = 28;     // u8 per character code
constexpr uint32_t kFontRefCountOffset = 284;   // u16, kept in the loaded header
constexpr uint32_t kFontGlyphSetOffset = 288;   // 0-based set number
constexpr uint32_t kFontGlyphIndexOffset = 292; // u8 per character code
constexpr uint32_t kFontFirstIdOffset = 552;    // set when the font loads
constexpr uint32_t kFontShadowOffset = 556;
// The name fills bytes 560..591 and ends exactly at kFontHeaderSize (560 + 32 = 592).
constexpr uint32_t kFontNameOffset = 560;
constexpr uint32_t kFontNameLength = 32;

} // namespace metaset
