// Checks a pixmap set's data before the server uses any of it: entries,
// frame lists, the block chain, every block's format, size, palette and
// run-length rows. A set that fails is refused with a report line.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx2d/MetasetFormat.h"

struct SetLayout {
    uint32_t frameListArea = 0;       // offset of the first frame list
    std::vector<uint32_t> frameLists; // offsets of the frame lists
    std::vector<uint32_t> blocks;     // offsets of the blocks
    uint32_t chainEnd = 0;            // where the last block ends
};

// A set record's own fields: id ranges within the entry and frame-list
// counts, and those counts within the stored size. Null reason on success.
const char* CheckSetRecord(const metaset::SetRecord& record);

// Checks the record first, then the data (size bytes, at least the record's
// stored size).
bool CheckSetData(int setNumber, const metaset::SetRecord& record, const uint8_t* data, uint32_t size,
                  uint32_t paletteCount, SetLayout* out);

// One block of `size` bytes (its header's size): format, palette number,
// pixel data within the block, run-length rows. Null reason on success.
const char* CheckBlock(const uint8_t* block, uint32_t size, uint32_t paletteCount);
