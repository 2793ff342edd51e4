/*
 * Fills a zeroed buffer of kFontHeaderSize bytes at the metaset format's offsets: the integers
 * through Put32, and the two 256-entry tables copied whole. The name is cut to leave at least one
 * zero byte after it.
 */
#include "FontHeader.h"

#include <algorithm>
#include <cstring>

#include "gfx2d/MetasetFormat.h"

using namespace metaset;

namespace writers {

std::vector<uint8_t> MakeFontHeader(const FontHeaderSpec& spec) {
    std::vector<uint8_t> h(kFontHeaderSize, 0);
    Put32(&h[kFontLineHeightOffset], uint32_t(spec.lineHeight));
    memcpy(&h[kFontAdvanceOffset], spec.advance.data(), 256);
    Put32(&h[kFontGlyphSetOffset], uint32_t(spec.glyphSet));
    memcpy(&h[kFontGlyphIndexOffset], spec.glyphIndex.data(), 256);
    Put32(&h[kFontShadowOffset], uint32_t(spec.shadowFont));
    memcpy(&h[kFontNameOffset], spec.name.data(), std::min<size_t>(spec.name.size(), kFontNameLength - 1));
    return h;
}

} // namespace writers
