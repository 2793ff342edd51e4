// The server's whole state, for the server's own source files only. Reset
// rebuilds it from scratch, so tests start clean by calling Reset.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "gfx2d/GraphicServer.h"
#include "gfx2d/SoundFile.h"

// A loaded pixmap set: its data (entries, frame lists, blocks) and tables of
// pointers into it. A slot with refCount 0 holds nothing.
struct SetSlot {
    uint16_t refCount = 0;
    std::vector<uint8_t> data;
    const uint8_t* entries = nullptr;
    const uint8_t* frameListArea = nullptr;
    std::vector<const uint8_t*> frameLists;
    std::vector<const uint8_t*> blocks;
};

// A loaded palette with its tint and the look-up tables built so far.
struct PaletteSlot {
    uint16_t refCount = 0;
    Rgb tint = {128, 128, 128};
    std::vector<uint8_t> colors; // 768 bytes, blue, green, red
    std::vector<uint16_t> lut15;
    std::vector<uint16_t> lut16;
    std::vector<uint8_t> lut24;
    std::vector<uint8_t> lut32;
};

// One picture page of the name directory, as checked and parsed at open.
struct NameDirEntry {
    char name[metaset::kNameLength + 1];
    uint32_t backgroundPixmap;
    uint32_t valueB;
    std::vector<metaset::PageHotSpot> hotSpots;
};

// A surface of the pool with the pixels it owns.
struct PoolSurface {
    Surface surface{};
    std::unique_ptr<uint8_t[]> pixels;
};

// What a text-state push saved: the spacing, the font whose colour it
// changed with that colour, and the font current before it.
struct TextStateNode {
    int32_t oldSpacing;
    int32_t font;
    int32_t oldFont;
    Rgb oldColor;
};

struct GraphicServer::State {
    // Metaset file.
    metaset::MetasetHeader header{};
    int32_t selectedRecordNumber = 0;
    metaset::MetasetRecord selectedRecord{};
    metaset::MetasetRecord sourceRecord{};
    bool converting = false;  // the selected record converts its source's sets
    bool refusedPart = false; // GraphicServer::RefusedPartOfMetaset
    uint32_t paletteAreaOffset = 0;
    uint64_t fileSize = 0;
    FILE* metasetFile = nullptr;
    int metasetOpen = 0;
    std::vector<uint32_t> nameOffsets;
    std::vector<uint8_t> nameBlob;
    std::vector<NameDirEntry> names;
    std::vector<metaset::SetRecord> setRecords;
    std::vector<SetSlot> setSlots;
    std::vector<PaletteSlot> paletteSlots;
    std::vector<std::array<uint8_t, metaset::kFontHeaderSize>> fontHeaders;

    // Text state (used by the font operations).
    int32_t currentFont = 1;
    int32_t letterSpacing = 0;
    std::vector<TextStateNode> textStateStack;

    // The open sound file.
    std::unique_ptr<SoundFile> soundFile = std::make_unique<SoundFile>();

    // Drawing.
    Rgb drawColor = {255, 255, 255};
    Surface* target = nullptr;
    Surface* depthTarget = nullptr; // nothing sets it: depth pictures draw nothing
    std::vector<Rect> clipStack;
    std::vector<std::unique_ptr<PoolSurface>> surfacePool;
    // Pool records of a closed metaset: emptied, never handed out again, so
    // a caller that still holds one can release it harmlessly.
    std::vector<std::unique_ptr<PoolSurface>> retiredSurfaces;
};

struct GraphicServerAccess {
    static GraphicServer::State& Get() { return GraphicServer::state; }
};

inline GraphicServer::State& GS() { return GraphicServerAccess::Get(); }

// The target's clip rectangle narrowed to its pixels; false when nothing
// can be drawn (no target, no pixels, empty clip).
bool VisibleClip(Rect* out);

// 1 for the target depths the server draws into: 8, 15, 16, 24, 32.
int TargetDepthValid(int32_t bitsPerPixel);

// The run-length branch of DrawPixmap: the block at its top-left corner
// (x, y) after the hot spot.
int DrawRunLength(const uint8_t* block, int32_t x, int32_t y, int32_t depthBias);
