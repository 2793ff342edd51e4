// Builds the 592-byte font header of a metaset (MetasetSpec::fontHeaders)
// from its fields; the glyphs themselves are ordinary pixmaps of the set.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace writers {

struct FontHeaderSpec {
    std::string name;                      // at most 31 characters are kept
    int lineHeight = 0;                    // height of the line box
    int glyphSet = 0;                      // 0-based set number of the glyphs
    int shadowFont = 0;                    // 0 = none
    std::array<uint8_t, 256> advance{};    // per character code; 0 = not drawn
    std::array<uint8_t, 256> glyphIndex{}; // glyph id = first id of the set + this
};

std::vector<uint8_t> MakeFontHeader(const FontHeaderSpec& spec);

} // namespace writers
