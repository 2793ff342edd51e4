// The 32 block builders, one template instance per style count, mip level
// and light family, so that every loop over styles, channels and the texels
// of a block has a constant length.
#include "render_sl/SurfaceBuilders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/Profiler.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceRecord.h"

namespace {

// Light sums below zero map to 0 and sums above 63 map to 63; the table covers sums from -1024 to
// 1279.
constexpr int kLightClampBelow = 1024;
constexpr int kLightClampSize = 1024 + 1280;

constexpr std::array<uint8_t, kLightClampSize> MakeLightClamp() {
    std::array<uint8_t, kLightClampSize> table{};
    for (int i = 0; i < kLightClampSize; ++i) {
        const int level = i - kLightClampBelow;
        table[i] = static_cast<uint8_t>(level < 0 ? 0 : (level > 63 ? 63 : level));
    }
    return table;
}

// Entry i holds i - 1024 clamped to 0..63. Through gLightClamp, gLightClamp[-5] is 0,
// gLightClamp[40] is 40 and gLightClamp[100] is 63.
constinit const std::array<uint8_t, kLightClampSize> kLightClampTable = MakeLightClamp();

// C++ % keeps the sign of the value, so the result is shifted back into 0..size-1: -3 mod 64 gives
// 61.
int32_t PositiveMod(int32_t value, int32_t size) {
    const int32_t r = value % size;
    return r < 0 ? r + size : r;
}

// The shape of a surface, shared by every builder.
struct SurfaceShape {
    int32_t width;    // surface texels per row (w)
    int32_t height;   // surface rows (h)
    int32_t rowWidth; // buffer texels per row (R)
    int32_t s0;       // texture column of surface texel (0, 0)
    int32_t t0;       // texture row of surface texel (0, 0)
};

// Scales the extents and texture origin to the mip level. For example, extents of 48 at mip 1 give
// a width of 24, and size class 6 gives a row width of 32.
SurfaceShape ShapeOf(const TextureView& view, const FaceLightInfo& info, int mip) {
    SurfaceShape shape;
    shape.width = info.extents[0] >> mip;
    shape.height = info.extents[1] >> mip;
    shape.rowWidth = 1 << (info.sizeClass - mip);
    shape.s0 = PositiveMod(info.textureMins[0] >> mip, view.width);
    shape.t0 = PositiveMod(info.textureMins[1] >> mip, view.height);
    return shape;
}

// The buffer holds one guard row above and one below the surface rows 1..height. Row 1 is copied
// into row 0, and row height into row height + 1.
void CopyGuardRows(uint16_t* texels, const SurfaceShape& shape) {
    const size_t rowBytes = size_t(shape.rowWidth) * sizeof(uint16_t);
    std::memcpy(texels, texels + shape.rowWidth, rowBytes);
    std::memcpy(texels + size_t(shape.height + 1) * shape.rowWidth, texels + size_t(shape.height) * shape.rowWidth,
                rowBytes);
}

// A builder for N styles at mip M, coloured (three channels) or not.
template <int N, int M, bool Rgb>
void BuildSurface(uint16_t* texels, const TextureView& view, const FaceLightInfo& info) {
    // Light samples lie every 16 texels at mip 0, so a block is B = 16 >> M texels square, and
    // steps across it shift by k.
    constexpr int k = 4 - M;
    constexpr int B = 1 << k;
    constexpr int C = Rgb ? 3 : 1;

    const SurfaceShape shape = ShapeOf(view, info, M);
    // There are light sample columns and rows one more than the 16-texel cells the extents cover.
    const int32_t samplesS = (info.extents[0] >> 4) + 1;
    const int32_t samplesT = (info.extents[1] >> 4) + 1;

    const uint8_t* planes[N][C];
    int32_t values[N][C];
    for (int i = 0; i < N; ++i) {
        for (int c = 0; c < C; ++c) {
            // A mono style feeds every channel from its first plane; each style owns three planes
            // in the light map either way.
            const int plane = (Rgb && !info.styleMono[i]) ? c : 0;
            planes[i][c] = info.lightMap + size_t(i * 3 + plane) * size_t(info.lightSampleCount);
            // Style values are clamped so that a value plus a 0..63 sample stays within 16 bits
            // and within the light clamp range.
            values[i][c] = std::clamp(info.styleValues[i][c], -kLightClampBelow, 1279 - 63);
        }
    }
    const uint16_t* table = gPaletteLightTables[view.palette];
    const bool keyed = (view.flags & kTextureColorKey) != 0;
    const int32_t textureWidth = view.width;
    // The band of the light table each channel reads: red, green and blue,
    // or the fourth (white) band.
    constexpr int32_t kBands[3] = {Rgb ? 0 : 3 * kPaletteBandSize, kPaletteBandSize, 2 * kPaletteBandSize};

    for (int32_t by = 0; by * B < shape.height; ++by) {
        // Light map offsets of the block's top and bottom sample rows, held at the last sample row
        // so that the bottom block never reads past the map.
        const int32_t top = std::min(by, samplesT - 1) * samplesS;
        const int32_t bottom = std::min(by + 1, samplesT - 1) * samplesS;
        const int32_t firstRow = (shape.t0 + by * B) % view.height;
        for (int32_t bx = 0; bx * B < shape.width; ++bx) {
            const int32_t sl = std::min(bx, samplesS - 1);
            const int32_t sr = std::min(bx + 1, samplesS - 1);
            int32_t left[N][C];
            int32_t right[N][C];
            int32_t leftStep[N][C];
            int32_t rightStep[N][C];
            for (int i = 0; i < N; ++i) {
                for (int c = 0; c < C; ++c) {
                    const uint8_t* p = planes[i][c];
                    const int32_t a = p[top + sl];
                    const int32_t b = p[top + sr];
                    const int32_t cc = p[bottom + sl];
                    const int32_t d = p[bottom + sr];
                    left[i][c] = a << 16;
                    right[i][c] = b << 16;
                    // The left and right edges are in 16.16 and move down one surface row per
                    // iteration by a 1/B share of their vertical difference.
                    leftStep[i][c] = ((cc - a) << 16) >> k;
                    rightStep[i][c] = ((d - b) << 16) >> k;
                }
            }
            // The last block in each direction may be shorter than B.
            const int32_t rows = std::min(B, shape.height - by * B);
            const int32_t columns = std::min(B, shape.width - bx * B);
            const int32_t firstColumn = (shape.s0 + bx * B) % textureWidth;
            int32_t textureRow = firstRow;
            for (int32_t yy = 0; yy < rows; ++yy) {
                const int32_t y = by * B + yy;
                const uint8_t* source = view.texels + size_t(textureRow) * size_t(textureWidth);
                // Texture rows wrap, so a surface larger than its texture tiles it.
                if (++textureRow == view.height) {
                    textureRow = 0;
                }
                uint16_t* out = texels + size_t(y + 1) * shape.rowWidth + bx * B;
                // The light levels of the row's texels, channel by channel,
                // over the whole block width at once. Every interpolated
                // sample lies in 0..63 and every style value in -1024..1216,
                // so the sums and clamps fit 16 bits; the levels are kept as
                // offsets of their rows in the light table.
                int32_t offset[C][B];
                for (int c = 0; c < C; ++c) {
                    int16_t sum[B] = {};
                    for (int i = 0; i < N; ++i) {
                        const int32_t start = left[i][c];
                        // This is the per-column step across the block. ramp >> 18 is the 16.16
                        // sample divided by 4, so a sample of 200 gives 50, and with a style value
                        // of -10 the level is 40.
                        const int32_t step = (right[i][c] - left[i][c]) >> k;
                        const int16_t value = int16_t(values[i][c]);
                        int32_t ramp = start;
                        for (int32_t xx = 0; xx < B; ++xx) {
                            const int16_t v = int16_t(value + int16_t(ramp >> 18));
                            sum[xx] = int16_t(sum[xx] + std::clamp<int16_t>(v, 0, 63));
                            ramp += step;
                        }
                    }
                    for (int32_t xx = 0; xx < B; ++xx) {
                        // One style's clamped sample is already in 0..63; with several styles the
                        // samples are summed and clamped again.
                        const int32_t level = N == 1 ? sum[xx] : std::min<int16_t>(sum[xx], 63);
                        offset[c][xx] = kBands[c] + level * 256;
                    }
                }
                // Runs of texture columns up to its right edge, each next
                // one from its left edge.
                int32_t column = firstColumn;
                for (int32_t xx = 0; xx < columns; column = 0) {
                    // A run ends at the texture's right edge. For example, with width 64, starting
                    // column 60 and 16 columns, 4 texels come from columns 60 to 63 and then 12
                    // from column 0 on.
                    const int32_t end = std::min(columns, xx + textureWidth - column);
                    for (; xx < end; ++xx, ++column) {
                        const uint8_t index = source[column];
                        // Coloured texels add the red, green and blue parts read from separate
                        // bands; mono texels read the whole-pixel band once.
                        if constexpr (Rgb) {
                            out[xx] =
                                    static_cast<uint16_t>(table[offset[0][xx] + index] + table[offset[1][xx] + index] +
                                                          table[offset[2][xx] + index]);
                        } else {
                            out[xx] = table[offset[0][xx] + index];
                        }
                    }
                }
                if (keyed) {
                    // Index 255 is the colour key; a lit texel that happens
                    // to equal the key texel is drawn black instead.
                    column = firstColumn;
                    for (int32_t xx = 0; xx < columns; column = 0) {
                        const int32_t end = std::min(columns, xx + textureWidth - column);
                        for (; xx < end; ++xx, ++column) {
                            if (source[column] == 255) {
                                out[xx] = kSurfaceKeyTexel;
                            } else if (out[xx] == kSurfaceKeyTexel) {
                                out[xx] = 0;
                            }
                        }
                    }
                }
                // Moves the edges one surface row down the block.
                for (int i = 0; i < N; ++i) {
                    for (int c = 0; c < C; ++c) {
                        left[i][c] += leftStep[i][c];
                        right[i][c] += rightStep[i][c];
                    }
                }
            }
        }
    }
    // Guard rows are copied only after every surface row is written.
    CopyGuardRows(texels, shape);
}

template <bool Rgb, std::size_t... I>
constexpr std::array<SurfaceBuilder, 16> MakeBuilders(std::index_sequence<I...>) {
    return {&BuildSurface<int(I % 4) + 1, int(I / 4), Rgb>...};
}

} // namespace

// Rejects inputs the builders can't address: a mip outside 0..3, an empty texture, extents outside
// 1..256, a size class below the mip or narrower than the surface, or a surface that vanishes at
// the mip (extents of 4 at mip 3 give width 0).
bool SurfaceBuildable(const TextureView& view, const FaceLightInfo& info) {
    const int32_t mip = view.mip;
    if (mip < 0 || mip > 3 || view.width < 1 || view.height < 1 || view.texels == nullptr) {
        return false;
    }
    if (info.extents[0] <= 0 || info.extents[1] <= 0 || info.extents[0] > 256 || info.extents[1] > 256) {
        return false;
    }
    if (info.sizeClass < mip || info.sizeClass > 8 || (1 << info.sizeClass) < info.extents[0]) {
        return false;
    }
    return (info.extents[0] >> mip) >= 1 && (info.extents[1] >> mip) >= 1;
}

// Offset so that light sums from -1024 to 1279 index it directly.
const uint8_t* const gLightClamp = kLightClampTable.data() + kLightClampBelow;

constinit const std::array<SurfaceBuilder, 16> gSurfaceBuildersRgb = MakeBuilders<true>(std::make_index_sequence<16>());
constinit const std::array<SurfaceBuilder, 16> gSurfaceBuildersMono =
        MakeBuilders<false>(std::make_index_sequence<16>());

// 16-bit textures are copied without lighting, two bytes per texel; memcpy reads each texel from
// the byte array without assuming its alignment.
void BuildSurfaceCopy16(uint16_t* texels, const TextureView& view, const FaceLightInfo& info) {
    const SurfaceShape shape = ShapeOf(view, info, view.mip);
    for (int32_t y = 0; y < shape.height; ++y) {
        const uint8_t* source = view.texels + size_t((shape.t0 + y) % view.height) * size_t(view.width) * 2;
        uint16_t* out = texels + size_t(y + 1) * shape.rowWidth;
        int32_t column = shape.s0;
        for (int32_t x = 0; x < shape.width; ++x) {
            std::memcpy(&out[x], source + size_t(column) * 2, sizeof(uint16_t));
            if (++column == view.width) {
                column = 0;
            }
        }
    }
    CopyGuardRows(texels, shape);
}

bool BuildSurfaceTexels(uint16_t* texels, const TextureView& view, const FaceLightInfo& info) {
    if (texels == nullptr || !SurfaceBuildable(view, info)) {
        return false;
    }
    ProfilerSection section(PR_merge_rgb);
    // 16-bit textures need neither a palette nor a light map, so they are handled before those are
    // checked.
    if (view.palette == kPalette16Bit) {
        BuildSurfaceCopy16(texels, view, info);
        return true;
    }
    if (view.palette < 0 || view.palette >= kMaxPalettes || info.lightMap == nullptr) {
        return false;
    }
    // The surface counts as mono only when every used style is mono; a single coloured style
    // selects the coloured builders.
    const int32_t styles = std::clamp(info.styleCount, 1, 4);
    bool mono = true;
    for (int32_t i = 0; i < styles; ++i) {
        mono = mono && info.styleMono[i] != 0;
    }
    // For example, 3 styles at mip 2 give index 10.
    const int32_t index = (styles - 1) + 4 * view.mip;
    (mono ? gSurfaceBuildersMono : gSurfaceBuildersRgb)[index](texels, view, info);
    return true;
}

// The buffer size is the surface rows plus the two guard rows, times the row width: extents[1] =
// 48, mip 1 and size class 6 give (24 + 2) * 32 = 832 texels.
int32_t SurfaceBufferTexels(const FaceLightInfo& info, int32_t mip) {
    return ((info.extents[1] >> mip) + 2) * (1 << (info.sizeClass - mip));
}
