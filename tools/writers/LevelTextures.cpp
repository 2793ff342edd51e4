/*
 * Generates the texture file contents: one shared palette of eight colour ramps, then one full mip
 * chain per described texture from a procedural generator picked by its kind. ClassifyTextureKind
 * sorts kinds for BuildLevelTextures. Index-table kinds become lit 8-bit palette textures, sky
 * becomes six 16-bit faces with guard rows, and the other colour-table kinds become warped 16-bit
 * textures. Each record gets its first four mip offsets, bytes per frame, flags and a level-0
 * average colour.
 */
#include "writers/LevelTextures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace {

// The shared palette: eight ramps of 31 shades (indices 31 r .. 31 r + 30),
// entry 255 the colour key. Ramps: 0 brick red, 1 grey, 2 wood brown,
// 3 blue-grey metal, 4 beige tile, 5 dark iron, 6 pale glass blue, 7 mortar.
constexpr int kRampShades = 31;
// Listed red, green, blue from 0 to 1; MakePalette stores them blue, green, red.
const double kRampColours[8][3] = {
        {0.72, 0.30, 0.20}, {0.62, 0.62, 0.62}, {0.60, 0.40, 0.22}, {0.50, 0.56, 0.66},
        {0.86, 0.80, 0.66}, {0.36, 0.36, 0.40}, {0.60, 0.80, 0.95}, {0.70, 0.68, 0.62},
};

struct Rgb {
    double r, g, b;
};

// Shade s is the ramp colour times (0.25 + s / 30) times 220, capped at 255. Shade 30 of the grey
// ramp is 0.62 * 1.25 * 220 = 170.5, stored as 170; the glass blue's 261 is capped to 255. Entries
// 248 to 254 stay zero.
KelPalette MakePalette() {
    KelPalette p{};
    for (int ramp = 0; ramp < 8; ++ramp)
        for (int s = 0; s < kRampShades; ++s) {
            double level = 0.25 + 1.0 * s / (kRampShades - 1);
            int index = ramp * kRampShades + s;
            const double* c = kRampColours[ramp];
            p[index * 3 + 0] = uint8_t(std::fmin(255.0, c[2] * level * 220.0)); // blue
            p[index * 3 + 1] = uint8_t(std::fmin(255.0, c[1] * level * 220.0)); // green
            p[index * 3 + 2] = uint8_t(std::fmin(255.0, c[0] * level * 220.0)); // red
        }
    p[255 * 3 + 0] = 255; // the colour key: magenta
    p[255 * 3 + 2] = 255;
    return p;
}

// Small deterministic noise in 0..1.
double Noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps modulo 2^32, so any ints hash without overflow. The 16 kept bits
    // are scaled by 65535, so both 0 and 1 can occur, and the same arguments always give the same
    // value.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

uint8_t Shade(int ramp, double level) {
    // Levels 0 to 1 map onto the 31 shades by rounding, and levels outside that clamp to the ends.
    // Level 0.5 gives shade 15, which is index 77 in ramp 2.
    int s = int(std::lround(level * (kRampShades - 1)));
    if (s < 0) s = 0;
    if (s >= kRampShades) s = kRampShades - 1;
    return uint8_t(ramp * kRampShades + s);
}

// Generators of 8-bit level-0 texels (palette indices).
using IndexGenerator = std::function<uint8_t(int x, int y, int w, int h)>;

const std::map<std::string, IndexGenerator>& IndexGenerators() {
    static const std::map<std::string, IndexGenerator> table = {
            {"bricks",
             [](int x, int y, int w, int) {
                 // Rows are 16 texels high and odd rows shift by 16, half a brick. Mortar is the
                 // first 2 rows of each row and the first 2 columns of each 32-texel brick. brick
                 // numbers the brick so noise gives it one base tone, with per-texel noise on top.
                 int row = y / 16;
                 int shift = (row % 2) * 16;
                 bool mortar = y % 16 < 2 || (x + shift) % 32 < 2;
                 if (mortar) return Shade(7, 0.45 + 0.1 * Noise(x, y, 1));
                 int brick = ((x + shift) / 32) % (w / 16 + 1) + row * 7;
                 return Shade(0, 0.45 + 0.25 * Noise(brick, row, 2) + 0.15 * Noise(x, y, 3));
             }},
            {"tiles",
             [](int x, int y, int, int) {
                 // Grout lines 2 texels wide.
                 bool grout = x % 16 < 2 || y % 16 < 2;
                 bool dark = ((x / 16) + (y / 16)) % 2 == 0;
                 return grout ? Shade(1, 0.55) : Shade(4, (dark ? 0.55 : 0.75) + 0.1 * Noise(x, y, 4));
             }},
            {"wood",
             [](int x, int y, int, int) {
                 // Planks 16 rows wide: a soft 4-row darkening at each joint and
                 // a slow grain, so that no hard line is finer than 4 texels.
                 int plank = y / 16;
                 int inPlank = y % 16;
                 // joint darkens a plank's first two rows by 0.24 and 0.12 and its last two by
                 // 0.06 and 0.12. Each plank takes its own grain phase and base tone from noise.
                 double joint = inPlank < 2 ? 0.12 * (2 - inPlank) : inPlank > 13 ? 0.06 * (inPlank - 13) : 0.0;
                 double grain = 0.05 * std::sin(x * 6.2831853 / 32 + 6.2831853 * Noise(plank, 0, 5));
                 return Shade(2, 0.5 + 0.1 * Noise(plank, 1, 12) + grain - joint + 0.04 * Noise(x, y, 6));
             }},
            {"metal",
             [](int x, int y, int w, int h) {
                 // Rivets of 4 x 4 texels, a rim 2 texels wide.
                 bool rivet = (x % 32 / 4 == 1 || x % 32 / 4 == 6) && (y % 32 / 4 == 1 || y % 32 / 4 == 6);
                 // Within each 32-texel cell, rivets cover columns and rows 4 to 7 and 24 to 27.
                 // The rim follows the texture's own border, and a rivet wins over the rim.
                 bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                 return Shade(3, rivet ? 0.75 : edge ? 0.35 : 0.5 + 0.1 * Noise(x, y, 7) + 0.05 * (x % 4 == 0));
             }},
            {"grate",
             [](int x, int y, int, int) {
                 bool bar = x % 8 < 2 || y % 8 < 2;
                 // The holes between the 2-texel bars of each 8-texel cell are the colour key.
                 return bar ? Shade(5, 0.5 + 0.3 * Noise(x, y, 8)) : uint8_t(255);
             }},
            {"glass",
             [](int x, int y, int, int) {
                 double streak = 0.6 + 0.2 * std::sin((x + y) * 0.2);
                 return Shade(6, streak + 0.1 * Noise(x, y, 9));
             }},
    };
    return table;
}

// Generators of 16-bit colours for warped liquids and the sky faces.
using ColourGenerator = std::function<Rgb(int x, int y, int w, int frame)>;

const std::map<std::string, ColourGenerator>& ColourGenerators() {
    static const std::map<std::string, ColourGenerator> table = {
            {"water",
             [](int x, int y, int w, int) {
                 // Colour generators return red, green and blue from 0 to 1. The wave periods come
                 // from the width even along y: two cycles across and three down a square texture.
                 double wave = 0.5 + 0.25 * std::sin(x * 6.2831853 * 2 / w) * std::cos(y * 6.2831853 * 3 / w);
                 return Rgb{0.05, 0.25 + 0.2 * wave, 0.45 + 0.3 * wave};
             }},
            {"slime",
             [](int x, int y, int w, int) {
                 double wave = 0.5 + 0.3 * std::sin((x + 2 * y) * 6.2831853 / w);
                 return Rgb{0.15, 0.45 + 0.3 * wave, 0.1};
             }},
            {"lava",
             [](int x, int y, int w, int) {
                 double wave = 0.5 + 0.5 * std::sin(x * 6.2831853 * 2 / w + std::sin(y * 6.2831853 / w) * 2);
                 return Rgb{0.8 + 0.2 * wave, 0.25 + 0.3 * wave, 0.05};
             }},
            {"sky",
             [](int x, int y, int w, int frame) {
                 // Faces 0 to 3 around the horizon, 4 and 5 up and down; clouds on
                 // a blue that lightens toward the horizon.
                 double height = frame == 4 ? 1.0 : frame == 5 ? -1.0 : 1.0 - 2.0 * y / w;
                 // height runs from 1 on a side face's top row to nearly -1 on its bottom, fixed
                 // at 1 and -1 for up and down. Below -0.1 there is a flat ground colour with no
                 // clouds. The cloud value mixes 16- and 4-texel noise offset per face, and its
                 // part above 0.6 blends toward 0.95 grey.
                 double cloud =
                         Noise(x / 16 + frame * 31, y / 16, 10) * 0.6 + Noise(x / 4, y / 4 + frame * 97, 11) * 0.4;
                 cloud = cloud > 0.6 && height > -0.1 ? (cloud - 0.6) * 2.5 : 0.0;
                 double blue = height < -0.1 ? 0.3 : 0.55 + 0.4 * (1.0 - std::fabs(height));
                 Rgb sky = {0.35 * blue, 0.55 * blue, 0.95};
                 if (height < -0.1) sky = {0.25, 0.3, 0.2};
                 return Rgb{sky.r + (0.95 - sky.r) * cloud, sky.g + (0.95 - sky.g) * cloud,
                            sky.b + (0.95 - sky.b) * cloud};
             }},
    };
    return table;
}

uint16_t Pack565(const Rgb& c) {
    // Channels are clamped to 0..1 and rounded to their bit count: red takes the top 5 bits, green
    // 6, blue the low 5, so pure red is 0xF800.
    auto q = [](double v, int bits) {
        int max = (1 << bits) - 1;
        int n = int(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * max));
        return uint16_t(n);
    };
    return uint16_t(q(c.r, 5) << 11 | q(c.g, 6) << 5 | q(c.b, 5));
}

bool PowerOfTwoSize(int v) { return v >= 8 && v <= 256 && (v & (v - 1)) == 0; }

// The number of mip levels of a full chain down to 1 x 1.
int ChainLevels(int w, int h) {
    // 64 x 64 gives 7 levels, 64 down to 1; 64 x 16 also gives 7, with its height staying 1 from
    // level 4 on.
    int levels = 0;
    while ((1 << levels) <= w || (1 << levels) <= h) ++levels;
    return levels;
}

int LevelSize(int size, int level) { return size >> level > 0 ? size >> level : 1; }

// The palette entry nearest to a colour (blue, green, red), among the ramps.
uint8_t NearestIndex(const KelPalette& palette, const double bgr[3]) {
    // Only the 248 ramp entries are searched, so the zero entries and the colour key are never
    // picked; the first of equal distances wins.
    int best = 0;
    double bestDistance = 1e30;
    for (int i = 0; i < 8 * kRampShades; ++i) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += (palette[i * 3 + k] - bgr[k]) * (palette[i * 3 + k] - bgr[k]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

// A full 8-bit chain of one frame. Each smaller level is the box average of
// the level-0 texels it covers, in the nearest palette colour, so that a far
// face drawn from it shows the mean of the detail rather than a sample of
// it; a texel whose block is mostly colour key stays key.
std::string IndexChain(const IndexGenerator& gen, int w, int h, const KelPalette& palette, KelTexture& record) {
    std::vector<uint8_t> level0(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) level0[size_t(y) * w + x] = gen(x, y, w, h);
    std::string out;
    for (int l = 0; l < ChainLevels(w, h); ++l) {
        // Every smaller level averages level 0 directly; only the first four offsets are recorded,
        // but all levels are written.
        if (l < 4) record.mipOffsets[l] = uint32_t(out.size());
        int lw = LevelSize(w, l), lh = LevelSize(h, l);
        // bw x bh is the level-0 block behind one texel: for 64 x 16 at level 5 the level is 2 x 1
        // and each block is 32 x 16.
        int bw = w / lw, bh = h / lh;
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x) {
                double sum[3] = {0, 0, 0};
                int colours = 0, keys = 0;
                for (int dy = 0; dy < bh; ++dy)
                    for (int dx = 0; dx < bw; ++dx) {
                        uint8_t index = level0[size_t(y * bh + dy) * w + x * bw + dx];
                        if (index == 255) {
                            ++keys;
                            continue;
                        }
                        for (int k = 0; k < 3; ++k) sum[k] += palette[index * 3 + k];
                        ++colours;
                    }
                // A block more than half key becomes key. One exactly half key takes the mean of
                // its colours, so colours is never zero at the division.
                if (l == 0 || keys * 2 > bw * bh) {
                    out.push_back(char(l == 0 ? level0[size_t(y) * w + x] : 255));
                    continue;
                }
                for (double& v : sum) v /= colours;
                out.push_back(char(NearestIndex(palette, sum)));
            }
    }
    return out;
}

void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

// A full 16-bit chain of one frame, averaged level by level; with guard set
// every level gets a copy of its first row before it and of its last after.
std::string ColourChain(const ColourGenerator& gen, int w, int h, int frame, bool guard, KelTexture& record) {
    // Each smaller level averages 2 x 2 blocks of the level above, not level 0.
    std::vector<Rgb> level(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) level[size_t(y) * w + x] = gen(x, y, w, frame);
    std::string out;
    int lw = w, lh = h;
    for (int l = 0; l < ChainLevels(w, h); ++l) {
        // With guard set, offsets point at the leading guard row. A sky face's level 0 is 258 rows
        // of 512 bytes, so level 1 starts at 132096.
        if (l < 4) record.mipOffsets[l] = uint32_t(out.size());
        auto row = [&](int y) {
            for (int x = 0; x < lw; ++x) Put16(out, Pack565(level[size_t(y) * lw + x]));
        };
        if (guard) row(0);
        for (int y = 0; y < lh; ++y) row(y);
        if (guard) row(lh - 1);
        int nw = lw > 1 ? lw / 2 : 1, nh = lh > 1 ? lh / 2 : 1;
        std::vector<Rgb> next(size_t(nw) * nh);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                Rgb sum = {0, 0, 0};
                int n = 0;
                // The bounds keep a side of 1 from reading past the level: a 2 x 1 level averages
                // two texels into one.
                for (int dy = 0; dy < 2 && y * 2 + dy < lh; ++dy)
                    for (int dx = 0; dx < 2 && x * 2 + dx < lw; ++dx) {
                        const Rgb& c = level[size_t(y * 2 + dy) * lw + x * 2 + dx];
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                        ++n;
                    }
                next[size_t(y) * nw + x] = {sum.r / n, sum.g / n, sum.b / n};
            }
        level.swap(next);
        lw = nw;
        lh = nh;
    }
    return out;
}

// Averages only the first width x height texels, which are level 0 of the first frame, into colour
// in blue, green, red order. 16-bit channels are moved to the top of a byte, so pure red gives
// 248. Key texels are left out, and an all-key chain gives black.
void SetAverageColour(KelTexture& record, const std::string& chain, const KelPalette& palette, bool sixteen) {
    uint64_t sum[3] = {0, 0, 0};
    uint64_t n = 0;
    size_t count = size_t(record.width) * record.height;
    for (size_t i = 0; i < count; ++i) {
        if (sixteen) {
            uint16_t v = uint16_t(uint8_t(chain[i * 2]) | uint8_t(chain[i * 2 + 1]) << 8);
            sum[0] += (v << 3) & 0xf8;
            sum[1] += (v >> 3) & 0xfc;
            sum[2] += (v >> 8) & 0xf8;
        } else {
            uint8_t index = uint8_t(chain[i]);
            if (index == 255) continue;
            for (int k = 0; k < 3; ++k) sum[k] += palette[index * 3 + k];
        }
        ++n;
    }
    for (int k = 0; k < 3; ++k) record.colour[k] = uint8_t(n ? sum[k] / n : 0);
}

} // namespace

bool ClassifyTextureKind(const std::string& kind, TextureKindClass& out) {
    // "sky" is also in the colour table, so it is tested first to keep it from being classed as
    // warped.
    if (IndexGenerators().count(kind)) {
        out = TextureKindClass::Lit;
        return true;
    }
    if (kind == "sky") {
        out = TextureKindClass::Sky;
        return true;
    }
    if (ColourGenerators().count(kind)) {
        out = TextureKindClass::Warped;
        return true;
    }
    return false;
}

bool BuildLevelTextures(const std::vector<LevelTexture>& textures, KelFileSpec& out, std::string& error) {
    // out is reset and gets the single palette, index 0, that lit textures refer to.
    out = KelFileSpec();
    out.palettes.push_back(MakePalette());
    for (size_t i = 0; i < textures.size(); ++i) {
        const LevelTexture& t = textures[i];
        std::string where = "texture \"" + t.name + "\"";
        TextureKindClass cls;
        if (!ClassifyTextureKind(t.kind, cls)) {
            error = where + ": unknown kind \"" + t.kind + "\"";
            return false;
        }
        if (!PowerOfTwoSize(t.width) || !PowerOfTwoSize(t.height)) {
            error = where + ": size " + std::to_string(t.width) + " x " + std::to_string(t.height) +
                    " is not a power of two from 8 to 256";
            return false;
        }
        if (t.name.empty() || t.name.size() > 15) {
            error = where + ": a name needs 1 to 15 characters";
            return false;
        }
        KelTextureSpec spec = {};
        KelTexture& r = spec.record;
        r.width = t.width;
        r.height = t.height;
        r.frameCount = 1;
        if (cls == TextureKindClass::Lit) {
            r.palette = 0;
            spec.texels = IndexChain(IndexGenerators().at(t.kind), t.width, t.height, out.palettes[0], r);
            // Only grate gets the colour key flag and only glass the see-through flag.
            if (t.kind == "grate") r.flags = KEL_COLOR_KEY;
            if (t.kind == "glass") r.flags = KEL_SEE_THROUGH;
            r.bytesPerFrame = uint32_t(spec.texels.size());
            SetAverageColour(r, spec.texels, out.palettes[0], false);
        } else if (cls == TextureKindClass::Warped) {
            r.palette = KEL_PALETTE_16BIT;
            r.warpStyle = 1;
            spec.texels = ColourChain(ColourGenerators().at(t.kind), t.width, t.height, 0, false, r);
            r.bytesPerFrame = uint32_t(spec.texels.size());
            SetAverageColour(r, spec.texels, out.palettes[0], true);
        } else {
            if (t.width != 256 || t.height != 256) {
                error = where + ": a sky must be 256 x 256";
                return false;
            }
            r.palette = KEL_PALETTE_16BIT;
            r.warpStyle = 0;
            r.frameCount = 6;
            r.flags = KEL_SKY;
            for (int frame = 0; frame < 6; ++frame) {
                // Each face fills a copy of the record, and each face's offsets start at zero.
                // Face 0's offsets therefore hold for every face relative to its own start, and
                // bytesPerFrame is one sixth of the total.
                KelTexture frameRecord = r;
                spec.texels += ColourChain(ColourGenerators().at("sky"), 256, 256, frame, true, frameRecord);
                if (frame == 0) std::copy(frameRecord.mipOffsets, frameRecord.mipOffsets + 4, r.mipOffsets);
            }
            r.bytesPerFrame = uint32_t(spec.texels.size() / 6);
            // The colour of the first face's guard-free texels.
            KelTexture probe = r;
            // Skipping 512 bytes drops face 0's leading guard row, so exactly its 256 x 256
            // level-0 texels are averaged.
            SetAverageColour(probe, spec.texels.substr(256 * 2), out.palettes[0], true);
            std::copy(probe.colour, probe.colour + 3, r.colour);
        }
        out.names.push_back(MakeKelName(t.name.c_str(), int32_t(i)));
        out.textures.push_back(spec);
    }
    return true;
}
