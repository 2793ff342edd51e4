// Palettes: loading by reference count and their look-up tables per target
// depth; the current drawing colour.
#include "core/Report.h"
#include "gfx2d/GraphicServerState.h"

namespace {

// Palette numbers are 1-based. The result is null when n is out of range or the slot is not loaded
// (reference count zero).
PaletteSlot* LoadedPalette(int32_t n) {
    GraphicServer::State& s = GS();
    if (n < 1 || uint32_t(n) > s.paletteSlots.size()) return nullptr;
    PaletteSlot& slot = s.paletteSlots[n - 1];
    return slot.refCount ? &slot : nullptr;
}

bool Tinted(const PaletteSlot& p) { return !GraphicServer::ColorEquals(p.tint, grey); }

// Keeps the top 5 bits of each channel, red at bit 10. White (255, 255, 255) gives 0x7FFF.
uint16_t To15(uint8_t b, uint8_t g, uint8_t r) { return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }
// Red gets 5 bits at bit 11, green 6 bits at bit 5 and blue 5 bits. White gives 0xFFFF.
uint16_t To16(uint8_t b, uint8_t g, uint8_t r) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

template <uint16_t (*Convert)(uint8_t, uint8_t, uint8_t)>
void Build16(const PaletteSlot& p, std::vector<uint16_t>& lut) {
    lut.assign(256, 0);
    // With a tint, all 256 entries become the tint colour. Without one, entry i converts colour
    // bytes 3i..3i+2.
    const bool tinted = Tinted(p);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = tinted ? &p.tint.blue : &p.colors[3 * i];
        lut[i] = tinted ? Convert(p.tint.blue, p.tint.green, p.tint.red) : Convert(c[0], c[1], c[2]);
    }
}

// The tint is a factor out of 128: 128 leaves c unchanged. For example c = 200 and t = 192 give
// 300, which is clamped to 255.
uint8_t Scale(uint8_t c, uint8_t t) {
    const unsigned v = unsigned(c) * t / 128;
    return uint8_t(v > 255 ? 255 : v);
}

} // namespace

// Only the first load reads the file, taking 768 bytes from paletteAreaOffset + 768 × (n − 1); for
// n = 3 that is the area start + 1536. Later loads only raise the count.
int GraphicServer::LoadPalette(int32_t n) {
    State& s = GS();
    if (!s.metasetOpen || n < 1 || uint32_t(n) > s.paletteSlots.size()) {
        Report("[GraphicServer] Bad palette number %d", n);
        return 0;
    }
    PaletteSlot& slot = s.paletteSlots[n - 1];
    if (slot.refCount) {
        ++slot.refCount;
        return 1;
    }
    const uint64_t offset = uint64_t(s.paletteAreaOffset) + uint64_t(metaset::kPaletteSize) * (n - 1);
    // The bound is checked in 64 bits so the sum cannot wrap. On failure the slot is left as it
    // was.
    if (offset + metaset::kPaletteSize > s.fileSize || fseeko(s.metasetFile, off_t(offset), SEEK_SET) != 0) return 0;
    std::vector<uint8_t> colors(metaset::kPaletteSize, 0);
    if (fread(colors.data(), 1, colors.size(), s.metasetFile) != colors.size()) return 0;
    // Resetting the slot also empties the cached tables, so they are rebuilt from the new colours.
    slot = PaletteSlot();
    slot.colors = std::move(colors);
    slot.refCount = 1;
    slot.tint = grey;
    return 1;
}

int GraphicServer::UnloadPalette(int32_t n) {
    State& s = GS();
    if (n < 1 || uint32_t(n) > s.paletteSlots.size()) return 0;
    PaletteSlot& slot = s.paletteSlots[n - 1];
    if (!slot.refCount) return 0;
    // The last release resets the slot and drops the colours and every cached table.
    if (--slot.refCount == 0) slot = PaletteSlot();
    return 1;
}

int GraphicServer::GetPaletteRefCount(int32_t n) {
    State& s = GS();
    if (n < 1 || uint32_t(n) > s.paletteSlots.size()) return 0;
    return s.paletteSlots[n - 1].refCount;
}

const uint16_t* GraphicServer::GetPaletteLut15(int32_t n) {
    PaletteSlot* p = LoadedPalette(n);
    if (!p) return nullptr;
    // The table is built on first request and kept until the slot is reset.
    if (p->lut15.empty()) Build16<To15>(*p, p->lut15);
    return p->lut15.data();
}

const uint16_t* GraphicServer::GetPaletteLut16(int32_t n) {
    PaletteSlot* p = LoadedPalette(n);
    if (!p) return nullptr;
    if (p->lut16.empty()) Build16<To16>(*p, p->lut16);
    return p->lut16.data();
}

const uint8_t* GraphicServer::GetPaletteLut24(int32_t n) {
    PaletteSlot* p = LoadedPalette(n);
    if (!p) return nullptr;
    if (p->lut24.empty()) {
        p->lut24.assign(256 * 3, 0);
        const bool tinted = Tinted(*p);
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = tinted ? &p->tint.blue : &p->colors[3 * i];
            p->lut24[3 * i] = c[0];
            p->lut24[3 * i + 1] = c[1];
            p->lut24[3 * i + 2] = c[2];
        }
    }
    return p->lut24.data();
}

const uint8_t* GraphicServer::GetPaletteLut32(int32_t n) {
    PaletteSlot* p = LoadedPalette(n);
    if (!p) return nullptr;
    if (p->lut32.empty()) {
        p->lut32.assign(256 * 4, 0);
        // Unlike the 15-, 16- and 24-bit tables, a tint here scales each palette colour channel by
        // tint/128 instead of replacing it. Alpha is always 255.
        const bool tinted = Tinted(*p);
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = &p->colors[3 * i];
            uint8_t* e = &p->lut32[4 * i];
            e[0] = tinted ? Scale(c[0], p->tint.blue) : c[0];
            e[1] = tinted ? Scale(c[1], p->tint.green) : c[1];
            e[2] = tinted ? Scale(c[2], p->tint.red) : c[2];
            e[3] = 255;
        }
    }
    return p->lut32.data();
}

int GraphicServer::ColorEquals(Rgb a, Rgb b) { return a.blue == b.blue && a.green == b.green && a.red == b.red; }

void GraphicServer::SetDrawColor(Rgb color) { GS().drawColor = color; }
