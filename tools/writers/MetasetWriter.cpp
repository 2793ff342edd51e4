/*
 * Turns a metaset description into the bytes of one metaset file and writes it to disk.
 * BuildMetaset checks the spec, then builds every set of every record through BuildSet, which
 * groups pixmaps by id range and encodes each frame with EncodeFrame into self-sized blocks in one
 * of several pixel layouts. Palettes met along the way go into one list shared by all records. The
 * file is then laid out as header, name directory, records, palettes, font headers, set tables and
 * set data, with every offset computed before anything is written, so the write order must match
 * the offset order.
 */
#include "MetasetWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "gfx2d/GraphicServer.h"
#include "gfx2d/MetasetFormat.h"

using namespace metaset;

namespace writers {

namespace {

// The server's blend tables, built the way the server builds them, so the
// premultiplied colours leave exactly the room the blend adds.
struct Tables {
    // Indexed [opacity][channel value]: t8 for full 8-bit channels, t5 and t6 for channels already
    // cut to 5 and 6 bits.
    uint8_t t8[256][256];
    uint8_t t5[256][32];
    uint8_t t6[256][64];
    Tables() {
        GraphicServer::BuildAlphaTable(1.0, &t8[0][0], 256, 256);
        GraphicServer::BuildAlphaTable(1.0, &t5[0][0], 256, 32);
        GraphicServer::BuildAlphaTable(1.0, &t6[0][0], 256, 64);
        // The reduction drops 3 and 2 bits, matching the 5-bit and 6-bit channel widths the tables
        // are indexed by.
        GraphicServer::ReduceAlphaTable(&t5[0][0], sizeof t5, 3);
        GraphicServer::ReduceAlphaTable(&t6[0][0], sizeof t6, 2);
    }
};

// Built once on first use and then shared; the tables are never changed after construction.
const Tables& T() {
    static const Tables tables;
    return tables;
}

// Little-endian; only the low 16 bits of x are kept.
void Put16v(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}

// Appends one colour pixel of format bits, premultiplied by opacity
// (255: the colour itself).
void PutColour(std::vector<uint8_t>& v, int bits, const uint8_t* rgba, int opacity) {
    // Any bits value other than 24 or 15 is written as 5-6-5, so callers must have already
    // narrowed bits to 15, 16 or 24.
    const Tables& t = T();
    const uint8_t r = rgba[0], g = rgba[1], b = rgba[2];
    // 24-bit pixels are stored blue, green, red.
    if (bits == 24) {
        v.push_back(t.t8[opacity][b]);
        v.push_back(t.t8[opacity][g]);
        v.push_back(t.t8[opacity][r]);
    } else if (bits == 15) {
        // 5-5-5: red in bits 10-14, green in 5-9, blue in 0-4, from the top five bits of each
        // channel.
        Put16v(v, t.t5[opacity][r >> 3] << 10 | t.t5[opacity][g >> 3] << 5 | t.t5[opacity][b >> 3]);
    } else {
        // 5-6-5: green keeps six bits (g >> 2), red and blue five.
        Put16v(v, t.t5[opacity][r >> 3] << 11 | t.t6[opacity][g >> 2] << 5 | t.t5[opacity][b >> 3]);
    }
}

// A plain Colour layout takes the record's own format; 0 for any other layout makes EncodeFrame
// reject the frame.
int ColourBits(Pixels p, int recordFormat) {
    switch (p) {
        case Pixels::Colour15:
            return 15;
        case Pixels::Colour16:
            return 16;
        case Pixels::Colour24:
            return 24;
        case Pixels::Colour:
            return recordFormat;
        default:
            return 0;
    }
}

// A palette holding the picture's colours: exact when there are at most
// 256, else a 3-3-2 cube. Indices per pixel into `indices`.
std::vector<uint8_t> MakePalette(const Image& img, std::vector<uint8_t>* indices) {
    // Keyed by r<<16 | g<<8 | b; alpha is ignored. Insertion stops once the map holds 257 colours,
    // which is enough to know the exact palette will not fit.
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        const uint32_t key = img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2];
        if (colours.size() <= 256) colours.emplace(key, 0);
    }
    std::vector<uint8_t> palette(kPaletteSize, 0);
    indices->resize(size_t(img.width) * img.height);
    // Exact case: std::map iterates in key order, so palette index n goes to the n-th smallest
    // colour.
    if (colours.size() <= 256) {
        int n = 0;
        for (auto& [key, index] : colours) {
            index = n;
            // Entries are stored blue, green, red, taking the key's low byte first.
            palette[3 * n] = uint8_t(key);
            palette[3 * n + 1] = uint8_t(key >> 8);
            palette[3 * n + 2] = uint8_t(key >> 16);
            ++n;
        }
        for (size_t i = 0; i < indices->size(); ++i) {
            const uint8_t* p = &img.rgba[4 * i];
            (*indices)[i] = uint8_t(colours[uint32_t(p[0] << 16 | p[1] << 8 | p[2])]);
        }
        return palette;
    }
    // Cube index layout is rrrgggbb: blue from bits 0-1 (times 85), green from bits 2-4 and red
    // from bits 5-7 (times 255/7). Index 255 is white: 3*85, 7*255/7, 7*255/7.
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = uint8_t((i & 3) * 85);
        palette[3 * i + 1] = uint8_t(((i >> 2) & 7) * 255 / 7);
        palette[3 * i + 2] = uint8_t((i >> 5) * 255 / 7);
    }
    // Keeps the top 3 bits of red and green and the top 2 of blue; for example (200, 100, 60)
    // gives 6<<5 | 3<<2 | 0 = 204.
    for (size_t i = 0; i < indices->size(); ++i) {
        const uint8_t* p = &img.rgba[4 * i];
        (*indices)[i] = uint8_t((p[0] >> 5) << 5 | (p[1] >> 5) << 2 | (p[2] >> 6));
    }
    return palette;
}

// The first header field is left 0 here and later overwritten with the block size by Finish.
std::vector<uint8_t> Header(const Frame& f, uint8_t format, uint8_t palette) {
    std::vector<uint8_t> b(kBlockHeaderSize, 0);
    // Hot spots are stored offset from 128, so a hot spot of 5 is written as 123 and one of -3 as
    // 131.
    BlockHeader h{0,
                  format,
                  palette,
                  uint8_t(128 - f.hotX),
                  uint8_t(128 - f.hotY),
                  uint16_t(f.image.width),
                  uint16_t(f.image.height),
                  uint16_t(f.posX),
                  uint16_t(f.posY),
                  uint16_t(f.tag)};
    WriteBlockHeader(b.data(), h);
    return b;
}

// Must come last: the size written into the first four bytes counts the whole block, spare byte
// included.
void Finish(std::vector<uint8_t>& b) {
    b.push_back(0); // the spare byte
    Put32(b.data(), uint32_t(b.size()));
}

// One byte for 1-63; for 64-767 a byte holding (n/256 + 1) in its top two bits, then n % 256 (300
// gives 0x80, 44); otherwise a 0 byte followed by a 16-bit count.
void PutFillCount(std::vector<uint8_t>& v, uint32_t n) {
    if (n <= 63) {
        v.push_back(uint8_t(n));
    } else if (n < 768) {
        v.push_back(uint8_t((n / 256 + 1) << 6));
        v.push_back(uint8_t(n % 256));
    } else {
        v.push_back(0);
        Put16v(v, n);
    }
}

// Row-by-row run-length data: the offset table, then the runs that
// encodeRow appends for each row.
template <typename EncodeRow>
void RunLengthRows(std::vector<uint8_t>& block, int height, EncodeRow encodeRow) {
    // The table has height + 1 32-bit entries; entry 0 stays 0 and entry y + 1 is the end of row
    // y, measured from the first run byte, so row y spans entries y to y + 1.
    const size_t table = block.size();
    block.resize(table + 4 * (size_t(height) + 1), 0);
    const size_t runs = block.size();
    for (int y = 0; y < height; ++y) {
        encodeRow(y);
        // Indexed through block, not a pointer, because encodeRow may have reallocated it.
        Put32(&block[table + 4 * (size_t(y) + 1)], uint32_t(block.size() - runs));
    }
}

// Without an alpha layout every pixel counts as fully opaque, whatever its fourth byte holds.
int Opacity(const Frame& f, const uint8_t* p) { return f.layout.alpha == Alpha::None ? 255 : p[3]; }

} // namespace

// Fills image (and alpha, for a separate alpha block) with complete blocks for one frame, adding
// its palette to palettes when needed; false with a message for sizes, hot spots or layout
// combinations it cannot write.
bool EncodeFrame(const Frame& f, int recordFormat, std::vector<std::vector<uint8_t>>* palettes,
                 std::vector<uint8_t>* image, std::vector<uint8_t>* alpha, std::string* error) {
    const Image& img = f.image;
    const Layout& l = f.layout;
    alpha->clear();
    // The pixel buffer must hold exactly width * height RGBA quads; the 65535 limit matches the
    // 16-bit size fields of the header.
    if (img.width < 0 || img.height < 0 || img.width > 65535 || img.height > 65535 ||
        img.rgba.size() != size_t(img.width) * img.height * 4) {
        *error = "picture size does not match its pixels";
        return false;
    }
    if (f.hotX < -128 || f.hotX > 127 || f.hotY < -128 || f.hotY > 127) {
        *error = "hot spot beyond 127 pixels";
        return false;
    }
    // Both run formats carry no colour: fill runs repeat the first (red) byte of each pixel, shade
    // runs carry only inverted alpha.
    if (l.pixels == Pixels::Fill || l.pixels == Pixels::Shade) {
        const bool fill = l.pixels == Pixels::Fill;
        *image = Header(f, fill ? kFormatFillRuns : kFormatShadeRuns, 0);
        RunLengthRows(*image, img.height, [&](int y) {
            int x = 0;
            while (x < img.width) {
                const uint8_t* p = img.At(x, y);
                int n = 1;
                // Fill runs join equal red bytes, at most 65535 per run, the largest count
                // PutFillCount can write.
                if (fill) {
                    while (x + n < img.width && n < 65535 && img.At(x + n, y)[0] == p[0]) ++n;
                    PutFillCount(*image, uint32_t(n));
                    image->push_back(p[0]);
                } else {
                    // Shade runs join pixels that are all clear (alpha 0) or all not clear, at
                    // most 128; a clear run is a single byte 0x80 | (n - 1), any other run is the
                    // byte n - 1 followed by n values of 255 - alpha.
                    const bool clear = p[3] == 0;
                    while (x + n < img.width && n < 128 && (img.At(x + n, y)[3] == 0) == clear) ++n;
                    image->push_back(uint8_t(clear ? 0x80 | (n - 1) : n - 1));
                    if (!clear)
                        for (int i = 0; i < n; ++i) image->push_back(uint8_t(255 - img.At(x + i, y)[3]));
                }
                x += n;
            }
        });
        Finish(*image);
        return true;
    }
    // 8-bit pictures may only have no alpha or a separate alpha block, and never run-length rows.
    if (l.pixels == Pixels::Palette8) {
        if (l.runLength || l.alpha == Alpha::Byte) {
            *error = "no routine draws 8-bit pictures with an alpha byte or run-length rows";
            return false;
        }
        std::vector<uint8_t> indices;
        std::vector<uint8_t> palette = MakePalette(img, &indices);
        // Palettes are compared by their full contents, so frames with identical palettes share
        // one entry across all sets and records.
        auto found = std::find(palettes->begin(), palettes->end(), palette);
        if (found == palettes->end()) {
            // The cap keeps the 1-based index within the header's single palette byte, where 0
            // means no palette.
            if (palettes->size() >= 255) {
                *error = "more than 255 palettes";
                return false;
            }
            // The header's palette byte below is this palette's position plus one.
            palettes->push_back(palette);
            found = palettes->end() - 1;
        }
        *image = Header(f, 8, uint8_t(found - palettes->begin() + 1));
        image->insert(image->end(), indices.begin(), indices.end());
        Finish(*image);
        // A separate block of the same size holding 255 - alpha for each pixel, with no palette.
        if (l.alpha == Alpha::Block) {
            *alpha = Header(f, 8, 0);
            for (size_t i = 0; i < indices.size(); ++i) alpha->push_back(uint8_t(255 - img.rgba[4 * i + 3]));
            Finish(*alpha);
        }
        return true;
    }
    // Only 15, 16 and 24 pass; other layouts yield 0 and are refused.
    const int bits = ColourBits(l.pixels, recordFormat);
    if (bits != 15 && bits != 16 && bits != 24) {
        *error = "record pixel format must be 15, 16 or 24";
        return false;
    }
    // Colour pictures carry alpha only inline, as an alpha byte or in run-length rows.
    if (l.alpha == Alpha::Block) {
        *error = "no routine draws colour pictures with an alpha block";
        return false;
    }
    // The format byte combines the run-length flag with the pixel bits.
    if (l.runLength) {
        *image = Header(f, uint8_t(kFormatRunLength | bits), 0);
        RunLengthRows(*image, img.height, [&](int y) {
            int x = 0;
            // Run kind: 0 transparent, 1 opaque, 2 partly transparent; with no alpha layout every
            // pixel is kind 1.
            auto op = [&](int xx) {
                const int o = Opacity(f, img.At(xx, y));
                return o == 0 ? 0 : o == 255 ? 1 : 2;
            };
            while (x < img.width) {
                const int kind = op(x);
                int n = 1;
                while (x + n < img.width && n < 64 && op(x + n) == kind) ++n;
                // Control byte: kind in the top two bits, n - 1 (up to 63) below; transparent runs
                // carry no pixel bytes.
                image->push_back(uint8_t(kind << 6 | (n - 1)));
                // Opaque pixels are written at full colour; partial ones premultiplied by their
                // alpha and followed by 255 - alpha.
                for (int i = 0; i < n && kind; ++i) {
                    const uint8_t* p = img.At(x + i, y);
                    PutColour(*image, bits, p, kind == 1 ? 255 : p[3]);
                    if (kind == 2) image->push_back(uint8_t(255 - p[3]));
                }
                x += n;
            }
        });
        Finish(*image);
        return true;
    }
    // Plain layout: every pixel row by row, with an inverted alpha byte after each colour when the
    // layout has an alpha byte.
    const bool alphaByte = l.alpha == Alpha::Byte;
    *image = Header(f, uint8_t(bits | (alphaByte ? kFormatAlphaByte : 0)), 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            PutColour(*image, bits, p, alphaByte ? p[3] : 255);
            if (alphaByte) image->push_back(uint8_t(255 - p[3]));
        }
    Finish(*image);
    return true;
}

namespace {

// One set's table record and the bytes it points to: entries, frame lists and blocks.
struct SetData {
    SetRecord record{};
    std::vector<uint8_t> bytes;
};

// Builds the set numbered setNumber of one record. convertible marks sets of the source record of
// an indirect one, which must suit conversion and get a convertedSize.
bool BuildSet(const MetasetSpec& spec, int setNumber, int recordFormat, bool convertible,
              std::vector<std::vector<uint8_t>>* palettes, SetData* out, std::string* error) {
    std::vector<const Pixmap*> plain, animated;
    for (const Pixmap& p : spec.pixmaps)
        if (p.set == setNumber) (p.animated ? animated : plain).push_back(&p);
    auto byId = [](const Pixmap* a, const Pixmap* b) { return a->id < b->id; };
    std::sort(plain.begin(), plain.end(), byId);
    std::sort(animated.begin(), animated.end(), byId);
    SetRecord& r = out->record;
    // A set with no pixmaps keeps its all-zero record and no bytes.
    if (plain.empty() && animated.empty()) return true;
    // Plain ids fill [firstPlainId, firstAnimatedId) and animated ids [firstAnimatedId, endId);
    // with plain 3 and 5 and animated 7 and 9 the ranges are 3-5 and 6-9.
    r.firstPlainId = uint32_t(plain.empty() ? animated.front()->id : plain.front()->id);
    r.firstAnimatedId = uint32_t(plain.empty() ? r.firstPlainId : plain.back()->id + 1);
    r.endId = uint32_t(animated.empty() ? r.firstAnimatedId : animated.back()->id + 1);
    // Animated ids must lie above every plain id of the set.
    if (!animated.empty() && uint32_t(animated.front()->id) < r.firstAnimatedId) {
        *error = "set " + std::to_string(setNumber) + ": animated id " + std::to_string(animated.front()->id) +
                 " lies among its plain ids";
        return false;
    }
    // One entry per plain id in range; ids with no pixmap keep an all-zero entry. Animated frames
    // are appended after these.
    std::vector<PixmapEntry> entries(r.firstAnimatedId - r.firstPlainId, PixmapEntry{0, 0, 0});
    std::vector<std::vector<uint16_t>> lists(r.endId - r.firstAnimatedId);
    std::vector<std::vector<uint8_t>> blocks;
    // Block numbers are 1-based positions in blocks, so 0 in an entry means no block.
    auto addFrame = [&](const Frame& f, PixmapEntry* e) {
        // These layouts are refused for the source of an indirect record.
        if (convertible && (f.layout.alpha == Alpha::Byte || f.layout.pixels == Pixels::Colour24 ||
                            f.layout.pixels == Pixels::Colour15)) {
            *error = "an indirect record's sets hold no alpha bytes, blend runs or 15/24-bit pictures";
            return false;
        }
        std::vector<uint8_t> image, alpha;
        if (!EncodeFrame(f, recordFormat, palettes, &image, &alpha, error)) return false;
        blocks.push_back(image);
        e->imageBlock = uint16_t(blocks.size());
        if (!alpha.empty()) {
            blocks.push_back(alpha);
            e->alphaBlock = uint16_t(blocks.size());
        }
        return true;
    };
    for (const Pixmap* p : plain) {
        if (p->frames.size() != 1) {
            *error = "plain pixmap " + std::to_string(p->id) + " needs exactly one frame";
            return false;
        }
        PixmapEntry& e = entries[p->id - r.firstPlainId];
        // A nonzero imageBlock means this id was already filled, since addFrame always sets it to
        // at least 1.
        if (e.imageBlock) {
            *error = "pixmap " + std::to_string(p->id) + " given twice";
            return false;
        }
        if (!addFrame(p->frames[0], &e)) return false;
    }
    // Shared by every gap among the animated ids, added only when the first gap is met.
    int emptyEntry = -1;
    for (const Pixmap* p : animated) {
        // A non-empty list means the same animated id was seen before.
        std::vector<uint16_t>& list = lists[p->id - r.firstAnimatedId];
        if (p->frames.empty() || !list.empty()) {
            *error = "animated pixmap " + std::to_string(p->id) + " has no frames or is given twice";
            return false;
        }
        for (const Frame& f : p->frames) {
            entries.push_back(PixmapEntry{0, 0, 0});
            if (!addFrame(f, &entries.back())) return false;
            // Frame lists hold 0-based indices into entries.
            list.push_back(uint16_t(entries.size() - 1));
        }
    }
    // In the example of plain 3 and 5 with animated 7 and 9, ids 6 and 8 both point at one empty
    // entry.
    for (auto& list : lists)
        if (list.empty()) { // a gap among the animated ids: one empty frame
            if (emptyEntry < 0) {
                entries.push_back(PixmapEntry{0, 0, 0});
                emptyEntry = int(entries.size() - 1);
            }
            list.push_back(uint16_t(emptyEntry));
        }
    // Entry and block numbers are stored in 16 bits.
    if (entries.size() > 65535 || blocks.size() > 65535) {
        *error = "set " + std::to_string(setNumber) + " holds too many pictures";
        return false;
    }
    std::vector<uint8_t>& b = out->bytes;
    for (const PixmapEntry& e : entries) {
        b.resize(b.size() + kEntrySize);
        WriteEntry(&b[b.size() - kEntrySize], e);
    }
    // Each list is 8 zero bytes, a 16-bit frame count, then the 16-bit entry index of each frame.
    for (const auto& list : lists) {
        b.resize(b.size() + 8, 0);
        Put16v(b, uint32_t(list.size()));
        for (uint16_t e : list) Put16v(b, e);
    }
    // Starts from the entry and list bytes, which keep their size; each block then adds the size
    // it takes once converted from 16 to 24 bits.
    uint64_t converted = b.size();
    for (const auto& block : blocks) {
        b.insert(b.end(), block.begin(), block.end());
        converted += GraphicServer::ConvertedBlockSize(block.data(), 16, 24);
    }
    r.entryCount = uint32_t(entries.size());
    r.frameListCount = uint32_t(lists.size());
    r.blockCount = uint32_t(blocks.size());
    r.storedSize = uint32_t(b.size());
    // Only a convertible set's converted size differs from its stored size.
    r.convertedSize = convertible ? uint32_t(converted) : r.storedSize;
    return true;
}

void Append(std::vector<uint8_t>& out, const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }

} // namespace

// Lays out the whole file in out; on failure returns false with a message, and out may then hold
// nothing useful.
bool BuildMetaset(const MetasetSpec& spec, std::vector<uint8_t>* out, std::string* error) {
    const int records = int(spec.recordFormats.size());
    if (records < 1 || spec.setCount < 0) {
        *error = "a metaset needs at least one record";
        return false;
    }
    // Record numbers in the spec are 1-based; 0 means no indirect record.
    const bool indirect = spec.indirectRecord != 0;
    // The indirect record must differ from its source, the source must be 16-bit and the indirect
    // record 15- or 24-bit.
    if (indirect) {
        const int r = spec.indirectRecord, src = spec.indirectSource;
        if (r < 1 || r > records || src < 1 || src > records || src == r || spec.recordFormats[src - 1] != 16 ||
            (spec.recordFormats[r - 1] != 15 && spec.recordFormats[r - 1] != 24)) {
            *error = "an indirect record converts a 16-bit record's sets to 15 or 24 bits";
            return false;
        }
    }
    // Pixmap ids start at 1 and set numbers run from 1 to setCount.
    for (const Pixmap& p : spec.pixmaps)
        if (p.id < 1 || p.set < 1 || p.set > spec.setCount) {
            *error = "pixmap " + std::to_string(p.id) + " has a bad id or set";
            return false;
        }
    for (const auto& font : spec.fontHeaders)
        if (font.size() != kFontHeaderSize) {
            *error = "font headers are 592 bytes";
            return false;
        }

    // Shared by all records, so the same palette bytes are stored once.
    std::vector<std::vector<uint8_t>> palettes;
    std::vector<std::vector<SetData>> recordSets(records);
    for (int r = 0; r < records; ++r) {
        // The indirect record builds no sets; its recordSets entry stays empty, which later gives
        // it no set table of its own.
        if (indirect && r + 1 == spec.indirectRecord) continue;
        const bool convertible = indirect && r + 1 == spec.indirectSource;
        recordSets[r].resize(spec.setCount);
        for (int s = 0; s < spec.setCount; ++s)
            if (!BuildSet(spec, s + 1, spec.recordFormats[r], convertible, &palettes, &recordSets[r][s], error))
                return false;
    }
    // Sets of one record must not claim the same ids.
    for (int r = 0; r < records; ++r)
        for (size_t a = 0; a < recordSets[r].size(); ++a)
            for (size_t b = a + 1; b < recordSets[r].size(); ++b) {
                // Id ranges are half-open [firstPlainId, endId); empty sets are skipped, and two
                // ranges overlap when each starts before the other ends.
                const SetRecord &x = recordSets[r][a].record, &y = recordSets[r][b].record;
                if (x.firstPlainId < x.endId && y.firstPlainId < y.endId && x.firstPlainId < y.endId &&
                    y.firstPlainId < x.endId) {
                    *error = "sets " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " share ids";
                    return false;
                }
            }

    // Name directory.
    std::vector<uint8_t> offsets, blob;
    // Page hot spot targets are 1-based page numbers.
    for (const NamedPage& page : spec.pages) {
        if (page.name.size() >= kNameLength) {
            *error = "page name " + page.name + " is longer than 31 characters";
            return false;
        }
        for (const PageHotSpotSpec& h : page.hotSpots)
            if (h.target < 1 || h.target > spec.pages.size()) {
                *error = "a hot spot of page " + page.name + " leads to no page";
                return false;
            }
        // Each page gets a 32-bit offset into the blob, written before its entry is appended.
        offsets.resize(offsets.size() + 4);
        Put32(&offsets[offsets.size() - 4], uint32_t(blob.size()));
        const size_t at = blob.size();
        // The space is zeroed, so a name shorter than kNameLength is nul-padded up to the fields
        // at 32.
        blob.resize(at + kNameEntryHeader + kHotSpotSize * page.hotSpots.size(), 0);
        memcpy(&blob[at], page.name.c_str(), page.name.size());
        // Entry fields: background at 32, valueB at 36 and hot spot count at 40, with the hot
        // spots after the entry header.
        Put32(&blob[at + 32], page.background);
        Put32(&blob[at + 36], page.valueB);
        Put32(&blob[at + 40], uint32_t(page.hotSpots.size()));
        for (size_t i = 0; i < page.hotSpots.size(); ++i) {
            uint8_t* q = &blob[at + kNameEntryHeader + kHotSpotSize * i];
            const PageHotSpotSpec& h = page.hotSpots[i];
            Put32(q, h.target);
            Put32(q + 4, uint32_t(h.left));
            Put32(q + 8, uint32_t(h.top));
            Put32(q + 12, uint32_t(h.right));
            Put32(q + 16, uint32_t(h.bottom));
        }
    }

    // Highest id across every set; 0 when there are no pixmaps.
    int highest = 0;
    for (const Pixmap& p : spec.pixmaps) highest = std::max(highest, p.id);
    MetasetHeader h{};
    memcpy(h.magic, kMagic, 8);
    h.recordCount = uint32_t(records);
    h.setCount = uint32_t(spec.setCount);
    h.paletteCount = uint32_t(palettes.size());
    h.highestPixmapId = uint32_t(highest);
    h.fontCount = uint32_t(spec.fontHeaders.size());
    h.nameCount = uint32_t(spec.pages.size());
    h.nameBlobSize = uint32_t(blob.size());
    h.indirectAllowed = indirect ? 1 : 0;

    // Offsets follow the write order below: header, name offsets, name blob, records, palettes,
    // font headers, set tables, set data.
    const uint64_t recordsAt = kHeaderSize + offsets.size() + blob.size();
    uint64_t pos = recordsAt + uint64_t(kRecordSize) * records + uint64_t(kPaletteSize) * palettes.size() +
                   uint64_t(kFontHeaderSize) * spec.fontHeaders.size();
    // Only records with their own sets get a set table, setCount records long; the indirect
    // record's stays 0 here.
    std::vector<uint64_t> tableAt(records, 0);
    for (int r = 0; r < records; ++r)
        if (!recordSets[r].empty()) {
            tableAt[r] = pos;
            pos += uint64_t(kSetRecordSize) * spec.setCount;
        }
    // Set data follows all set tables, record by record and set by set, in the same order as they
    // are written.
    for (int r = 0; r < records; ++r)
        for (SetData& s : recordSets[r]) {
            s.record.dataOffset = uint32_t(pos);
            pos += s.bytes.size();
        }
    // Every stored offset and size is 32 bits wide.
    if (pos > 0xFFFFFFFFull) {
        *error = "metaset larger than 4 GB";
        return false;
    }

    out->clear();
    out->resize(kHeaderSize);
    WriteHeader(out->data(), h);
    Append(*out, offsets.data(), offsets.size());
    Append(*out, blob.data(), blob.size());
    for (int r = 0; r < records; ++r) {
        // The last field, the source record, stays 0 for ordinary records.
        MetasetRecord rec{uint32_t(spec.recordFormats[r]), uint32_t(tableAt[r]), 0};
        // The indirect record points at its source's set table and names the source by its 1-based
        // number.
        if (indirect && r + 1 == spec.indirectRecord) {
            rec.setRecordsOffset = uint32_t(tableAt[spec.indirectSource - 1]);
            rec.sourceRecord = uint32_t(spec.indirectSource);
        }
        uint8_t raw[kRecordSize];
        WriteRecord(raw, rec);
        Append(*out, raw, sizeof raw);
    }
    for (const auto& p : palettes) Append(*out, p.data(), p.size());
    for (const auto& f : spec.fontHeaders) Append(*out, f.data(), f.size());
    // Same record and set order as the offsets computed above.
    for (int r = 0; r < records; ++r)
        for (const SetData& s : recordSets[r]) {
            uint8_t raw[kSetRecordSize];
            WriteSetRecord(raw, s.record);
            Append(*out, raw, sizeof raw);
        }
    // Set data in the order their dataOffset values were assigned.
    for (int r = 0; r < records; ++r)
        for (const SetData& s : recordSets[r]) Append(*out, s.bytes.data(), s.bytes.size());
    return true;
}

// The whole file is built in memory first, so no file is created when the spec is refused.
bool WriteMetasetFile(const MetasetSpec& spec, const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!BuildMetaset(spec, &bytes, error)) return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot create";
        return false;
    }
    // A short write or a failing close both count as failure, since buffered data may only reach
    // the file on close.
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (fclose(f) != 0 || !ok) {
        *error = path + ": write failed";
        return false;
    }
    return true;
}

} // namespace writers
