// zor-metadump <file.BMB>: prints a metaset's header, records, set tables,
// pixmap ids with their blocks, and the name directory; says where a
// damaged file stops making sense instead of failing silently.
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Report.h"
#include "gfx2d/MetasetFormat.h"
#include "gfx2d/SetCheck.h"

using namespace metaset;

namespace {

// The whole metaset file, read into memory once; every offset printed or checked below is an index
// into these bytes.
std::vector<uint8_t> file;
bool damaged = false; // some table or set makes no sense: the tool fails

// True when n bytes starting at offset at lie inside the file. It tests at against the size first
// and then compares n with the room left, so at + n is never formed and cannot wrap. For a
// 100-byte file, (90, 10) fits but (90, 11) does not.
bool Fits(uint64_t at, uint64_t n) { return at <= file.size() && n <= file.size() - at; }

// Prints one set record. It then walks the set's blocks, plain entries and frame lists, but only
// after CheckSetData has accepted the set data.
void DumpSet(uint32_t number, const SetRecord& s, uint32_t paletteCount) {
    printf("  set %u: data at %u, %u bytes (converted %u), ids plain %u..%u animated %u..%u, "
           "%u entries, %u frame lists, %u blocks\n",
           number, s.dataOffset, s.storedSize, s.convertedSize, s.firstPlainId, s.firstAnimatedId, s.firstAnimatedId,
           s.endId, s.entryCount, s.frameListCount, s.blockCount);
    // The set's stored bytes must lie inside the file before CheckSetData or any pointer
    // arithmetic touches them.
    if (!Fits(s.dataOffset, s.storedSize)) {
        printf("    set data lies past the end of the file\n");
        damaged = true;
        return;
    }
    const uint8_t* data = file.data() + s.dataOffset;
    SetLayout layout;
    // On success this fills layout with the byte offsets of each block and frame list, which the
    // loops below index without further checks.
    if (!CheckSetData(int(number), s, data, s.storedSize, paletteCount, &layout)) {
        printf("    set is refused by the loader (reason on stderr)\n");
        damaged = true;
        return;
    }
    for (uint32_t i = 0; i < s.blockCount; ++i) {
        const BlockHeader h = ReadBlockHeader(data + layout.blocks[i]);
        // The hot spot is shown as 128 minus the stored value, so a stored hotX of 120 prints as
        // 8.
        printf("    block %u: %u bytes, format 0x%02X, palette %u, %ux%u, hot spot (%d, %d), position (%u, %u), "
               "tag %u\n",
               i + 1, h.size, h.format, h.palette, h.width, h.height, 128 - h.hotX, 128 - h.hotY, h.posX, h.posY,
               h.tag);
    }
    // Plain entries sit back to back from the start of the set data, kEntrySize apart, indexed by
    // id - firstPlainId.
    for (uint32_t id = s.firstPlainId; id < s.firstAnimatedId; ++id) {
        const PixmapEntry e = ReadEntry(data + kEntrySize * (id - s.firstPlainId));
        printf("    id %u: image %u alpha %u third %u\n", id, e.imageBlock, e.alphaBlock, e.thirdBlock);
    }
    for (uint32_t id = s.firstAnimatedId; id < s.endId; ++id) {
        const uint8_t* list = data + layout.frameLists[id - s.firstAnimatedId];
        // A frame list holds its frame count as a 16-bit value at byte 8. After kFrameListHeader
        // come 16-bit entry indices, each scaled by kEntrySize to find its entry.
        const uint32_t count = Get16(list + 8);
        printf("    id %u: animated, %u frames:", id, count);
        for (uint32_t f = 0; f < count; ++f) {
            const PixmapEntry e = ReadEntry(data + kEntrySize * Get16(list + kFrameListHeader + 2 * f));
            printf(" [image %u alpha %u]", e.imageBlock, e.alphaBlock);
        }
        printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: zor-metadump <metaset file>\n");
        return 2;
    }
    // Sends the loader's report lines to stderr, so CheckSetData's reasons for refusing a set
    // appear next to the dump.
    ReportRedirect("/dev/stderr"); // the loader's checks say why a set is refused
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 1;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) file.insert(file.end(), buffer, buffer + n);
    fclose(f);
    printf("file %s, %zu bytes\n", argv[1], file.size());
    // ReadHeader needs the full header, so shorter files stop here.
    if (file.size() < kHeaderSize) {
        printf("shorter than the 52-byte header\n");
        return 1;
    }
    const MetasetHeader h = ReadHeader(file.data());
    const bool magicOk = memcmp(h.magic, kMagic, 8) == 0;
    printf("magic %s\nrecords %u, sets %u, palettes %u, highest pixmap id %u, fonts %u, names %u (blob %u bytes), "
           "indirect allowed %u\n",
           magicOk ? "ok" : "WRONG", h.recordCount, h.setCount, h.paletteCount, h.highestPixmapId, h.fontCount,
           h.nameCount, h.nameBlobSize, h.indirectAllowed);
    // The header is followed by nameCount 4-byte offsets, then the name blob, then the records.
    // With 2 names and a 100-byte blob, records start at kHeaderSize + 108. The sum is taken in 64
    // bits so large counts cannot wrap.
    const uint64_t recordsAt = kHeaderSize + 4ull * h.nameCount + h.nameBlobSize;
    // Because the directory and blob come before recordsAt, this one check also covers them.
    if (!Fits(recordsAt, uint64_t(kRecordSize) * h.recordCount)) {
        printf("name directory or records lie past the end of the file\n");
        return 1;
    }
    for (uint32_t i = 0; i < h.nameCount; ++i) {
        const uint32_t at = Get32(&file[kHeaderSize + 4 * i]);
        const uint64_t entry = kHeaderSize + 4ull * h.nameCount + at;
        // Each offset must leave room for a whole entry header inside the blob. A bad one is
        // reported and skipped, and the remaining names are still dumped.
        if (at + uint64_t(kNameEntryHeader) > h.nameBlobSize) {
            printf("name %u: offset %u lies outside the blob\n", i + 1, at);
            damaged = true;
            continue;
        }
        char name[kNameLength + 1] = {};
        memcpy(name, &file[entry], kNameLength);
        // An entry header holds the name in its first kNameLength bytes, then the picture at byte
        // 32, the value at 36 and the hot spot count at 40.
        const uint32_t spots = Get32(&file[entry + 40]);
        printf("name %u: \"%s\" picture %u value %u, %u hot spots\n", i + 1, name, Get32(&file[entry + 32]),
               Get32(&file[entry + 36]), spots);
        // Hot spots stop at recordsAt, so an oversized count cannot run on into the records.
        for (uint32_t k = 0; k < spots && entry + kNameEntryHeader + kHotSpotSize * (k + 1ull) <= recordsAt; ++k) {
            const uint8_t* q = &file[entry + kNameEntryHeader + kHotSpotSize * k];
            printf("  hot spot -> %u (%d, %d, %d, %d)\n", Get32(q), int32_t(Get32(q + 4)), int32_t(Get32(q + 8)),
                   int32_t(Get32(q + 12)), int32_t(Get32(q + 16)));
        }
    }
    // Fonts come after the records and the palettes.
    const uint64_t fontsAt =
            recordsAt + uint64_t(kRecordSize) * h.recordCount + uint64_t(kPaletteSize) * h.paletteCount;
    // The listing ends at the first font header that would run past the file.
    for (uint32_t i = 0; i < h.fontCount && Fits(fontsAt + uint64_t(kFontHeaderSize) * i, kFontHeaderSize); ++i) {
        const uint8_t* p = &file[fontsAt + uint64_t(kFontHeaderSize) * i];
        char name[33] = {};
        memcpy(name, p + kFontNameOffset, 32);
        printf("font %u: \"%s\" line height %u, glyph set %u\n", i + 1, name, Get32(p + 8),
               Get32(p + kFontGlyphSetOffset) + 1);
    }
    for (uint32_t r = 0; r < h.recordCount; ++r) {
        const MetasetRecord rec = ReadRecord(&file[recordsAt + kRecordSize * r]);
        printf("record %u: %u bits, set table at %u, source record %u\n", r + 1, rec.pixelFormat, rec.setRecordsOffset,
               rec.sourceRecord);
        // A non-zero source record, when indirect records are allowed, means this record borrows
        // another record's sets and has no table of its own to dump.
        if (rec.sourceRecord && h.indirectAllowed) {
            printf("  uses the sets of record %u\n", rec.sourceRecord);
            continue;
        }
        if (!Fits(rec.setRecordsOffset, uint64_t(kSetRecordSize) * h.setCount)) {
            printf("  set table lies past the end of the file\n");
            damaged = true;
            continue;
        }
        for (uint32_t s = 0; s < h.setCount; ++s)
            DumpSet(s + 1, ReadSetRecord(&file[rec.setRecordsOffset + kSetRecordSize * s]), h.paletteCount);
    }
    // The exit status is 1 for a wrong magic or any damage, even though everything readable was
    // printed.
    return magicOk && !damaged ? 0 : 1;
}
