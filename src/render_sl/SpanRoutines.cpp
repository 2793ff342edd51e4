// One family of span routines built from two templates: the textured
// routine (fetch kind, write kind, resolution and row width as constants)
// and the solid-colour fill. Every table entry is an instance of one of them.
#include "render_sl/SpanRoutines.h"

#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "render_sl/SurfaceRecord.h"

const uint16_t* gSpanTexels = nullptr;
const int32_t* gSpanWarpTable = nullptr;
uint32_t gSpanWrapMaskS = 0;
uint32_t gSpanWrapMaskT = 0;
uint16_t gSpanColor = 0;
int32_t gSpanTexelWidth = 1;
int32_t gSpanTexelHeight = 1;
uint16_t* gSpanTarget = nullptr;
int32_t gScanlineOffsets[kScanlineCapacity];

const float gSpanReciprocals[33] = {
        1.0f / 1,  1.0f / 2,  1.0f / 3,  1.0f / 4,  1.0f / 5,  1.0f / 6,  1.0f / 7,  1.0f / 8,  1.0f / 9,
        1.0f / 10, 1.0f / 11, 1.0f / 12, 1.0f / 13, 1.0f / 14, 1.0f / 15, 1.0f / 16, 1.0f / 17, 1.0f / 18,
        1.0f / 19, 1.0f / 20, 1.0f / 21, 1.0f / 22, 1.0f / 23, 1.0f / 24, 1.0f / 25, 1.0f / 26, 1.0f / 27,
        1.0f / 28, 1.0f / 29, 1.0f / 30, 1.0f / 31, 1.0f / 32, 1.0f / 33,
};

int32_t SpanFixed(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v + 103079215104.0); // 1.5 * 2^36
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

void SetSpanSurface(const SurfaceRecord& record, const int32_t* warpRow) {
    if (record.warpStyle == 0) {
        gSpanTexels = record.texels ? record.texels + record.rowWidth : nullptr;
    } else {
        gSpanTexels = record.texels;
        gSpanWarpTable = warpRow;
    }
    gSpanWrapMaskS = static_cast<uint32_t>(record.wrapWidth - 1);
    gSpanWrapMaskT = static_cast<uint32_t>(record.wrapHeight - 1);
    gSpanColor = record.solidColor;
    gSpanTexelWidth = record.rowWidth;
    gSpanTexelHeight = record.height;
}

void DrawSpanNone(int32_t, int32_t, int32_t, const Vector3*) {}

namespace {

enum class SpanFetch : uint8_t { Direct, Warped };
enum class SpanWrite : uint8_t { Copy, Keyed, Blend565, Blend555 };
enum class SpanRowType : uint8_t { Empty, Textured, Solid };

struct SpanRowSpec {
    SpanRowType type;
    SpanFetch fetch;
    SpanWrite write;
};

// The sixteen kinds of row; rows 16 to 31 repeat them at half resolution.
constexpr SpanRowSpec kSpanRowSpecs[16] = {
        {SpanRowType::Textured, SpanFetch::Direct, SpanWrite::Copy},     // 0 opaque
        {SpanRowType::Textured, SpanFetch::Warped, SpanWrite::Copy},     // 1 warped
        {SpanRowType::Solid, SpanFetch::Direct, SpanWrite::Copy},        // 2 solid
        {SpanRowType::Empty, SpanFetch::Direct, SpanWrite::Copy},        // 3
        {SpanRowType::Textured, SpanFetch::Direct, SpanWrite::Copy},     // 4 opaque copy
        {SpanRowType::Textured, SpanFetch::Warped, SpanWrite::Copy},     // 5 warped copy
        {SpanRowType::Solid, SpanFetch::Direct, SpanWrite::Copy},        // 6 solid
        {SpanRowType::Empty, SpanFetch::Direct, SpanWrite::Copy},        // 7
        {SpanRowType::Textured, SpanFetch::Direct, SpanWrite::Keyed},    // 8 keyed
        {SpanRowType::Textured, SpanFetch::Direct, SpanWrite::Blend565}, // 9
        {SpanRowType::Textured, SpanFetch::Warped, SpanWrite::Blend565}, // 10
        {SpanRowType::Solid, SpanFetch::Direct, SpanWrite::Blend565},    // 11
        {SpanRowType::Textured, SpanFetch::Direct, SpanWrite::Blend555}, // 12
        {SpanRowType::Textured, SpanFetch::Warped, SpanWrite::Blend555}, // 13
        {SpanRowType::Solid, SpanFetch::Direct, SpanWrite::Copy},        // 14 solid
        {SpanRowType::Empty, SpanFetch::Direct, SpanWrite::Copy},        // 15
};

template <SpanWrite W>
inline uint16_t Blend(uint16_t c, uint16_t d) {
    constexpr uint16_t mask = (W == SpanWrite::Blend565) ? 0x7bef : 0x3def;
    return static_cast<uint16_t>(((c >> 1) & mask) + ((d >> 1) & mask));
}

// Writes one column: one pixel, or the pair 2x, 2x + 1 at half resolution,
// whose blend mixes with the left pixel only.
template <SpanWrite W, bool Half>
inline void PutColumn(uint16_t* dst, uint16_t texel) {
    uint16_t value = texel;
    if constexpr (W == SpanWrite::Keyed) {
        if (texel == kSurfaceKeyTexel) {
            return;
        }
    } else if constexpr (W == SpanWrite::Blend565 || W == SpanWrite::Blend555) {
        value = Blend<W>(texel, dst[0]);
    }
    dst[0] = value;
    if constexpr (Half) {
        dst[1] = value;
    }
}

template <SpanFetch F, int K>
inline uint16_t FetchTexel(uint32_t S, uint32_t T) {
    if constexpr (F == SpanFetch::Direct) {
        const int32_t si = static_cast<int32_t>(S) >> 16;
        const int32_t ti = static_cast<int32_t>(T) >> 16;
        return gSpanTexels[si + ti * (1 << K)];
    } else {
        const int32_t* warp = gSpanWarpTable;
        const uint32_t ws = static_cast<uint32_t>(warp[(static_cast<int32_t>(T) >> 16) & 255]);
        const uint32_t wt = static_cast<uint32_t>(warp[(static_cast<int32_t>(S) >> 16) & 255]);
        const uint32_t column = static_cast<uint32_t>(static_cast<int32_t>(S + ws) >> 16) & gSpanWrapMaskS;
        const uint32_t row = static_cast<uint32_t>(static_cast<int32_t>(T + wt) >> 16) & gSpanWrapMaskT;
        return gSpanTexels[column + (row << K)];
    }
}

// Keeps a sample inside [0, limit): NaN and values below 0 give 0.
inline float ClampSample(float v, float limit) {
    if (!(v >= 0.0f)) {
        return 0.0f;
    }
    return v < limit ? v : limit;
}

// Perspective-correct exact samples every segment (32 pixels, or 16 columns
// at half resolution), affine 16.16 stepping between them.
template <SpanFetch F, SpanWrite W, bool Half, int K>
void DrawSpanTextured(int32_t y, int32_t x0, int32_t x1, const Vector3* g) {
    if (x1 <= x0) {
        return;
    }
    constexpr int kSegmentShift = Half ? 4 : 5;
    constexpr int32_t kSegment = 1 << kSegmentShift;
    constexpr int kColumnPixels = Half ? 2 : 1;

    const double fy = y;
    const float sRow = static_cast<float>(double(g[0].y) * fy + double(g[0].z));
    const float tRow = static_cast<float>(double(g[1].y) * fy + double(g[1].z));
    const float zRow = static_cast<float>(double(g[2].y) * fy + double(g[2].z));
    const double sx = g[0].x;
    const double tx = g[1].x;
    const double zx = g[2].x;

    // Clamp limits of the direct rows: the last 16.16 value inside the surface.
    float limitS = 0.0f;
    float limitT = 0.0f;
    if constexpr (F == SpanFetch::Direct) {
        limitS = static_cast<float>(gSpanTexelWidth > 0 ? gSpanTexelWidth : 1) - 1.0f / 65536;
        limitT = static_cast<float>(gSpanTexelHeight > 0 ? gSpanTexelHeight : 1) - 1.0f / 65536;
    }
    auto sample = [&](int32_t x, float& s, float& t) {
        const double w = 1.0 / (zx * x + double(zRow));
        s = static_cast<float>((sx * x + double(sRow)) * w);
        t = static_cast<float>((tx * x + double(tRow)) * w);
        if constexpr (F == SpanFetch::Direct) {
            s = ClampSample(s, limitS);
            t = ClampSample(t, limitT);
        }
    };

    uint16_t* dst = gSpanTarget + gScanlineOffsets[y] + x0 * kColumnPixels;
    float s;
    float t;
    sample(x0, s, t);
    uint32_t S = static_cast<uint32_t>(SpanFixed(s));
    uint32_t T = static_cast<uint32_t>(SpanFixed(t));
    int32_t x = x0;
    int32_t remaining = x1 - x0;
    if (remaining == 1) {
        PutColumn<W, Half>(dst, FetchTexel<F, K>(S, T));
        return;
    }
    // The sample that ends the segment starting at `from`: the next
    // segment's start, or the last column of the span. The next segment's
    // end sample is taken before this segment's texels are drawn, so that its
    // division runs beside them instead of holding up the next segment.
    auto segmentEnd = [&](int32_t from, int32_t left, float& se, float& te) {
        sample(left <= kSegment ? from + left - 1 : from + kSegment, se, te);
    };
    float se;
    float te;
    segmentEnd(x, remaining, se, te);
    for (;;) {
        const bool last = remaining <= kSegment;
        const int32_t count = last ? remaining : kSegment;
        const uint32_t Se = static_cast<uint32_t>(SpanFixed(se));
        const uint32_t Te = static_cast<uint32_t>(SpanFixed(te));
        int32_t dS;
        int32_t dT;
        if (count == kSegment) {
            dS = static_cast<int32_t>(Se - S) >> kSegmentShift;
            dT = static_cast<int32_t>(Te - T) >> kSegmentShift;
        } else {
            const double reciprocal = gSpanReciprocals[count - 1];
            dS = SpanFixed((double(se) - double(s)) * reciprocal);
            dT = SpanFixed((double(te) - double(t)) * reciprocal);
        }
        if (dS < 0) {
            ++dS;
        }
        if (dT < 0) {
            ++dT;
        }
        // A last column left alone is drawn from the segment's end sample,
        // with no sample of its own.
        const int32_t after = remaining - count;
        float nse = 0.0f;
        float nte = 0.0f;
        if (after > 1) {
            segmentEnd(x + count, after, nse, nte);
        }
#pragma GCC unroll 4
        for (int32_t i = 0; i < count; ++i) {
            PutColumn<W, Half>(dst, FetchTexel<F, K>(S, T));
            dst += kColumnPixels;
            S += static_cast<uint32_t>(dS);
            T += static_cast<uint32_t>(dT);
        }
        if (last) {
            return;
        }
        if (after == 1) {
            PutColumn<W, Half>(dst, FetchTexel<F, K>(Se, Te));
            return;
        }
        s = se;
        t = te;
        S = Se;
        T = Te;
        se = nse;
        te = nte;
        x += count;
        remaining = after;
    }
}

// Solid colour: a plain fill (or blend) of the run with gSpanColor.
template <SpanWrite W, bool Half>
void DrawSpanSolid(int32_t y, int32_t x0, int32_t x1, const Vector3*) {
    if (x1 <= x0) {
        return;
    }
    constexpr int kColumnPixels = Half ? 2 : 1;
    uint16_t* dst = gSpanTarget + gScanlineOffsets[y] + x0 * kColumnPixels;
    const uint16_t color = gSpanColor;
    for (int32_t x = x0; x < x1; ++x) {
        PutColumn<W, Half>(dst, color);
        dst += kColumnPixels;
    }
}

template <int Row, int Slot>
constexpr SpanRoutine SpanEntry() {
    constexpr SpanRowSpec spec = kSpanRowSpecs[Row & 15];
    constexpr bool half = Row >= kSpanRowHalf;
    if constexpr (spec.type == SpanRowType::Textured && Slot < kSpanTextureSlots) {
        return &DrawSpanTextured<spec.fetch, spec.write, half, Slot>;
    } else if constexpr (spec.type == SpanRowType::Solid && Slot == 0) {
        return &DrawSpanSolid<spec.write, half>;
    } else {
        return &DrawSpanNone;
    }
}

template <std::size_t... I>
constexpr std::array<SpanRoutine, sizeof...(I)> MakeSpanTable(std::index_sequence<I...>) {
    return {SpanEntry<int(I) / kSpanTableSlots, int(I) % kSpanTableSlots>()...};
}

} // namespace

// Constant-initialised: every entry is known at compile time.
constinit const std::array<SpanRoutine, kSpanTableRows* kSpanTableSlots> gSpanTable =
        MakeSpanTable(std::make_index_sequence<kSpanTableRows * kSpanTableSlots>());
