// Fonts and text: loading fonts by reference count, the current font, its
// colour (the tint of its glyphs' palette), the text-state stack, and
// measuring and drawing strings one glyph picture per character.
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "core/Report.h"
#include "gfx2d/GraphicServerState.h"

using namespace metaset;

namespace {

// The loaded header of font n, or null when there is no such font.
uint8_t* Header(int32_t n) {
    GraphicServer::State& s = GS();
    if (n < 1 || uint32_t(n) > s.fontHeaders.size()) return nullptr;
    return s.fontHeaders[n - 1].data();
}

uint16_t RefCount(const uint8_t* h) { return Get16(h + kFontRefCountOffset); }
int32_t LineHeight(const uint8_t* h) { return int32_t(Get32(h + kFontLineHeightOffset)); }
uint8_t Advance(const uint8_t* h, char c) { return h[kFontAdvanceOffset + uint8_t(c)]; }
uint32_t GlyphSet(const uint8_t* h) { return Get32(h + kFontGlyphSetOffset); }

// The first glyph's id; for an unloaded font the id its set would give, so
// that resolving it reports the unloaded set.
int32_t FirstGlyphId(const uint8_t* h) {
    if (RefCount(h)) return int32_t(Get32(h + kFontFirstIdOffset));
    const GraphicServer::State& s = GS();
    const uint32_t set = GlyphSet(h);
    return set < s.setRecords.size() ? int32_t(s.setRecords[set].firstPlainId) : 0;
}

// A glyph index past the largest id gives -1, which names no pixmap.
int32_t GlyphId(const uint8_t* h, char c) {
    const int64_t id = int64_t(FirstGlyphId(h)) + h[kFontGlyphIndexOffset + uint8_t(c)];
    return id <= INT32_MAX ? int32_t(id) : -1;
}

// The palette slot of font n's first glyph when that glyph is a plain
// 8-bit picture with a loaded palette.
PaletteSlot* FontPalette(int32_t n) {
    const uint8_t* h = Header(n);
    if (!h) return nullptr;
    int32_t frame = 0;
    const uint8_t* image = nullptr;
    if (!GraphicServer::ResolvePixmap(FirstGlyphId(h), &frame, &image, nullptr, nullptr) || !image) return nullptr;
    const BlockHeader b = ReadBlockHeader(image);
    if (b.format != 8) return nullptr;
    GraphicServer::State& s = GS();
    if (b.palette < 1 || b.palette > s.paletteSlots.size()) return nullptr;
    PaletteSlot& p = s.paletteSlots[b.palette - 1];
    return p.refCount ? &p : nullptr;
}

} // namespace

int GraphicServer::LoadFont(int32_t n) {
    uint8_t* h = Header(n);
    if (!h) return 0;
    const uint16_t count = RefCount(h);
    if (count) {
        if (count == 0xFFFF) return 0;
        Put16(h + kFontRefCountOffset, count + 1u);
        return 1;
    }
    const uint32_t set = GlyphSet(h);
    if (set >= GS().setRecords.size()) {
        // A font whose glyphs are in no set of the file: the file's refusal.
        GS().refusedPart = true;
        return 0;
    }
    if (!LoadSet(int32_t(set + 1))) return 0;
    Put16(h + kFontRefCountOffset, 1);
    Put32(h + kFontFirstIdOffset, GS().setRecords[set].firstPlainId);
    return 1;
}

int GraphicServer::UnloadFont(int32_t n, int32_t) {
    uint8_t* h = Header(n);
    if (!h || !RefCount(h)) return 0;
    const uint16_t count = uint16_t(RefCount(h) - 1);
    Put16(h + kFontRefCountOffset, count);
    if (count) return 1;
    return UnloadSet(int32_t(GlyphSet(h) + 1));
}

int GraphicServer::FindFont(const char* name) {
    if (!name) return 0;
    State& s = GS();
    for (size_t i = 0; i < s.fontHeaders.size(); ++i) {
        char stored[kFontNameLength + 1] = {};
        memcpy(stored, s.fontHeaders[i].data() + kFontNameOffset, kFontNameLength);
        if (strncasecmp(stored, name, kFontNameLength) == 0) return int(i + 1);
    }
    return 0;
}

int GraphicServer::SelectFont(int32_t n) {
    if (n <= 0) return 0;
    GS().currentFont = n;
    return 1;
}

int GraphicServer::GetCurrentFont() { return GS().currentFont; }

int GraphicServer::SelectFontGetShadow(int32_t n) {
    if (!SelectFont(n)) return 0;
    const uint8_t* h = Header(n);
    return h ? int32_t(Get32(h + kFontShadowOffset)) : 0;
}

int GraphicServer::SetFontColor(Rgb color, int32_t n) {
    if (n == 0) return 0;
    PaletteSlot* p = FontPalette(n);
    if (!p) return 0;
    if (ColorEquals(p->tint, color)) return 1;
    p->tint = color;
    // Rebuilt with the new tint when next drawn.
    p->lut15.clear();
    p->lut16.clear();
    p->lut24.clear();
    p->lut32.clear();
    return 1;
}

Rgb GraphicServer::GetFontColor(int32_t n) {
    if (n == 0) return grey;
    const PaletteSlot* p = FontPalette(n);
    return p ? p->tint : white;
}

int GraphicServer::SetLetterSpacing(int32_t pixels) {
    GS().letterSpacing = pixels;
    return 1;
}

int GraphicServer::GetLetterSpacing() { return GS().letterSpacing; }

namespace {

// The common part of the pushes: saves the state and selects the font
// (the current one for 0); the caller changes colour and spacing.
int32_t PushNode(int32_t font) {
    GraphicServer::State& s = GS();
    TextStateNode node{};
    node.oldFont = s.currentFont;
    const int32_t f = font ? font : s.currentFont;
    GraphicServer::SelectFont(f);
    node.font = f;
    node.oldColor = GraphicServer::GetFontColor(f);
    node.oldSpacing = s.letterSpacing;
    s.textStateStack.push_back(node);
    return f;
}

} // namespace

void GraphicServer::PushTextState(int32_t font, Rgb color, int32_t spacing) {
    SetFontColor(color, PushNode(font));
    GS().letterSpacing = spacing;
}

void GraphicServer::PushFontAndColor(int32_t font, Rgb color) { SetFontColor(color, PushNode(font)); }

void GraphicServer::PushFont(int32_t font) { PushNode(font); }

void GraphicServer::PushColor(Rgb color) { SetFontColor(color, PushNode(0)); }

void GraphicServer::PopTextState() {
    State& s = GS();
    if (s.textStateStack.empty()) {
        Report("[GraphicServer] Text state popped without a push");
        return;
    }
    const TextStateNode node = s.textStateStack.back();
    s.textStateStack.pop_back();
    s.letterSpacing = node.oldSpacing;
    SetFontColor(node.oldColor, node.font);
    SelectFont(node.oldFont);
}

int GraphicServer::MeasureText(const char* text, int32_t* width, int32_t* height, int32_t limit) {
    int32_t w = 0;
    const uint8_t* h = Header(GS().currentFont);
    if (width) *width = 0;
    if (height) *height = h ? LineHeight(h) : 0;
    if (!h || !text) return 0;
    if (limit < 0) limit = 65535;
    for (int32_t i = 0; text[i] && i < limit; ++i) {
        if (i > 0) w += GS().letterSpacing;
        w += Advance(h, text[i]);
    }
    if (width) *width = w;
    return 1;
}

int GraphicServer::MeasureTextExact(const char* text, int32_t* width, int32_t* height, int32_t count) {
    const uint8_t* h = Header(GS().currentFont);
    if (width) *width = 0;
    if (height) *height = h ? LineHeight(h) : 0;
    if (!h || !text) return 0;
    const int32_t length = int32_t(strnlen(text, 65535));
    if (count < 0 || count > length) count = length;
    if (count == 0) return 1;
    int32_t w = 0;
    MeasureText(text, &w, height, count - 1);
    uint8_t raw[20];
    if (!GetBlockHeader(raw, 0, GlyphId(h, text[count - 1]), 0)) return 0;
    if (width) *width = w + ReadBlockHeader(raw).width;
    return 1;
}

int GraphicServer::MeasureChar(char c, int32_t* advance, int32_t* height) {
    const uint8_t* h = Header(GS().currentFont);
    if (advance) *advance = h ? Advance(h, c) : 0;
    if (height) *height = h ? LineHeight(h) : 0;
    return h ? 1 : 0;
}

int GraphicServer::DrawText(const char* text, int32_t x, int32_t y, int32_t limit) {
    const uint8_t* h = Header(GS().currentFont);
    if (!h || !RefCount(h) || !text) return 0;
    int32_t pen = x;
    for (int32_t i = 0; text[i] && (limit < 0 || i < limit); ++i) {
        const uint8_t advance = Advance(h, text[i]);
        if (!advance) continue;
        if (i > 0) pen += GS().letterSpacing;
        if (!DrawPixmap(GlyphId(h, text[i]), pen, y, 0, 0)) return 0;
        pen += advance;
    }
    return 1;
}
