// Pixmap sets: reading and checking them on demand, converting the blocks
// of an indirect record, reference counts, and the translation of a pixmap
// id and frame into its blocks.
#include <cstdint>
#include <cstring>

#include "core/Report.h"
#include "gfx2d/GraphicServerState.h"
#include "gfx2d/SetCheck.h"

using namespace metaset;

namespace {

// Returns null when the id lies in no set or its set is not loaded. *record is written only on
// success.
SetSlot* LoadedSetOf(int32_t id, const SetRecord** record) {
    GraphicServer::State& s = GS();
    const int n = GraphicServer::FindSetOfPixmap(id);
    if (n == 0 || s.setSlots[n - 1].refCount == 0) return nullptr;
    *record = &s.setRecords[n - 1];
    return &s.setSlots[n - 1];
}

// The largest set the 32-bit block offsets and sizes can describe.
constexpr uint64_t kLargestConvertedSet = UINT32_MAX;

// Rewrites the blocks of a checked set for the selected record into a new
// buffer sized by a first pass; the offsets in layout follow the blocks.
// False (with a report line) when the rewritten set would not fit 32 bits.
bool ConvertSet(int n, const std::vector<uint8_t>& stored, SetLayout* layout, std::vector<uint8_t>* out) {
    GraphicServer::State& s = GS();
    const int from = int(s.sourceRecord.pixelFormat), to = int(s.selectedRecord.pixelFormat);
    // The head is the bytes before the first block (entries and frame lists), and it is copied
    // unchanged. With no blocks, the whole checked chain is head.
    const uint32_t head = layout->blocks.empty() ? layout->chainEnd : layout->blocks[0];
    // The first pass only sums sizes, so the buffer is allocated once at its exact length.
    uint64_t total = head;
    for (uint32_t offset : layout->blocks) total += GraphicServer::ConvertedBlockSize(&stored[offset], from, to);
    if (total > kLargestConvertedSet) {
        Report("[GraphicServer] Set %d refused: converts to %llu bytes", n, (unsigned long long)total);
        return false;
    }
    const SetRecord& rec = s.setRecords[n - 1];
    // Only a 24-bit target is compared with the file's convertedSize. A mismatch is reported but
    // not refused.
    if (to == 24 && total != rec.convertedSize)
        Report("[GraphicServer] Set %d converts to %llu bytes, the file says %u", n, (unsigned long long)total,
               rec.convertedSize);
    out->assign(total, 0);
    if (head) memcpy(out->data(), stored.data(), head);
    uint64_t write = head;
    // The second pass converts each block into place and rewrites its offset to the new position.
    // For example, a head of 100 and a first block converting to 40 bytes put that block at 100
    // and the next at 140.
    for (uint32_t& offset : layout->blocks) {
        const uint8_t* block = &stored[offset];
        GraphicServer::ConvertBlock(&block, out->data() + write, from, to);
        offset = uint32_t(write);
        write += Get32(out->data() + write);
    }
    // After the loop, chainEnd marks the end of the converted set so later users see its new
    // length.
    layout->chainEnd = uint32_t(write);
    return true;
}

// Reads set n of the open metaset into its slot (the reference counted
// once); 0, with a report line, when the file refuses it.
int ReadSet(int32_t n) {
    GraphicServer::State& s = GS();
    if (n < 1 || uint32_t(n) > s.setSlots.size()) {
        Report("[GraphicServer] No set %d in the metaset", n);
        return 0;
    }
    SetSlot& slot = s.setSlots[n - 1];
    // An already loaded set only gains a reference; its data is not read again.
    if (slot.refCount) {
        ++slot.refCount;
        return 1;
    }
    const SetRecord& rec = s.setRecords[n - 1];
    std::vector<uint8_t> data(rec.storedSize, 0);
    if (fseeko(s.metasetFile, off_t(rec.dataOffset), SEEK_SET) != 0 ||
        fread(data.data(), 1, data.size(), s.metasetFile) != data.size()) {
        Report("[GraphicServer] Set %d refused: its %u bytes cannot be read", n, rec.storedSize);
        return 0;
    }
    SetLayout layout;
    // CheckSetData fills layout with the offsets of entries, frame lists and blocks. Everything
    // below relies on those offsets having been checked.
    if (!CheckSetData(n, rec, data.data(), rec.storedSize, uint32_t(s.paletteSlots.size()), &layout)) return 0;
    // A chain shorter than storedSize is only reported; the set still loads.
    if (layout.chainEnd != rec.storedSize)
        Report("Error start %d start1 %d end %d", int(layout.chainEnd), int(layout.chainEnd), int(rec.storedSize));
    if (s.converting) {
        std::vector<uint8_t> converted;
        if (!ConvertSet(n, data, &layout, &converted)) return 0;
        data = std::move(converted);
    }

    // A set's palettes are referenced once per block that names them.
    std::vector<int> palettes;
    // Each block naming a palette takes its own reference on it. If any load fails, those already
    // taken are released, so a refused set holds no palettes.
    for (uint32_t offset : layout.blocks) {
        // Byte 5 of a block header is its palette number.
        const int p = data[offset + 5];
        if (!p) continue;
        if (!GraphicServer::LoadPalette(p)) {
            Report("[GraphicServer] Set %d refused: palette %d does not load", n, p);
            for (int loaded : palettes) GraphicServer::UnloadPalette(loaded);
            return 0;
        }
        palettes.push_back(p);
    }
    // The pointers are taken after the move, from the slot's own buffer, so they point into the
    // data the slot keeps.
    slot.data = std::move(data);
    const uint8_t* base = slot.data.data();
    slot.entries = base;
    slot.frameListArea = base + layout.frameListArea;
    slot.frameLists.clear();
    for (uint32_t offset : layout.frameLists) slot.frameLists.push_back(base + offset);
    slot.blocks.clear();
    for (uint32_t offset : layout.blocks) slot.blocks.push_back(base + offset);
    slot.refCount = 1;
    return 1;
}

} // namespace

int GraphicServer::LoadSet(int32_t n) {
    State& s = GS();
    if (!s.metasetOpen) return 0;
    const int loaded = ReadSet(n);
    // refusedPart stays set after any refused load; nothing here clears it.
    if (!loaded) s.refusedPart = true;
    return loaded;
}

int GraphicServer::UnloadSet(int32_t n) {
    State& s = GS();
    if (!s.metasetOpen || n < 1 || uint32_t(n) > s.setSlots.size()) return 0;
    SetSlot& slot = s.setSlots[n - 1];
    if (!slot.refCount) return 0;
    // Only the last release gives back the palettes, one per naming block, mirroring ReadSet.
    if (--slot.refCount) return 1;
    for (const uint8_t* block : slot.blocks)
        if (block[5]) UnloadPalette(block[5]);
    slot = SetSlot();
    return 1;
}

int GraphicServer::GetSetRefCount(int32_t n) {
    State& s = GS();
    if (n < 1 || uint32_t(n) > s.setSlots.size()) return 0;
    return s.setSlots[n - 1].refCount;
}

// Scans the records in order and returns the 1-based number of the first set whose range holds the
// id. It returns 0 when none does.
int GraphicServer::FindSetOfPixmap(int32_t id) {
    const State& s = GS();
    if (id <= 0) return 0;
    for (size_t i = 0; i < s.setRecords.size(); ++i) {
        const SetRecord& r = s.setRecords[i];
        if (r.firstPlainId <= uint32_t(id) && uint32_t(id) < r.endId) return int(i + 1);
    }
    return 0;
}

int GraphicServer::ResolvePixmap(int32_t id, int32_t* frame, const uint8_t** image, const uint8_t** alpha,
                                 const uint8_t** third) {
    if (id == 0) return 0;
    const SetRecord* rec = nullptr;
    SetSlot* slot = LoadedSetOf(id, &rec);
    if (!slot) {
        Report("[GraphicServer] Pixmap belongs to unloaded set   %d", id);
        return 0;
    }
    uint32_t entry;
    // Animated ids index a frame list. The frame is clamped to 0..count−1 and written back; with 4
    // frames, a request for frame 9 becomes 3.
    if (uint32_t(id) >= rec->firstAnimatedId) {
        const uint8_t* list = slot->frameLists[id - rec->firstAnimatedId];
        const int32_t count = Get16(list + 8);
        int32_t f = frame ? *frame : 0;
        if (f < 0) f = 0;
        if (f >= count) f = count - 1;
        if (frame) *frame = f;
        entry = Get16(list + kFrameListHeader + 2 * f);
    } else {
        // Plain ids map directly to entries: firstPlainId is entry 0.
        entry = uint32_t(id) - rec->firstPlainId;
    }
    const PixmapEntry e = ReadEntry(slot->entries + kEntrySize * entry);
    // Block numbers are 1-based, and 0 yields null.
    auto block = [&](uint16_t k) { return k ? slot->blocks[k - 1] : nullptr; };
    if (image) *image = block(e.imageBlock);
    if (alpha) *alpha = block(e.alphaBlock);
    if (third) *third = block(e.thirdBlock);
    return 1;
}

// which selects the image (0), alpha (1) or third (2) block. Bytes past the block's own size are
// left zero in out20.
int GraphicServer::GetBlockHeader(uint8_t* out20, int which, int32_t id, int32_t frame) {
    const uint8_t* blocks[3] = {nullptr, nullptr, nullptr};
    if (which < 0 || which > 2 || !ResolvePixmap(id, &frame, &blocks[0], &blocks[1], &blocks[2])) return 0;
    const uint8_t* b = blocks[which];
    if (!b) return 0;
    // A block may be just its header: the two data bytes are then zero.
    const uint32_t size = Get32(b);
    memset(out20, 0, 20);
    memcpy(out20, b, size < 20 ? size : 20);
    return 1;
}

int GraphicServer::GetFrameCount(int32_t id) {
    const SetRecord* rec = nullptr;
    // The huge frame is clamped to the last frame, whose index is written back. A 5-frame list
    // gives 4, and the function returns 5.
    int32_t frame = 1000000;
    if (!ResolvePixmap(id, &frame, nullptr, nullptr, nullptr)) return -1;
    LoadedSetOf(id, &rec);
    // Plain ids always count as one frame. The result is −1 when the id does not resolve.
    return uint32_t(id) >= rec->firstAnimatedId ? frame + 1 : 1;
}

int GraphicServer::GetPixmapRect(Rect* rect, Size* size, int which, int32_t id, int32_t frame) {
    uint8_t raw[20];
    if (!GetBlockHeader(raw, which, id, frame)) return 0;
    const BlockHeader h = ReadBlockHeader(raw);
    if (size) *size = Size{h.width, h.height};
    if (rect) {
        // left and top are kept as passed in; only the far edges are set. A left of 10 with width
        // 32 gives a right of 42.
        rect->right = rect->left + h.width;
        rect->bottom = rect->top + h.height;
    }
    return 1;
}

void GraphicServer::GetPixmapPosition(int32_t id, int32_t* x, int32_t* y, int32_t frame) {
    uint8_t raw[20];
    // The position comes from the image block. x and y are left untouched when it is missing.
    if (!GetBlockHeader(raw, 0, id, frame)) return;
    const BlockHeader h = ReadBlockHeader(raw);
    if (x) *x = h.posX;
    if (y) *y = h.posY;
}

void GraphicServer::GetPixmapTag(int32_t id, int32_t* tag, int32_t frame) {
    uint8_t raw[20];
    if (!GetBlockHeader(raw, 0, id, frame)) return;
    if (tag) *tag = ReadBlockHeader(raw).tag;
}
