/*
 * Loads a texture file's tables into the gKel globals and keeps the file open for later texel
 * reads. OpenKelFile first closes any previous file, then reads and checks the header, name
 * records, palettes and texture records in file order. Once the palettes are in, it calls the
 * gamma and palette light-table hooks. On a refusal it returns 0 with the tables read so far still
 * held; CloseKelFile, which also runs at the start of the next open, frees them. A successful open
 * leaves every texture unloaded and linked into the not-loaded list.
 */
#include "world/KelFile.h"

#include <cstring>

#include "core/Report.h"
#include "os/Path.h"
#include "world/WorldLoadHooks.h"

FILE* gKelFile = nullptr;
KelHeader gKelHeader = {};
KelTexture* gKelTextures = nullptr;
KelTextureState* gKelTextureStates = nullptr;
KelGLEntry* gKelGLEntries = nullptr;
KelTextureName* gKelNames = nullptr;
uint8_t gKelPalettes[KEL_MAX_PALETTES][KEL_PALETTE_BYTES];
KelTextureList gKelLoadedList = {-1, -1};
KelTextureList gKelNotLoadedList = {-1, -1};
uint32_t gKelLoadedBytes = 0;
void (*gKelPageFree)(uint8_t* texels) = nullptr;

namespace {

// Four mip levels, each at least one texel on a side.
constexpr int32_t kMinTextureSize = 8;
constexpr uint8_t kMaxWarpStyle = 2;

// Why a texture record cannot be used, or null when it can.
const char* CheckTextureRecord(KelTexture& t, uint64_t fileSize, uint32_t paletteCount) {
    // Records flagged as having no texels skip every check below, including the warp-style clamp.
    if (t.flags & KEL_NO_TEXELS) return nullptr;
    if (t.palette != KEL_PALETTE_16BIT && t.palette >= paletteCount) return "palette index past the palettes";
    if (t.frameCount == 0) return "frame count 0";
    // No upper limit: faces wrap a wider texture, and the texel sizes below
    // must lie within the file.
    if (t.width < kMinTextureSize || t.height < kMinTextureSize) return "size below 8";
    // Widened to 64 bits so the offset plus all frames cannot wrap: 255 frames times a
    // bytesPerFrame near 2^32 still compares correctly with the file size.
    uint64_t end = uint64_t(t.dataOffset) + uint64_t(t.frameCount) * t.bytesPerFrame;
    if (end > fileSize) return "texels past the end of the file";
    for (int level = 0; level < 4; ++level) {
        // Each level halves both sides, and the minimum of 8 keeps level 3 at least 1 by 1.
        // Example: a 64 by 32 record with 8-bit texels needs 2048, 512, 128 and 32 bytes, each
        // starting at its mip offset and ending within bytesPerFrame.
        uint64_t size = uint64_t(t.width >> level) * uint64_t(t.height >> level) * KelBytesPerTexel(t);
        if (uint64_t(t.mipOffsets[level]) + size > t.bytesPerFrame) return "mip level past its frame";
    }
    // The record is changed in place: an out-of-range warp style becomes 1 rather than refusing
    // the file.
    if (t.warpStyle > kMaxWarpStyle) t.warpStyle = 1;
    return nullptr;
}

bool ReadExactly(void* destination, size_t bytes) {
    // A zero-byte read succeeds without touching the file, so empty name or palette tables pass.
    return bytes == 0 || std::fread(destination, 1, bytes, gKelFile) == bytes;
}

} // namespace

int CloseKelFile() {
    if (gKelTextureStates) {
        for (uint32_t i = 0; i < gKelHeader.textureCount; ++i) {
            uint8_t* texels = gKelTextureStates[i].texels;
            // Texels of textures that were never loaded are null here and are passed on as they
            // are.
            if (gKelPageFree) {
                gKelPageFree(texels);
            } else {
                delete[] texels;
            }
        }
    }
    delete[] gKelTextures;
    gKelTextures = nullptr;
    delete[] gKelTextureStates;
    gKelTextureStates = nullptr;
    delete[] gKelGLEntries;
    gKelGLEntries = nullptr;
    delete[] gKelNames;
    gKelNames = nullptr;
    if (gKelFile) std::fclose(gKelFile);
    gKelFile = nullptr;
    gKelHeader = {};
    gKelLoadedList = {-1, -1};
    gKelNotLoadedList = {-1, -1};
    gKelLoadedBytes = 0;
    return 1;
}

int OpenKelFile(const char* path) {
    CloseKelFile();
    gKelFile = os::OpenFile(path, "rb");
    if (!gKelFile) return 0;

    // When seeking or telling fails, fileSize stays 0 and the table check below refuses the file.
    uint64_t fileSize = 0;
    if (std::fseek(gKelFile, 0, SEEK_END) == 0) {
        long end = std::ftell(gKelFile);
        if (end > 0) fileSize = uint64_t(end);
    }
    std::rewind(gKelFile);

    KelHeader header;
    if (!ReadExactly(&header, sizeof header)) {
        Report("Texture file %s: header too short", path);
        return 0;
    }
    if (std::memcmp(header.magic, "KEL1", 4) != 0) {
        Report("Texture file %s: not a KEL1 file", path);
        return 0;
    }
    if (header.paletteCount > KEL_MAX_PALETTES) {
        Report("Texture file %s: %u palettes, at most %d", path, header.paletteCount, KEL_MAX_PALETTES);
        return 0;
    }
    // Checked before any allocation, so the array sizes taken from the header are bounded by the
    // file's length; the terms follow the order in which the tables are read.
    uint64_t tablesEnd = sizeof(KelHeader) + uint64_t(header.nameCount) * sizeof(KelTextureName) +
                         uint64_t(header.paletteCount) * KEL_PALETTE_BYTES +
                         uint64_t(header.textureCount) * sizeof(KelTexture);
    if (tablesEnd > fileSize) {
        Report("Texture file %s: %u names and %u textures do not fit in the file", path, header.nameCount,
               header.textureCount);
        return 0;
    }

    if (header.nameCount != 0) {
        gKelNames = new KelTextureName[header.nameCount]();
        if (!ReadExactly(gKelNames, sizeof(KelTextureName) * header.nameCount)) {
            Report("Texture file %s: name records cut short", path);
            return 0;
        }
        for (uint32_t i = 0; i < header.nameCount; ++i) {
            int32_t index = gKelNames[i].textureIndex;
            // Every name must point at an existing texture record, and this is checked before any
            // texture record is read.
            if (index < 0 || uint32_t(index) >= header.textureCount) {
                Report("Texture file %s: name record %u names texture %d of %u", path, i, index, header.textureCount);
                return 0;
            }
        }
    }
    if (!ReadExactly(gKelPalettes, size_t(header.paletteCount) * KEL_PALETTE_BYTES)) {
        Report("Texture file %s: palettes cut short", path);
        return 0;
    }
    gWorldLoadHooks.buildGammaRamps();
    for (uint32_t i = 0; i < header.paletteCount; ++i) gWorldLoadHooks.buildPaletteLightTable(int(i), gKelPalettes[i]);

    uint32_t count = header.textureCount;
    // Each array gets at least one element, so the arrays exist even for a file with no textures.
    gKelTextures = new KelTexture[count ? count : 1]();
    gKelTextureStates = new KelTextureState[count ? count : 1]();
    gKelGLEntries = new KelGLEntry[count ? count : 1]();
    gKelHeader = header; // from here CloseKelFile frees by these counts
    if (!ReadExactly(gKelTextures, sizeof(KelTexture) * count)) {
        Report("Texture file %s: texture records cut short", path);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const char* fault = CheckTextureRecord(gKelTextures[i], fileSize, header.paletteCount);
        if (fault) {
            Report("Texture file %s: texture %u: %s", path, i, fault);
            return 0;
        }
    }
    // Threads all records into one list in index order. Example: with three textures the links are
    // 0:(-1,1), 1:(0,2), 2:(1,-1), and the not-loaded list runs from 0 to 2; the loaded list stays
    // empty.
    for (uint32_t i = 0; i < count; ++i) {
        gKelTextureStates[i].texels = nullptr;
        gKelTextureStates[i].prev = int32_t(i) - 1;
        gKelTextureStates[i].next = i + 1 < count ? int32_t(i + 1) : -1;
    }
    if (count) gKelNotLoadedList = {0, int32_t(count - 1)};
    return 1;
}
