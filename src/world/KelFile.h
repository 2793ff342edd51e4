// The level texture file ("KEL1"): header, name records, palettes and
// 76-byte texture records read at open; the texels stay in the open file
// and are fetched per texture on demand by the texture pages.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int KEL_MAX_PALETTES = 20;
constexpr int KEL_PALETTE_BYTES = 768;
constexpr uint8_t KEL_PALETTE_16BIT = 255;

enum KelSurfaceFlags : uint8_t {
    KEL_COLOR_KEY = 1,
    KEL_SEE_THROUGH = 2,
    KEL_NO_TEXELS = 4,
    KEL_SOLID_COLOR = 8,
    KEL_SKY = 16,
};

struct KelHeader {
    char magic[4];
    uint32_t paletteCount;
    uint32_t textureCount;
    uint32_t nameCount;
};

struct KelTextureName {
    char name[16]; // zero-padded, not necessarily terminated
    int32_t textureIndex;
};

// The record as the file holds it. The three link and buffer slots of the
// file are kept as read; the run-time buffer and list links live in
// KelTextureState beside it, so they can hold pointers of any width.
struct KelTexture {
    uint32_t dataOffset;
    uint32_t bytesPerFrame;
    uint32_t texelSlot;
    uint8_t palette;
    uint8_t frameCount;
    uint8_t animationRate;
    uint8_t warpStyle;
    uint8_t flags;
    uint8_t unused1[3];
    int32_t width;
    int32_t height;
    uint8_t colour[3]; // blue, green, red
    uint8_t unused2;
    uint32_t prevSlot;
    uint32_t nextSlot;
    uint32_t mipOffsets[4];
    uint8_t unused3[20];
};

static_assert(sizeof(KelHeader) == 16);
static_assert(sizeof(KelTextureName) == 20);
static_assert(sizeof(KelTexture) == 76);

// Run-time state of one texture record: its texel buffer (all frames, or
// null) and its links in the loaded or not-loaded list (record indexes,
// -1 for none).
struct KelTextureState {
    uint8_t* texels;
    int32_t prev;
    int32_t next;
};

// The OpenGL renderer's entry per texture.
struct KelGLEntry {
    uint32_t faceCount;
    uint32_t firstName;
    uint32_t reserved;
};

struct KelTextureList {
    int32_t head;
    int32_t tail;
};

extern FILE* gKelFile;
extern KelHeader gKelHeader;
extern KelTexture* gKelTextures;
extern KelTextureState* gKelTextureStates;
extern KelGLEntry* gKelGLEntries;
extern KelTextureName* gKelNames;
extern uint8_t gKelPalettes[KEL_MAX_PALETTES][KEL_PALETTE_BYTES];
extern KelTextureList gKelLoadedList; // most recently used first
extern KelTextureList gKelNotLoadedList;
extern uint32_t gKelLoadedBytes;
// Frees the texels of a loaded page; null: they came from new[]. Not a hook
// of the join: the texture pages set it themselves when they make their
// memory block, so the free always matches where the texels came from.
extern void (*gKelPageFree)(uint8_t* texels);

// Bytes per texel of a record: 2 for 16-bit texels, else 1.
inline uint32_t KelBytesPerTexel(const KelTexture& t) { return t.palette == KEL_PALETTE_16BIT ? 2 : 1; }

// 1 when the file was read and checked, 0 otherwise (with a report line
// for a file that opened but was refused). The file stays open.
int OpenKelFile(const char* path);
// Releases everything and clears the counts; returns 1.
int CloseKelFile();
