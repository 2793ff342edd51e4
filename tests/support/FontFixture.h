// Small fonts for tests, built with the metaset writer: every glyph a
// block of one colour (6 rows, hot spot 0, 0), optionally with clear
// columns on its left, each font in a set of its own.
#pragma once
#include <string>
#include <vector>

#include "writers/FontHeader.h"
#include "writers/MetasetWriter.h"

struct FixtureGlyph {
    unsigned char code;
    int width;
    int advance;
    uint8_t r = 255, g = 255, b = 255;
    int clearColumns = 0; // fully transparent columns on the left
};

constexpr int kFixtureGlyphHeight = 6;

// Adds a font whose glyphs are pixmaps firstId, firstId + 1, ... of `set`
// (1-based), which must hold nothing else.
inline void AddFixtureFont(writers::MetasetSpec& spec, int set, int firstId, const std::vector<FixtureGlyph>& glyphs,
                           int lineHeight = 8, const std::string& name = "Fixture", int shadowFont = 0) {
    writers::FontHeaderSpec h;
    h.name = name;
    h.lineHeight = lineHeight;
    h.glyphSet = set - 1;
    h.shadowFont = shadowFont;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const FixtureGlyph& g = glyphs[i];
        writers::Image img(g.width, kFixtureGlyphHeight);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) img.Set(x, y, g.r, g.g, g.b, x < g.clearColumns ? 0 : 255);
        writers::Frame f;
        f.image = img;
        f.layout = {writers::Pixels::Palette8, writers::Alpha::Block, false};
        spec.pixmaps.push_back({firstId + int(i), set, false, {f}});
        h.advance[g.code] = uint8_t(g.advance);
        h.glyphIndex[g.code] = uint8_t(i);
    }
    spec.fontHeaders.push_back(writers::MakeFontHeader(h));
}
