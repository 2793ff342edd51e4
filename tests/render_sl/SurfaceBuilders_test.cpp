// The block builders read through injected palette light tables whose
// entries spell out the light level (or the colour index) they stand for.
#include "render_sl/SurfaceBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceRecord.h"
#include "world/FaceStyles.h"

namespace {

// Fill value for texels the builder must not write; the padding columns past the face width keep
// it.
constexpr uint16_t kUnwritten = 0xbeef;

// Writes all four bands of 64 levels by 256 colours, each band kPaletteBandSize entries apart.
void FillTable(int palette, const std::function<uint16_t(int band, int level, int colour)>& entry) {
    uint16_t* table = gPaletteLightTables[palette];
    for (int band = 0; band < 4; ++band)
        for (int level = 0; level < 64; ++level)
            for (int colour = 0; colour < 256; ++colour)
                table[band * kPaletteBandSize + level * 256 + colour] = entry(band, level, colour);
}

// Band 'channel' holds the level, the other bands 0; band 3 always the level.
void LevelTable(int channel) {
    // With this table an output texel equals the light level itself, read from band channel on the
    // coloured path and band 3 on the mono path.
    FillTable(0, [channel](int band, int level, int) { return uint16_t(band == channel || band == 3 ? level : 0); });
}

struct Face {
    std::vector<uint8_t> texture;
    std::vector<uint8_t> light;
    TextureView view;
    FaceLightInfo info;

    // Texture defaults to colour 1; sizeClass is the smallest k with 2^k ≥ extentS, so 48 gives
    // rows of 64 texels at mip 0, and light samples fall every 16 texels plus one per axis, 4×3 =
    // 12 for 48×32.
    Face(int extentS, int extentT, int mip, int textureSize = 16) {
        texture.assign(size_t(textureSize * textureSize), 1);
        view.mip = mip;
        view.width = textureSize;
        view.height = textureSize;
        view.texels = texture.data();
        info.extents[0] = extentS;
        info.extents[1] = extentT;
        int k = 0;
        while ((1 << k) < extentS) ++k;
        info.sizeClass = k;
        info.lightSampleCount = ((extentS >> 4) + 1) * ((extentT >> 4) + 1);
    }
    int SamplesS() const { return (info.extents[0] >> 4) + 1; }
    // Every style slot gets the same value and mono flag; the light bytes hold three planes per
    // style.
    void SetStyles(int count, int32_t value = 0, bool mono = false) {
        info.styleCount = count;
        for (int i = 0; i < 4; ++i) {
            for (int c = 0; c < 3; ++c) info.styleValues[i][c] = value;
            info.styleMono[i] = mono;
        }
        light.assign(size_t(count * 3 * info.lightSampleCount), 0);
    }
    // Layout is style-major, three planes per style, each plane lightSampleCount bytes in rows of
    // SamplesS().
    uint8_t& Sample(int style, int plane, int i, int j) {
        return light[size_t((style * 3 + plane) * info.lightSampleCount + j * SamplesS() + i)];
    }
    int RowWidth() const { return 1 << (info.sizeClass - view.mip); }
    int Width() const { return info.extents[0] >> view.mip; }
    int Height() const { return info.extents[1] >> view.mip; }
    std::vector<uint16_t> Build() {
        // lightMap is set just before building because SetStyles may have reallocated the light
        // bytes.
        info.lightMap = light.data();
        std::vector<uint16_t> out(size_t(SurfaceBufferTexels(info, view.mip)), kUnwritten);
        EXPECT_TRUE(BuildSurfaceTexels(out.data(), view, info));
        return out;
    }
    // y + 1 skips the top guard row.
    uint16_t At(const std::vector<uint16_t>& out, int x, int y) const { return out[size_t((y + 1) * RowWidth() + x)]; }
};

TEST(SurfaceBuilders, LightRampAcrossABlockAtMipZeroAndOne) {
    for (bool mono : {true, false}) {
        LevelTable(0);
        for (int mip : {0, 1}) {
            Face face(16, 16, mip);
            face.SetStyles(1, 0, mono);
            // A right edge of 64 gives 64/4 = 16 levels across one block, so level x at mip 0 and
            // 2x at mip 1, where the block is 8 texels wide.
            face.Sample(0, 0, 1, 0) = 64; // right corners 64, left 0
            face.Sample(0, 0, 1, 1) = 64;
            const auto out = face.Build();
            for (int y = 0; y < face.Height(); ++y)
                for (int x = 0; x < face.Width(); ++x)
                    ASSERT_EQ(face.At(out, x, y), x << mip)
                            << "mono " << mono << " mip " << mip << " at " << x << "," << y;
        }
    }
}

// Each style adds a quarter of its sample plus its value, clamped to 0..63, and the sum is clamped
// to 63: 40/4 + 5 = 15, (10 + 3)·2 = 26, 63 − 64 falls to 0.
TEST(SurfaceBuilders, LevelsAndClamps) {
    struct Case {
        const char* name;
        int styles;
        int32_t value;
        uint8_t sample;
        int level;
    } cases[] = {
            {"sample 128 is level 32", 1, 0, 128, 32},
            {"a quarter of the sample plus the value", 1, 5, 40, 15},
            {"one style past 63", 1, 1, 255, 63},
            {"four bright styles", 4, 20, 255, 63},
            {"value -64 contributes nothing", 1, -64, 255, 0},
            {"two styles add", 2, 3, 40, 26},
            {"below 0 clamps per style", 3, -20, 0, 0},
    };
    for (bool mono : {true, false}) {
        LevelTable(0);
        for (const Case& c : cases) {
            for (int mip = 0; mip < 4; ++mip) {
                Face face(32, 16, mip);
                face.SetStyles(c.styles, c.value, mono);
                std::fill(face.light.begin(), face.light.end(), c.sample);
                const auto out = face.Build();
                for (int y = 0; y < face.Height(); ++y)
                    for (int x = 0; x < face.Width(); ++x)
                        ASSERT_EQ(face.At(out, x, y), c.level) << c.name << " mono " << mono << " mip " << mip;
            }
        }
    }
}

TEST(SurfaceBuilders, ColouredLightReadsEachChannelFromItsPlane) {
    // Style bytes 255, 0, 255, 255 count two styles: six planes, every one read.
    const uint8_t bytes[4] = {255, 0, 255, 255};
    const int styles = CountFaceStyles(bytes);
    ASSERT_EQ(styles, 2);
    const uint8_t samples[2][3] = {{4, 40, 80}, {8, 12, 100}};
    for (int channel = 0; channel < 3; ++channel) {
        LevelTable(channel);
        Face face(16, 32, 0);
        face.SetStyles(styles);
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < 3; ++p)
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 2; ++i) face.Sample(s, p, i, j) = samples[s][p];
        const auto out = face.Build(); // the light bytes end at the sixth plane
        // Each style contributes a quarter of its sample from the channel's own plane, e.g. 4/4 +
        // 8/4 = 3 for channel 0.
        const int expected = samples[0][channel] / 4 + samples[1][channel] / 4;
        EXPECT_EQ(face.At(out, 0, 0), expected) << "channel " << channel;
        EXPECT_EQ(face.At(out, 15, 31), expected) << "channel " << channel;
    }
}

// The mono style reads its first plane (40, level 10) into every channel, while the coloured style
// reads plane channel, 4·(channel+1)/4; together (channel + 1) + 10.
TEST(SurfaceBuilders, MonoStyleFeedsItsFirstPlaneToEveryChannel) {
    for (int channel = 0; channel < 3; ++channel) {
        LevelTable(channel);
        Face face(16, 16, 0);
        face.SetStyles(2);
        face.info.styleMono[1] = 1; // one white style among coloured ones
        std::fill(face.light.begin(), face.light.end(), 0);
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    face.Sample(0, p, i, j) = uint8_t(4 * (p + 1));
                    face.Sample(1, p, i, j) = p == 0 ? 40 : 200; // planes 1 and 2 are skipped
                }
        const auto out = face.Build();
        EXPECT_EQ(face.At(out, 3, 3), (channel + 1) + 10) << "channel " << channel;
    }
}

TEST(SurfaceBuilders, MonoEqualsRgbWhenEveryStyleIsMono) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(0, 0x7fff);
    std::vector<uint16_t> bands(3 * kPaletteBandSize);
    for (auto& v : bands) v = uint16_t(any(rng) & 0x1fff);
    // Band 3 is the sum of bands 0 to 2, each masked to 13 bits so three never overflow 16 bits,
    // hence an all-mono build looking up band 3 must equal the coloured path's three lookups
    // summed.
    FillTable(0, [&](int band, int level, int colour) {
        const int i = level * 256 + colour;
        if (band < 3) return bands[size_t(band * kPaletteBandSize + i)];
        return uint16_t(bands[size_t(i)] + bands[size_t(kPaletteBandSize + i)] +
                        bands[size_t(2 * kPaletteBandSize + i)]);
    });
    for (int styles = 1; styles <= 4; ++styles) {
        for (int mip = 0; mip < 4; ++mip) {
            Face face(48, 32, mip);
            for (auto& t : face.texture) t = uint8_t(any(rng));
            face.SetStyles(styles, 0, true);
            for (int i = 0; i < styles; ++i)
                for (int c = 0; c < 3; ++c) face.info.styleValues[i][c] = (i * 17) % 40 - 20;
            for (auto& b : face.light) b = uint8_t(any(rng));
            face.info.lightMap = face.light.data();
            const size_t n = size_t(SurfaceBufferTexels(face.info, mip));
            std::vector<uint16_t> mono(n, kUnwritten), rgb(n, kUnwritten);
            // Both builder tables are indexed by style count minus one plus four times the mip.
            gSurfaceBuildersMono[size_t(styles - 1 + 4 * mip)](mono.data(), face.view, face.info);
            gSurfaceBuildersRgb[size_t(styles - 1 + 4 * mip)](rgb.data(), face.view, face.info);
            EXPECT_EQ(mono, rgb) << "styles " << styles << " mip " << mip;
        }
    }
}

// The texel formula, one texel at a time: each style's light interpolated
// down the block's left and right edges and across the row, offset by the
// style value and clamped, the styles summed and clamped, then looked up.
uint16_t ReferenceTexel(const Face& f, int x, int y) {
    const int mip = f.view.mip;
    // Blocks are 16 >> mip texels wide, and k is their log2.
    const int k = 4 - mip;
    const int B = 1 << k;
    const int bx = x / B, by = y / B, xx = x % B, yy = y % B;
    const int samplesS = f.SamplesS(), samplesT = (f.info.extents[1] >> 4) + 1;
    // Block corner samples, clamped to the last sample on each axis.
    const int sl = std::min(bx, samplesS - 1), sr = std::min(bx + 1, samplesS - 1);
    const int top = std::min(by, samplesT - 1) * samplesS, bottom = std::min(by + 1, samplesT - 1) * samplesS;
    bool rgb = false;
    // One non-mono style sends the whole texel down the three-channel path, where mono styles
    // still read plane 0 for each channel.
    for (int i = 0; i < f.info.styleCount; ++i) rgb = rgb || !f.info.styleMono[i];
    int level[3] = {};
    for (int c = 0; c < (rgb ? 3 : 1); ++c) {
        int sum = 0;
        for (int i = 0; i < f.info.styleCount; ++i) {
            const uint8_t* p =
                    f.info.lightMap + size_t(i * 3 + (rgb && !f.info.styleMono[i] ? c : 0)) * f.info.lightSampleCount;
            const int a = p[top + sl], b = p[top + sr], cc = p[bottom + sl], d = p[bottom + sr];
            // Edge values in 16.16, stepped per row by the corner difference shifted up 16 and
            // down k.
            const int left = (a << 16) + yy * (((cc - a) << 16) >> k);
            const int right = (b << 16) + yy * (((d - b) << 16) >> k);
            // Samples of at most 255 interpolate to at most 63 after >> 18, so the clamped value
            // plus the level stays within −1024..1279, the range the gLightClamp test covers.
            const int value = std::clamp(f.info.styleValues[i][c], -1024, 1216);
            sum += std::clamp(value + ((left + xx * ((right - left) >> k)) >> 18), 0, 63);
        }
        level[c] = std::min(sum, 63);
    }
    const int w = f.view.width, h = f.view.height;
    // The double modulo maps negative origins into the texture: minS −37 with width 24 gives −37 %
    // 24 = −13, then 11.
    const int s = (((f.info.textureMins[0] >> mip) + x) % w + w) % w;
    const int t = (((f.info.textureMins[1] >> mip) + y) % h + h) % h;
    const uint8_t index = f.view.texels[t * w + s];
    const uint16_t* table = gPaletteLightTables[0];
    uint16_t pixel = rgb ? uint16_t(table[level[0] * 256 + index] + table[kPaletteBandSize + level[1] * 256 + index] +
                                    table[2 * kPaletteBandSize + level[2] * 256 + index])
                         : table[3 * kPaletteBandSize + level[0] * 256 + index];
    // With the key flag, index 255 becomes the key texel, and a lit value that happens to equal
    // the key becomes 0 so only index 255 yields it.
    if (f.view.flags & kTextureColorKey) {
        if (index == 255) return kSurfaceKeyTexel;
        if (pixel == kSurfaceKeyTexel) return 0;
    }
    return pixel;
}

TEST(SurfaceBuilders, EveryBuilderGivesTheTexelFormula) {
    std::mt19937 rng(25);
    std::uniform_int_distribution<int> any(0, 0xffff);
    // Entries near the key texel, so that the key's stand-in shows.
    FillTable(0, [&](int, int, int) { return uint16_t(any(rng) % 3 == 0 ? kSurfaceKeyTexel : any(rng) & 0x3f); });
    const struct {
        int extentS, extentT, textureW, textureH, minS, minT;
        bool keyed;
    } shapes[] = {
            {48, 32, 24, 40, -37, 91, false}, // texture narrower than some blocks' rows, odd origin
            {256, 16, 64, 8, 1000, -5, true}, // the widest surface
            {16, 256, 8, 64, 3, 7, true},     // the tallest
            {112, 80, 128, 128, 0, 0, false}, // width short of its row
    };
    const int32_t values[] = {-1024, -64, -3, 0, 17, 63, 1216};
    for (const auto& shape : shapes) {
        for (int styles = 1; styles <= 4; ++styles) {
            for (int mono = 0; mono < 3; ++mono) { // all mono, none, the first only
                for (int mip = 0; mip < 4; ++mip) {
                    Face face(shape.extentS, shape.extentT, mip);
                    face.texture.resize(size_t(shape.textureW * shape.textureH));
                    // About one texel in eight is index 255, so the keyed shapes meet the key.
                    for (auto& t : face.texture) t = uint8_t(any(rng) % 8 == 0 ? 255 : any(rng));
                    face.view.width = shape.textureW;
                    face.view.height = shape.textureH;
                    face.view.texels = face.texture.data();
                    face.view.flags = shape.keyed ? uint32_t(kTextureColorKey) : 0u;
                    face.info.textureMins[0] = shape.minS;
                    face.info.textureMins[1] = shape.minT;
                    face.SetStyles(styles);
                    for (int i = 0; i < styles; ++i) {
                        face.info.styleMono[i] = mono == 0 || (mono == 2 && i == 0);
                        for (int c = 0; c < 3; ++c)
                            face.info.styleValues[i][c] = values[size_t(any(rng)) % std::size(values)];
                    }
                    for (auto& b : face.light) b = uint8_t(any(rng));
                    const auto out = face.Build();
                    for (int y = 0; y < face.Height(); ++y)
                        for (int x = 0; x < face.Width(); ++x)
                            ASSERT_EQ(face.At(out, x, y), ReferenceTexel(face, x, y))
                                    << shape.extentS << "x" << shape.extentT << " styles " << styles << " mono " << mono
                                    << " mip " << mip << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(SurfaceBuilders, ColourKey) {
    // Colour 7 lights to the key value, colour 8 to its neighbour 0x0021.
    FillTable(0, [](int band, int level, int colour) -> uint16_t {
        if (band != 3) return 0;
        if (colour == 7) return 0x0020;
        if (colour == 8) return 0x0021;
        return uint16_t(0x1000 + level);
    });
    for (bool keyed : {true, false}) {
        Face face(16, 16, 0);
        face.SetStyles(1, 0, true);
        std::fill(face.light.begin(), face.light.end(), 200);
        face.texture[0] = 255;
        face.texture[1] = 7;
        face.texture[2] = 8;
        face.view.flags = keyed ? uint32_t(kTextureColorKey) : 0u;
        const auto out = face.Build();
        // Unkeyed, index 255 is lit like any colour: 200/4 = 50 gives 0x1000 + 50.
        EXPECT_EQ(face.At(out, 0, 0), keyed ? kSurfaceKeyTexel : 0x1000 + 50);
        EXPECT_EQ(face.At(out, 1, 0), keyed ? 0x0000 : 0x0020);
        EXPECT_EQ(face.At(out, 2, 0), 0x0021);
        EXPECT_EQ(face.At(out, 3, 0), 0x1000 + 50);
    }
}

TEST(SurfaceBuilders, TextureWrapsAndGuardRowsCopyTheEdges) {
    FillTable(0, [](int, int, int colour) { return uint16_t(colour); });
    for (int mip = 0; mip < 4; ++mip) {
        Face face(48, 32, mip, 8); // an 8x8 texture under a 48x32 face
        for (int i = 0; i < 64; ++i) face.texture[size_t(i)] = uint8_t(i);
        // The origin is shifted by the mip so that at every mip it lands at (−20, 13) in mip
        // texels.
        face.info.textureMins[0] = -20 << mip;
        face.info.textureMins[1] = 13 << mip;
        face.SetStyles(1, 0, true);
        const auto out = face.Build();
        const int w = face.Width(), h = face.Height(), r = face.RowWidth();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int s = (((-20 + x) % 8) + 8) % 8, t = (13 + y) % 8;
                ASSERT_EQ(face.At(out, x, y), t * 8 + s) << "mip " << mip << " at " << x << "," << y;
            }
        for (int x = 0; x < r; ++x) {
            // The top guard row repeats the first surface row and the bottom guard row repeats the
            // last.
            EXPECT_EQ(out[size_t(x)], out[size_t(r + x)]);
            EXPECT_EQ(out[size_t((h + 1) * r + x)], out[size_t(h * r + x)]);
        }
        for (int y = 0; y < h + 2; ++y)
            for (int x = w; x < r; ++x) EXPECT_EQ(out[size_t(y * r + x)], kUnwritten);
    }
}

TEST(SurfaceBuilders, DefaultMapServesEveryStyleAndChannel) {
    LevelTable(1);
    std::vector<uint8_t> flat(512, 128);
    Face face(256, 256, 0);
    face.SetStyles(3);
    // A sample count of zero makes every plane offset zero in the map layout, so all three styles
    // and channels read the same 128s.
    face.info.lightSampleCount = 0;
    const auto out = [&] {
        face.info.lightMap = flat.data();
        std::vector<uint16_t> o(size_t(SurfaceBufferTexels(face.info, 0)), kUnwritten);
        EXPECT_TRUE(BuildSurfaceTexels(o.data(), face.view, face.info));
        return o;
    }();
    // 256 rows plus two guard rows, each 256 texels.
    EXPECT_EQ(out.size(), size_t(258 * 256));
    EXPECT_EQ(face.At(out, 255, 255), 63); // 3 x 32, clamped
}

TEST(SurfaceBuilders, SixteenBitTexturesAreCopiedUnlit) {
    std::vector<uint16_t> pixels(8 * 4);
    for (int i = 0; i < 32; ++i) pixels[size_t(i)] = uint16_t(0x8000 + i);
    Face face(16, 16, 0);
    face.view.width = 8;
    face.view.height = 4;
    face.view.palette = kPalette16Bit;
    face.view.flags = kTextureColorKey; // no key for 16-bit texels
    face.view.texels = reinterpret_cast<const uint8_t*>(pixels.data());
    face.SetStyles(1);
    const auto out = face.Build();
    // 16-bit texels are copied unlit, wrapping over the 8×4 texture, and the key flag has no
    // effect.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(face.At(out, x, y), 0x8000 + (y % 4) * 8 + x % 8);
    // With rows of 16, out[16] is the first surface row, which the top guard row repeats.
    EXPECT_EQ(out[0], out[16]);
}

TEST(SurfaceBuilders, RefusesWhatItCannotBuild) {
    Face face(16, 16, 0);
    face.SetStyles(1);
    face.info.lightMap = face.light.data();
    std::vector<uint16_t> out(18 * 16, kUnwritten);
    TextureView bad = face.view;
    // An out-of-range palette, a zero height and a width of 272 are each refused, and the buffer
    // stays untouched.
    bad.palette = kMaxPalettes;
    EXPECT_FALSE(BuildSurfaceTexels(out.data(), bad, face.info));
    FaceLightInfo empty = face.info;
    empty.extents[1] = 0;
    EXPECT_FALSE(BuildSurfaceTexels(out.data(), face.view, empty));
    FaceLightInfo wide = face.info;
    wide.extents[0] = 272;
    wide.sizeClass = 9;
    EXPECT_FALSE(BuildSurfaceTexels(out.data(), face.view, wide));
    EXPECT_EQ(out, std::vector<uint16_t>(18 * 16, kUnwritten));
}

TEST(FaceStyles, CountsLikeTheLoader) {
    const struct {
        uint8_t bytes[4];
        int count;
    } cases[] = {
            {{0, 255, 255, 255}, 1}, {{0, 1, 2, 3}, 4},   {{255, 255, 255, 255}, 1},
            {{255, 0, 255, 255}, 2}, {{0, 1, 255, 3}, 2}, {{5, 6, 7, 255}, 3},
    };
    // The first byte always counts and counting stops at the next 255, so {255, 0, 255, 255} gives
    // 2 and {0, 1, 255, 3} gives 2.
    for (const auto& c : cases) EXPECT_EQ(CountFaceStyles(c.bytes), c.count);
}

TEST(LightClamp, CoversItsWholeRange) {
    // Indexed from −1024 to 1279: negatives clamp to 0, values above 63 to 63.
    EXPECT_EQ(gLightClamp[-1024], 0);
    EXPECT_EQ(gLightClamp[-1], 0);
    EXPECT_EQ(gLightClamp[0], 0);
    EXPECT_EQ(gLightClamp[37], 37);
    EXPECT_EQ(gLightClamp[63], 63);
    EXPECT_EQ(gLightClamp[64], 63);
    EXPECT_EQ(gLightClamp[1279], 63);
}

} // namespace
