// Opening and closing the graphics metaset: header, name directory, the
// selected record, font headers and set records, each checked against the
// file before use.
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "core/Report.h"
#include "gfx2d/GraphicServerState.h"
#include "gfx2d/SetCheck.h"
#include "os/Path.h"

using namespace metaset;

namespace {

// Frees everything the metaset holds, open or half-open.
void ReleaseMetaset() {
    GraphicServer::State& s = GS();
    // Every step copes with a partly opened metaset, so Fail can call this after any step of
    // OpenMetaset.
    if (s.metasetFile) fclose(s.metasetFile);
    s.metasetFile = nullptr;
    s.paletteSlots.clear();
    s.setSlots.clear();
    s.setRecords.clear();
    // Moving the unique_ptr keeps each PoolSurface where it is, so a Surface pointer a caller
    // still holds points at a cleared record, not freed memory.
    for (auto& entry : s.surfacePool) {
        entry->pixels.reset();
        entry->surface = Surface{};
        s.retiredSurfaces.push_back(std::move(entry));
    }
    s.surfacePool.clear();
    s.fontHeaders.clear();
    s.metasetOpen = 0;
    s.nameOffsets.clear();
    s.nameBlob.clear();
    s.names.clear();
    s.header = MetasetHeader{};
    s.selectedRecord = MetasetRecord{};
    s.sourceRecord = MetasetRecord{};
    s.selectedRecordNumber = 0;
    s.converting = false;
    s.refusedPart = false;
    s.fileSize = 0;
}

// Returns 0 so that failing paths can end with a single return Fail().
int Fail() {
    ReleaseMetaset();
    return 0;
}

// Every offset in the file is 32 bits wide: nothing past 4 GiB can be
// reached, and a larger file is not one the writer makes.
constexpr uint64_t kLargestFile = UINT32_MAX;
// Hot spot corners lie on or near a page picture, whose sides are 16-bit.
constexpr int32_t kLargestHotSpotCoordinate = 65535;
// A font's lines are no taller than the tallest picture.
constexpr uint32_t kLargestLineHeight = 65535;

// A file that cannot be taken at all: one line naming it and why.
int Refuse(const char* fileName, const char* why) {
    Report("[GraphicServer] Metaset %s: %s", fileName, why);
    return Fail();
}

bool ReadAt(FILE* f, uint64_t offset, void* buffer, size_t bytes) {
    // True only when the seek to the absolute offset succeeds and every requested byte is read.
    return fseeko(f, off_t(offset), SEEK_SET) == 0 && fread(buffer, 1, bytes, f) == bytes;
}

// Each name entry lies inside the blob with its hot spots, its name is
// terminated, and every hot spot leads to an existing entry.
bool ParseNames() {
    GraphicServer::State& s = GS();
    const uint64_t blob = s.nameBlob.size();
    for (uint32_t i = 0; i < s.nameOffsets.size(); ++i) {
        const uint64_t at = s.nameOffsets[i];
        // The offset is widened to 64 bits, so an offset near 0xFFFFFFFF cannot wrap past the
        // check.
        if (at + kNameEntryHeader > blob) {
            Report("[GraphicServer] Name entry %u lies outside the name directory", i + 1);
            return false;
        }
        const uint8_t* p = s.nameBlob.data() + at;
        // A zero byte within the name field means the copy into e.name, which has one more zeroed
        // byte, is terminated.
        if (!memchr(p, 0, kNameLength)) {
            Report("[GraphicServer] Name entry %u has no terminated name", i + 1);
            return false;
        }
        NameDirEntry e{};
        memcpy(e.name, p, kNameLength);
        e.backgroundPixmap = Get32(p + 32);
        e.valueB = Get32(p + 36);
        const uint32_t count = Get32(p + 40);
        // The hot-spot count is multiplied in 64 bits and checked before resize, so a huge count
        // is refused instead of allocated.
        if (at + kNameEntryHeader + uint64_t(count) * kHotSpotSize > blob) {
            Report("[GraphicServer] Hot spots of name entry %u lie outside the name directory", i + 1);
            return false;
        }
        e.hotSpots.resize(count);
        for (uint32_t h = 0; h < count; ++h) {
            const uint8_t* q = p + kNameEntryHeader + h * kHotSpotSize;
            PageHotSpot& spot = e.hotSpots[h];
            spot.target = Get32(q);
            // Corners are read as signed, so negative values within plus or minus 65535 are
            // accepted.
            spot.left = int32_t(Get32(q + 4));
            spot.top = int32_t(Get32(q + 8));
            spot.right = int32_t(Get32(q + 12));
            spot.bottom = int32_t(Get32(q + 16));
            for (int32_t v : {spot.left, spot.top, spot.right, spot.bottom})
                if (v < -kLargestHotSpotCoordinate || v > kLargestHotSpotCoordinate) {
                    Report("[GraphicServer] Hot spot %u of name entry %u has corner value %d", h + 1, i + 1, v);
                    return false;
                }
            // Targets are 1-based entry numbers: with three entries, 0 and 4 are refused.
            if (spot.target < 1 || spot.target > s.nameOffsets.size()) {
                Report("[GraphicServer] Hot spot %u of name entry %u leads to entry %u", h + 1, i + 1, spot.target);
                return false;
            }
        }
        // On a refusal the entries pushed so far remain until the caller's Fail clears names.
        s.names.push_back(std::move(e));
    }
    return true;
}

bool CheckSetRecords() {
    GraphicServer::State& s = GS();
    for (uint32_t i = 0; i < s.setRecords.size(); ++i) {
        const SetRecord& r = s.setRecords[i];
        // The sum is taken in 64 bits so the set's data must end inside the file; a non-zero
        // result from CheckSetRecord marks the record damaged.
        const bool place = uint64_t(r.dataOffset) + r.storedSize <= s.fileSize;
        if (!place || CheckSetRecord(r)) {
            Report("[GraphicServer] Damaged set record %u", i + 1);
            return false;
        }
    }
    return true;
}

} // namespace

int GraphicServer::ReadNameDirectory(FILE* file, uint32_t nameCount, uint32_t blobSize) {
    State& s = GS();
    // With no names nothing is read, not even a blob the header announces.
    if (nameCount == 0) return 1;
    s.nameOffsets.assign(nameCount, 0);
    std::vector<uint8_t> raw(size_t(nameCount) * 4);
    // Reads from the file's current position; OpenMetaset's header read leaves that position just
    // past the header, where the offsets begin.
    if (fread(raw.data(), 1, raw.size(), file) != raw.size()) return 0;
    for (uint32_t i = 0; i < nameCount; ++i) s.nameOffsets[i] = Get32(&raw[4 * i]);
    // The header check in OpenMetaset counted blobSize toward the file's size, so this allocation
    // is no larger than the file.
    s.nameBlob.assign(blobSize, 0);
    if (fread(s.nameBlob.data(), 1, blobSize, file) != blobSize) return 0;
    return 1;
}

int GraphicServer::OpenMetaset(int32_t r, const char* fileName, int) {
    // Record numbers start at 1; 0 and negatives return 0 without closing the open metaset.
    if (r < 1) return 0;
    // From here on any failure leaves no metaset open, since the previous one is already closed.
    CloseMetaset();
    State& s = GS();
    s.refusedPart = false;
    // A null name is opened as an empty name and refused by the open with a message.
    if (!fileName) fileName = "";
    s.metasetFile = os::OpenFile(fileName, "rb");
    // The errno of the failed open picks the message; EINVAL is reported as not a regular file.
    if (!s.metasetFile) return Refuse(fileName, errno == EINVAL ? "not a regular file" : strerror(errno));
    // The size comes from seeking to the end; -1 marks a failed seek or tell.
    const off_t size = fseeko(s.metasetFile, 0, SEEK_END) == 0 ? ftello(s.metasetFile) : -1;
    if (size < 0) return Refuse(fileName, "cannot be read");
    s.fileSize = uint64_t(size);
    uint8_t raw[kHeaderSize];
    if (s.fileSize < kHeaderSize || !ReadAt(s.metasetFile, 0, raw, sizeof raw))
        return Refuse(fileName, "shorter than its header");
    s.header = ReadHeader(raw);
    if (memcmp(s.header.magic, kMagic, sizeof kMagic) != 0) return Refuse(fileName, "no metaset (wrong magic)");
    // The magic is checked first, so a file that is not a metaset is reported as such even when it
    // is large.
    if (s.fileSize > kLargestFile) return Refuse(fileName, "larger than its 32-bit offsets can reach");
    const MetasetHeader& h = s.header;

    // Every table the header announces must fit in the file.
    const uint64_t recordArea = kHeaderSize + 4ull * h.nameCount + h.nameBlobSize;
    // Header, name offsets (four bytes each), name blob, records, palettes and font headers lie
    // back to back; the 64-bit sums cannot wrap with 32-bit counts.
    const uint64_t paletteArea = recordArea + uint64_t(kRecordSize) * h.recordCount;
    const uint64_t fontArea = paletteArea + uint64_t(kPaletteSize) * h.paletteCount;
    if (fontArea + uint64_t(kFontHeaderSize) * h.fontCount > s.fileSize ||
        uint64_t(kSetRecordSize) * h.setCount > s.fileSize) {
        Report("[GraphicServer] Damaged metaset header (file of %llu bytes)", (unsigned long long)s.fileSize);
        return Fail();
    }
    if (uint32_t(r) > h.recordCount) {
        Report("[GraphicServer] Metaset has no record %d", r);
        return Fail();
    }
    if (!ReadNameDirectory(s.metasetFile, h.nameCount, h.nameBlobSize) || !ParseNames()) {
        Report("[GraphicServer] Cannot read name directory");
        return Fail();
    }
    s.paletteSlots.assign(h.paletteCount, PaletteSlot());
    // This fits 32 bits: paletteArea is at most fontArea, at most the file size, which is at most
    // UINT32_MAX.
    s.paletteAreaOffset = uint32_t(paletteArea);

    uint8_t rec[kRecordSize];
    // Record r begins (r - 1) record sizes into the record area; r = 2 starts one record in.
    const uint64_t at = recordArea + uint64_t(kRecordSize) * (r - 1);
    if (!ReadAt(s.metasetFile, at, rec, sizeof rec)) {
        Report("[GraphicServer]Cannot read metaset %d", int(at));
        return Fail();
    }
    s.selectedRecordNumber = r;
    s.selectedRecord = ReadRecord(rec);
    // Without an indirect source the source record is the selected one.
    s.sourceRecord = s.selectedRecord;
    const uint32_t ownFormat = s.selectedRecord.pixelFormat;
    if (ownFormat != 15 && ownFormat != 16 && ownFormat != 24) {
        Report("[GraphicServer] Record %d has pixel format %u", r, ownFormat);
        return Fail();
    }
    // An indirect record takes its set records from its source record but keeps its own pixel
    // format.
    if (h.indirectAllowed && s.selectedRecord.sourceRecord) {
        const uint32_t src = s.selectedRecord.sourceRecord;
        // A source of 0 is not indirect and never reaches here; numbers past the record count are
        // refused.
        if (src > h.recordCount) {
            Report("[GraphicServer] Record %d uses missing record %u", r, src);
            return Fail();
        }
        const uint64_t srcAt = recordArea + uint64_t(kRecordSize) * (src - 1);
        if (!ReadAt(s.metasetFile, srcAt, rec, sizeof rec)) {
            Report("[GraphicServer]Cannot read indirect metaset %d", int(srcAt));
            return Fail();
        }
        s.sourceRecord = ReadRecord(rec);
        s.selectedRecord.setRecordsOffset = s.sourceRecord.setRecordsOffset;
        // Only 5-6-5 pictures can be rewritten, into 5-5-5 or three bytes.
        if (s.sourceRecord.pixelFormat != 16 || (ownFormat != 15 && ownFormat != 24)) {
            Report("[GraphicServer] Cannot convert record %u (%u bits) for record %d (%u bits)", src,
                   s.sourceRecord.pixelFormat, r, ownFormat);
            return Fail();
        }
        s.converting = true;
    }
    if (h.fontCount) {
        s.fontHeaders.resize(h.fontCount);
        for (uint32_t i = 0; i < h.fontCount; ++i) {
            const uint64_t fontAt = fontArea + uint64_t(kFontHeaderSize) * i;
            if (!ReadAt(s.metasetFile, fontAt, s.fontHeaders[i].data(), kFontHeaderSize)) {
                Report("[GraphicServer]Cannot read font headers %d", int(fontAt));
                return Fail();
            }
            // A font starts unloaded whatever the file says.
            Put16(&s.fontHeaders[i][kFontRefCountOffset], 0);
            Put32(&s.fontHeaders[i][kFontFirstIdOffset], 0);
            const uint32_t glyphSet = Get32(&s.fontHeaders[i][kFontGlyphSetOffset]);
            const uint32_t shadow = Get32(&s.fontHeaders[i][kFontShadowOffset]);
            const uint32_t lineHeight = Get32(&s.fontHeaders[i][kFontLineHeightOffset]);
            if (lineHeight > kLargestLineHeight) {
                Report("[GraphicServer] Font %u has line height %u", i + 1, lineHeight);
                return Fail();
            }
            // The glyph set is 0-based and must be below the set count; the shadow may be 0 or any
            // font number up to the font count.
            if (glyphSet >= h.setCount || shadow > h.fontCount) {
                Report("[GraphicServer] Font %u names glyph set %u and shadow font %u", i + 1, glyphSet + 1, shadow);
                return Fail();
            }
        }
    }
    // Both tables are sized before reading so a later failure leaves them for ReleaseMetaset to
    // clear.
    s.setRecords.resize(h.setCount);
    s.setSlots.resize(h.setCount);
    const uint64_t setsAt = s.selectedRecord.setRecordsOffset;
    // The selected record's offset, possibly the source's, must leave room for every set record
    // before the end of the file.
    if (setsAt + uint64_t(kSetRecordSize) * h.setCount > s.fileSize ||
        fseeko(s.metasetFile, off_t(setsAt), SEEK_SET) != 0) {
        Report("[GraphicServer] Cannot find %d pos in file ", int(setsAt));
        return Fail();
    }
    std::vector<uint8_t> sets(size_t(kSetRecordSize) * h.setCount);
    if (fread(sets.data(), 1, sets.size(), s.metasetFile) != sets.size()) {
        Report("[GraphicServer] Cannot read set data ");
        return Fail();
    }
    for (uint32_t i = 0; i < h.setCount; ++i) s.setRecords[i] = ReadSetRecord(&sets[kSetRecordSize * i]);
    if (!CheckSetRecords()) return Fail();
    // The flag is set only after every check passed, so a failed open never reports itself open.
    s.metasetOpen = 1;
    return 1;
}

int GraphicServer::CloseMetaset() {
    // Only an open metaset is released here; a failed open has already released itself through
    // Fail.
    if (!GS().metasetOpen) return 1;
    ReleaseMetaset();
    return 1;
}

int GraphicServer::IsMetasetOpen() { return GS().metasetOpen; }

// A refusal counts only while the metaset it belongs to is still open.
bool GraphicServer::RefusedPartOfMetaset() { return GS().metasetOpen && GS().refusedPart; }

int GraphicServer::FindName(const char* name) {
    const State& s = GS();
    if (!name) return 0;
    for (size_t i = 0; i < s.names.size(); ++i)
        if (strcasecmp(s.names[i].name, name) == 0) return int(i + 1);
    return 0;
}

int GraphicServer::GetNameValueA(int32_t entry) {
    const State& s = GS();
    // Entry 0, which FindName returns for an unknown name, gives 0.
    if (entry < 1 || size_t(entry) > s.names.size()) return 0;
    return int(s.names[entry - 1].backgroundPixmap);
}

int GraphicServer::GetNameValueB(int32_t entry) {
    const State& s = GS();
    if (entry < 1 || size_t(entry) > s.names.size()) return 0;
    return int(s.names[entry - 1].valueB);
}

const PageHotSpot* GraphicServer::GetNameHotSpots(int32_t entry, int32_t* count) {
    const State& s = GS();
    if (entry < 1 || size_t(entry) > s.names.size()) return nullptr;
    const NameDirEntry& e = s.names[entry - 1];
    // A null count is allowed; for an invalid entry count is left unchanged and null is returned.
    if (count) *count = int32_t(e.hotSpots.size());
    // The pointer stays valid until the names are cleared by closing or reopening the metaset.
    return e.hotSpots.data();
}

// An unknown or null name yields 0 through FindName's 0.
int GraphicServer::GetNamedPixmap(const char* name) { return GetNameValueA(FindName(name)); }

int GraphicServer::GetNameCount() { return int(GS().names.size()); }
