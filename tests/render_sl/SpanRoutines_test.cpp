// The span table against a scalar reference model of the segment scheme,
// pixel for pixel, with canary pixels around every span.
#include "render_sl/SpanRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render_sl/SurfaceRecord.h"

namespace {

// What each table row does, written out apart from the code under test.
enum class Kind {
    // Empty rows draw nothing, Opaque copies texels, Warped fetches through the warp table, Solid
    // fills with the span colour, Keyed skips the key texel, and the Blend kinds halve and add the
    // source and target in 565 or 555 layout.
    Empty,
    Opaque,
    Warped,
    Solid,
    Keyed,
    Blend565,
    BlendWarped565,
    BlendSolid565,
    Blend555,
    BlendWarped555
};

// The test indexes this with row & 15, so each block of sixteen table rows repeats the same kinds;
// rows at or past kSpanRowHalf are drawn at double width.
const Kind kRowKinds[16] = {
        Kind::Opaque,   Kind::Warped,         Kind::Solid, Kind::Empty,    Kind::Opaque,         Kind::Warped,
        Kind::Solid,    Kind::Empty,          Kind::Keyed, Kind::Blend565, Kind::BlendWarped565, Kind::BlendSolid565,
        Kind::Blend555, Kind::BlendWarped555, Kind::Solid, Kind::Empty,
};

// Every kind that reads texels: Solid and BlendSolid565 take gSpanColor instead, and Empty touches
// nothing.
bool IsTextured(Kind k) {
    return k == Kind::Opaque || k == Kind::Warped || k == Kind::Keyed || k == Kind::Blend565 ||
           k == Kind::BlendWarped565 || k == Kind::Blend555 || k == Kind::BlendWarped555;
}
// The kinds that offset each coordinate through the 256-entry warp table and wrap both coordinates
// with the size masks.
bool IsWarped(Kind k) { return k == Kind::Warped || k == Kind::BlendWarped565 || k == Kind::BlendWarped555; }

// 16.16 by rounding to nearest, ties to even, kept modulo 2^32.
uint32_t RefFix(double v) {
    // Under the default rounding mode std::nearbyint rounds halves to even, so 1.5/65536 gives 2
    // and 0.5/65536 gives 0.
    const double r = std::nearbyint(v * 65536.0);
    // Converting through int64 first keeps negative results defined; the uint32 cast then keeps
    // the low 32 bits, so -1.0 gives 0xffff0000 and 32768.0 gives 0x80000000.
    return static_cast<uint32_t>(static_cast<int64_t>(r));
}

// Division that rounds toward negative infinity instead of toward zero: -7 / 2 truncates to -3,
// leaves remainder -1 with operands of opposite sign, and becomes -4.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Reads a 16.16 value as two's complement, so falling differences and arithmetic shifts keep their
// sign.
int32_t Signed(uint32_t v) { return static_cast<int32_t>(v); }

struct Surface {
    std::vector<uint16_t> texels; // exactly the buffer: reads outside it fault under the sanitizer
    int rowWidth = 1;
    int height = 1; // direct: surface rows; warped: wrap height
    int offset = 0; // gSpanTexels - texels.data()
    // 256 offsets for warped surfaces, empty otherwise; SetGlobals then passes a null table.
    std::vector<int32_t> warp;
};

// The column coordinates of the segment scheme, one (S, T) per column.
std::vector<std::pair<uint32_t, uint32_t>> RefCoords(const Vector3* g, int y, int x0, int x1, int segment, bool clamp,
                                                     int width, int height) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    if (x1 <= x0) {
        return out;
    }
    // Each gradient holds an x step, a y step and a constant; the y part is folded in once per row
    // and rounded to float, and the x part is added per column.
    const float sRow = float(double(g[0].y) * y + double(g[0].z));
    const float tRow = float(double(g[1].y) * y + double(g[1].z));
    const float zRow = float(double(g[2].y) * y + double(g[2].z));
    // NaN and negatives go to 0 and anything above the limit to the limit; the limit sits one
    // 16.16 unit under the size, so width 64 gives at most 64·65536 − 1, whose integer part is 63.
    auto keep = [](float v, float limit) {
        if (std::isnan(v) || v < 0.0f) return 0.0f;
        return v > limit ? limit : v;
    };
    // Perspective divide in double: s and t are divided by the z gradient at column x and rounded
    // to float; only direct (non-warped) rows clamp them into the surface.
    auto exact = [&](int x, float& s, float& t) {
        const double w = 1.0 / (double(g[2].x) * x + double(zRow));
        s = float((double(g[0].x) * x + double(sRow)) * w);
        t = float((double(g[1].x) * x + double(tRow)) * w);
        if (clamp) {
            s = keep(s, float(width) - 1.0f / 65536);
            t = keep(t, float(height) - 1.0f / 65536);
        }
    };
    float s, t;
    exact(x0, s, t);
    int x = x0;
    while (x < x1) {
        const int r = x1 - x;
        // A lone remaining column takes the exact sample with no step; with 33 columns and
        // segments of 32, column 32 is drawn from the sample that ended the first segment.
        if (r == 1) {
            out.push_back({RefFix(s), RefFix(t)});
            break;
        }
        // The last segment covers all remaining columns and samples its own last column; a full
        // segment instead samples the first column of the next one, which becomes that segment's
        // start.
        const bool last = r <= segment;
        const int c = last ? r : segment;
        float se, te;
        exact(last ? x + c - 1 : x + c, se, te);
        const uint32_t S = RefFix(s), T = RefFix(t);
        int64_t dS, dT;
        // The power-of-two division applies whenever c equals segment, even for a last segment
        // whose end sample lies on its own last column: s = x over 32 columns gives a step of
        // 31·65536 / 32 = 63488, and column 31 reads 1968128 >> 16 = 30.
        if (c == segment) {
            dS = FloorDiv(Signed(RefFix(se) - S), segment);
            dT = FloorDiv(Signed(RefFix(te) - T), segment);
        } else {
            // A shorter last segment steps by the float difference times the float reciprocal of
            // c, rounded to 16.16.
            dS = Signed(RefFix((double(se) - double(s)) * double(1.0f / float(c))));
            dT = Signed(RefFix((double(te) - double(t)) * double(1.0f / float(c))));
        }
        // Negative steps are raised by one unit: -65536 becomes -65535, so from S = 40·65536 − 16
        // column 16 lands on exactly 24·65536 and reads texel 24 rather than 23.
        if (dS < 0) ++dS;
        if (dT < 0) ++dT;
        for (int i = 0; i < c; ++i) {
            // Unsigned sums wrap modulo 2^32, so a falling step added i times stays a 16.16
            // coordinate.
            out.push_back({S + uint32_t(dS * i), T + uint32_t(dT * i)});
        }
        if (last) break;
        // The end sample is carried over as the next start rather than recomputed.
        s = se;
        t = te;
        x += c;
    }
    return out;
}

uint16_t RefFetch(const Surface& surf, Kind kind, uint32_t S, uint32_t T, int64_t* index) {
    const int rw = surf.rowWidth;
    int64_t i;
    if (IsWarped(kind)) {
        const int32_t* w = surf.warp.data();
        // The S offset is looked up by T's integer part and the T offset by S's, each masked to
        // 0..255.
        const int32_t wu = w[(Signed(T) >> 16) & 255];
        const int32_t wv = w[(Signed(S) >> 16) & 255];
        // After the offset the integer parts are masked with size minus one, which wraps only for
        // power-of-two widths and heights.
        const int64_t col = int64_t(Signed(S + uint32_t(wu)) >> 16) & (rw - 1);
        const int64_t row = int64_t(Signed(T + uint32_t(wv)) >> 16) & (surf.height - 1);
        i = col + row * rw;
    } else {
        i = int64_t(Signed(S) >> 16) + int64_t(Signed(T) >> 16) * rw;
    }
    *index = surf.offset + i;
    // at() throws on an index outside the buffer, so a reference read past the guard rows fails
    // the test instead of reading stray memory.
    return surf.texels.at(size_t(surf.offset + i));
}

// Shifting right one halves every channel and the mask drops the bit that crossed in from the
// channel above; two halves never carry, e.g. 0xffff over 0xffff in 565 gives 0x7bef + 0x7bef =
// 0xf7de.
uint16_t RefBlend(uint16_t c, uint16_t d, uint16_t m) { return uint16_t(((c >> 1) & m) + ((d >> 1) & m)); }

// Applies what a row does to a copy of the canvas.
void RefDraw(std::vector<uint16_t>& canvas, int pitch, Kind kind, bool half, const Surface& surf, const Vector3* g,
             int y, int x0, int x1, uint16_t color) {
    // Empty rows and empty or reversed runs leave the canvas untouched.
    if (kind == Kind::Empty || x1 <= x0) return;
    const int px = half ? 2 : 1;
    // Solid kinds keep this colour in every column; textured kinds overwrite it below.
    std::vector<uint16_t> texel(size_t(x1 - x0), color);
    if (IsTextured(kind)) {
        // Half-width rows step in segments of 16 columns, full rows in 32; only direct rows clamp.
        const auto coords = RefCoords(g, y, x0, x1, half ? 16 : 32, !IsWarped(kind), surf.rowWidth, surf.height);
        for (size_t i = 0; i < coords.size(); ++i) {
            int64_t index;
            texel[i] = RefFetch(surf, kind, coords[i].first, coords[i].second, &index);
        }
    }
    for (int x = x0; x < x1; ++x) {
        uint16_t* p = &canvas[size_t(y * pitch + x * px)];
        const uint16_t c = texel[size_t(x - x0)];
        uint16_t v = c;
        switch (kind) {
            case Kind::Keyed:
                // The exact value 0x0020 leaves the target pixel, and in half mode its neighbour,
                // as they were.
                if (c == 0x0020) continue;
                break;
            case Kind::Blend565:
            case Kind::BlendWarped565:
            case Kind::BlendSolid565:
                // Blends read only the left pixel; in half mode the result is written to both.
                v = RefBlend(c, p[0], 0x7bef);
                break;
            case Kind::Blend555:
            case Kind::BlendWarped555:
                v = RefBlend(c, p[0], 0x3def);
                break;
            default:
                break;
        }
        p[0] = v;
        if (half) p[1] = v;
    }
}

struct GradientCase {
    const char* name;
    Vector3 g[3];
};

// s and t in texels of the surface: in range, perspective across and past
// the edges (the clamp), falling steps, and non-finite values.
std::vector<GradientCase> GradientCases(int rowWidth, int height) {
    const float w = float(rowWidth), h = float(height);
    std::vector<GradientCase> cases;
    cases.push_back({"affine", {{w / 130.0f, 0.01f, 0.3f}, {h / 170.0f, 0.02f, 0.1f}, {0.0f, 0.0f, 1.0f}}});
    cases.push_back({"perspective",
                     {{0.02f * w, 0.001f, -0.2f * w}, {0.011f * h, -0.003f, 0.4f * h}, {0.004f, 0.0005f, 0.6f}}});
    cases.push_back({"falling", {{-w / 37.0f, 0.0f, 1.4f * w}, {-h / 51.0f, 0.1f, 1.2f * h}, {-0.001f, 0.0f, 1.0f}}});
    // keep sends the NaN s to 0 and the infinite t to the last row, so direct rows still read
    // inside the surface.
    cases.push_back({"nan", {{NAN, 0.0f, 0.0f}, {0.0f, 0.0f, INFINITY}, {0.0f, 0.0f, 1.0f}}});
    return cases;
}

// slot chooses a row width of 2^slot. Warped surfaces are 8 rows that wrap, with offsets within ±3
// texels; direct surfaces are 6 rows with a guard row above and below, starting one row in.
Surface MakeSurface(Kind kind, int slot, std::mt19937& rng) {
    Surface surf;
    surf.rowWidth = 1 << slot;
    std::uniform_int_distribution<int> pick(0, 0xffff);
    if (IsWarped(kind)) {
        surf.height = 8;
        surf.texels.resize(size_t(surf.rowWidth * surf.height));
        surf.offset = 0;
        surf.warp.resize(256);
        std::uniform_int_distribution<int32_t> warp(-3 * 65536, 3 * 65536);
        for (auto& v : surf.warp) v = warp(rng);
    } else {
        surf.height = 6;
        surf.texels.resize(size_t(surf.rowWidth * (surf.height + 2)));
        surf.offset = surf.rowWidth; // one row past the upper guard row
    }
    for (auto& t : surf.texels) {
        t = uint16_t(pick(rng));
        // About one texel in five is forced to the key value so keyed rows skip some columns.
        if (pick(rng) % 5 == 0) t = 0x0020; // some key texels
    }
    return surf;
}

// Copies the surface into the globals the span routines read; each mask is the size minus one.
void SetGlobals(const Surface& surf, uint16_t color) {
    gSpanTexels = surf.texels.data() + surf.offset;
    gSpanWarpTable = surf.warp.empty() ? nullptr : surf.warp.data();
    gSpanWrapMaskS = uint32_t(surf.rowWidth - 1);
    gSpanWrapMaskT = uint32_t(surf.height - 1);
    gSpanColor = color;
    gSpanTexelWidth = surf.rowWidth;
    gSpanTexelHeight = surf.height;
}

constexpr int kRows = 5;
constexpr int kY = 3;
// Lengths around 16 and 32 cover full segments, shorter last segments and the lone-column tail for
// both segment sizes.
const int kLengths[] = {1, 2, 15, 16, 17, 31, 32, 33, 100};

TEST(SpanTable, EveryRowAndSlotMatchesTheReferencePixelForPixel) {
    std::mt19937 rng(1234);
    for (int row = 0; row < kSpanTableRows; ++row) {
        const Kind kind = kRowKinds[row & 15];
        const bool half = row >= kSpanRowHalf;
        for (int slot = 0; slot < kSpanTableSlots; ++slot) {
            const SpanRoutine routine = gSpanTable[size_t(row * kSpanTableSlots + slot)];
            ASSERT_NE(routine, nullptr) << row << "," << slot;
            // Textured rows fill slots 0 to 8, one per row width from 1 to 256; Solid and
            // BlendSolid565 fill only slot 0; every other entry must be DrawSpanNone and is
            // checked against an Empty reference.
            const bool filled = IsTextured(kind) ? slot < 9 : (kind != Kind::Empty && slot == 0);
            if (!filled) {
                EXPECT_EQ(routine, &DrawSpanNone) << "row " << row << " slot " << slot;
            }
            const Kind effective = filled ? kind : Kind::Empty;
            // Rows that read no texels still get an Opaque surface so every global is set.
            const Surface surf = MakeSurface(IsTextured(kind) ? kind : Kind::Opaque, slot < 9 ? slot : 0, rng);
            for (const auto& gc : GradientCases(surf.rowWidth, surf.height)) {
                // Non-finite gradients never reach the warped rows (the scan
                // conversion draws such faces in their solid colour).
                if (IsWarped(kind) && std::string(gc.name) == "nan") continue;
                for (int length : kLengths) {
                    const int x0 = 3;
                    const int x1 = x0 + length;
                    // Starting at x0 = 3 and padding each row by four pixels leaves canary pixels
                    // on both sides and in the four other rows; the random canvas shows any stray
                    // write.
                    const int pitch = (half ? 2 : 1) * (x1 + 4);
                    std::vector<uint16_t> canvas(size_t(pitch * kRows));
                    std::uniform_int_distribution<int> pick(0, 0xffff);
                    for (auto& p : canvas) p = uint16_t(pick(rng));
                    std::vector<uint16_t> expected = canvas;
                    const uint16_t color = uint16_t(pick(rng));
                    RefDraw(expected, pitch, effective, half, surf, gc.g, kY, x0, x1, color);

                    // Routines find row y through gScanlineOffsets, so the offsets are set before
                    // each call.
                    for (int r = 0; r < kRows; ++r) gScanlineOffsets[r] = r * pitch;
                    gSpanTarget = canvas.data();
                    SetGlobals(surf, color);
                    routine(kY, x0, x1, gc.g);
                    ASSERT_EQ(canvas, expected)
                            << "row " << row << " slot " << slot << " case " << gc.name << " length " << length;
                }
            }
        }
    }
}

// Every table entry is called, DrawSpanNone included; the target begins 16 pixels in, so a write
// before x0 would still land inside the canvas and show.
TEST(SpanTable, EmptyOrReversedRunsWriteNothing) {
    std::vector<uint16_t> canvas(64, 0x1234);
    gScanlineOffsets[0] = 0;
    gSpanTarget = canvas.data() + 16;
    std::vector<uint16_t> texels(256 * 3, 0x5555);
    gSpanTexels = texels.data() + 256;
    const Vector3 g[3] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    for (const SpanRoutine routine : gSpanTable) {
        routine(0, 5, 5, g);
        routine(0, 6, 2, g);
    }
    EXPECT_EQ(canvas, std::vector<uint16_t>(64, 0x1234));
}

// One texel under every column: draws the value c over the target d.
uint16_t DrawOne(int row, uint16_t c, uint16_t d, uint16_t* right = nullptr) {
    uint16_t canvas[4] = {d, right ? *right : d, 0xdead, 0xdead};
    uint16_t texels[3] = {c, c, c};
    gScanlineOffsets[0] = 0;
    gSpanTarget = canvas;
    gSpanTexels = texels + 1;
    gSpanTexelWidth = 1;
    gSpanTexelHeight = 1;
    gSpanColor = c;
    const Vector3 g[3] = {{0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 1}};
    gSpanTable[size_t(row * kSpanTableSlots)](0, 0, 1, g);
    EXPECT_EQ(canvas[2], 0xdead);
    if (right) *right = canvas[1];
    return canvas[0];
}

TEST(SpanBlend, HalvesEachChannelWithoutCarry) {
    struct Case {
        int row;
        uint16_t texel, pixel, result;
    } cases[] = {
            {kSpanRowBlend565, 0xf800, 0x07e0, 0x7be0},
            {kSpanRowBlend565, 0x0000, 0xffff, 0x7bef},
            {kSpanRowBlend565, 0xffff, 0xffff, 0xf7de},
            {kSpanRowBlend565, 0xffff, 0x0000, 0x7bef},
            {kSpanRowBlend555, 0x7fff, 0x0000, 0x3def},
            {kSpanRowBlend555, 0x7fff, 0x7fff, 0x7bde},
            {kSpanRowBlendSolid565, 0xf800, 0x07e0, 0x7be0},
            {kSpanRowBlend565 + kSpanRowHalf, 0xf800, 0x07e0, 0x7be0},
            {kSpanRowBlendSolid565 + kSpanRowHalf, 0xf800, 0x07e0, 0x7be0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawOne(c.row, c.texel, c.pixel), c.result) << "row " << c.row << " texel " << c.texel;
    }
}

TEST(SpanBlend, HalfResolutionMixesWithTheLeftPixelOnly) {
    uint16_t right = 0xffff;
    // The right pixel starts at 0xffff yet ends at the same 0x7bef as the left, so only the left
    // pixel was read.
    EXPECT_EQ(DrawOne(kSpanRowBlend565 + kSpanRowHalf, 0xffff, 0x0000, &right), 0x7bef);
    EXPECT_EQ(right, 0x7bef);
}

TEST(SpanKeyed, KeyTexelIsSkippedAndItsNeighboursDrawn) {
    for (int row : {kSpanRowKeyed, kSpanRowKeyed + kSpanRowHalf}) {
        // Only 0x0020 exactly is skipped; values differing from it in any bit are drawn.
        EXPECT_EQ(DrawOne(row, 0x0020, 0x4444), 0x4444);
        EXPECT_EQ(DrawOne(row, 0x0021, 0x4444), 0x0021);
        EXPECT_EQ(DrawOne(row, 0x8020, 0x4444), 0x8020);
    }
}

TEST(SpanSolid, FillsExactlyTheRun) {
    for (int row : {kSpanRowSolid, kSpanRowSolidCopy, kSpanRowSolid555, kSpanRowSolid + kSpanRowHalf}) {
        for (int length : {1, 31, 32, 33, 100}) {
            const int px = row >= kSpanRowHalf ? 2 : 1;
            std::vector<uint16_t> canvas(size_t(px * (length + 10)), 0x1111);
            gScanlineOffsets[0] = 0;
            gSpanTarget = canvas.data();
            gSpanColor = 0x7777;
            // A null gradient pointer shows the solid routines draw without reading the gradients.
            gSpanTable[size_t(row * kSpanTableSlots)](0, 5, 5 + length, nullptr);
            int written = 0;
            for (size_t i = 0; i < canvas.size(); ++i) {
                const bool inside = int(i) >= 5 * px && int(i) < (5 + length) * px;
                EXPECT_EQ(canvas[i], inside ? 0x7777 : 0x1111);
                written += canvas[i] == 0x7777;
            }
            // Counting written pixels as well shows no pixel inside the run was skipped.
            EXPECT_EQ(written, px * length);
        }
    }
}

// One texel row of 64 texels whose value is their column.
std::vector<uint16_t> DrawColumns(int row, const Vector3* g, int length) {
    std::vector<uint16_t> texels(64 * 3);
    for (int i = 0; i < 64 * 3; ++i) texels[size_t(i)] = uint16_t(i % 64);
    std::vector<uint16_t> canvas(size_t(length), 0xffff);
    gScanlineOffsets[0] = 0;
    gSpanTarget = canvas.data();
    gSpanTexels = texels.data() + 64;
    gSpanTexelWidth = 64;
    gSpanTexelHeight = 1;
    gSpanTable[size_t(row * kSpanTableSlots + 6)](0, 0, length, g);
    return canvas;
}

TEST(SpanStepping, LastSegmentOfThirtyTwoDividesByThirtyTwo) {
    // s = x: the end sample lies on pixel 31, yet the step is a 32nd of the
    // difference, so the last pixel reads texel 30.
    const Vector3 g[3] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    const auto out = DrawColumns(kSpanRowOpaque, g, 32);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[30], 29);
    EXPECT_EQ(out[31], 30);
}

TEST(SpanStepping, FallingOneTexelPerPixelStepsByMinus65535) {
    // s = 40 - 16/65536 - x over 33 pixels: the full segment's step -65536 is
    // raised by one, which lifts pixels 16 to 31 back over the texel edge;
    // pixel 32 takes the exact sample.
    const Vector3 g[3] = {{-1, 0, 40.0f - 16.0f / 65536}, {0, 0, 0}, {0, 0, 1}};
    const auto out = DrawColumns(kSpanRowOpaque, g, 33);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[size_t(i)], 39 - i) << i;
    for (int i = 16; i < 32; ++i) EXPECT_EQ(out[size_t(i)], 40 - i) << i;
    // The exact sample at column 32 is 40 − 16/65536 − 32, just under 8, so texel 7.
    EXPECT_EQ(out[32], 7);
}

// With s = 5x − 10, column 0 clamps up from −10 to 0, and column 33, at s = 155, clamps down to
// 63.
TEST(SpanStepping, DirectSamplesAreClampedToTheSurface) {
    // s runs from -10 to far past the 64 texels: every read stays in the row.
    const Vector3 g[3] = {{5, 0, -10}, {0, 0, 0}, {0, 0, 1}};
    const auto out = DrawColumns(kSpanRowOpaque, g, 40);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[33], 63);
    EXPECT_EQ(out[39], 63);
}

TEST(SpanWarped, ZeroWarpDrawsTheMaskedCoordinates) {
    // s = 17.5, wrap mask 15: column 1.
    std::vector<int32_t> warp(256, 0);
    std::vector<uint16_t> texels(16 * 16);
    for (int i = 0; i < 256; ++i) texels[size_t(i)] = uint16_t(i);
    uint16_t canvas[2] = {0, 0};
    gScanlineOffsets[0] = 0;
    gSpanTarget = canvas;
    gSpanTexels = texels.data();
    gSpanWarpTable = warp.data();
    gSpanWrapMaskS = 15;
    gSpanWrapMaskT = 15;
    const Vector3 g[3] = {{0, 0, 17.5f}, {0, 0, 18.25f}, {0, 0, 1}};
    // t = 18.25 masks to row 2, and slot 4 gives rows of 16, so the texel is 2·16 + 1.
    gSpanTable[size_t(kSpanRowWarped * kSpanTableSlots + 4)](0, 0, 1, g);
    EXPECT_EQ(canvas[0], 2 * 16 + 1);
}

TEST(SpanFixed, RoundsToNearestEven) {
    // SpanFixed must round the same way as RefFix, which the reference model relies on.
    EXPECT_EQ(SpanFixed(1.0), 65536);
    EXPECT_EQ(SpanFixed(-1.0), -65536);
    EXPECT_EQ(SpanFixed(0.5 / 65536), 0);
    EXPECT_EQ(SpanFixed(1.5 / 65536), 2);
    EXPECT_EQ(SpanFixed(-0.5 / 65536), 0);
    EXPECT_EQ(SpanFixed(32768.0), INT32_MIN); // the low 32 bits wrap
}

// For an unwarped record the texel pointer skips one guard row of rowWidth; the masks come from
// the wrap sizes and the texel sizes from rowWidth and height. A nonzero warpStyle drops the guard
// offset and installs the table.
TEST(SetSpanSurface, LitSurfacesStartPastTheGuardRow) {
    uint16_t texels[16 * 4] = {};
    SurfaceRecord record;
    record.rowWidth = 16;
    record.height = 2;
    record.wrapWidth = 16;
    record.wrapHeight = 8;
    record.texels = texels;
    record.solidColor = 0x1234;
    SetSpanSurface(record, nullptr);
    EXPECT_EQ(gSpanTexels, texels + 16);
    EXPECT_EQ(gSpanWrapMaskS, 15u);
    EXPECT_EQ(gSpanWrapMaskT, 7u);
    EXPECT_EQ(gSpanColor, 0x1234);
    EXPECT_EQ(gSpanTexelWidth, 16);
    EXPECT_EQ(gSpanTexelHeight, 2);
    const int32_t warp[256] = {};
    record.warpStyle = 1;
    SetSpanSurface(record, warp);
    EXPECT_EQ(gSpanTexels, texels);
    EXPECT_EQ(gSpanWarpTable, warp);
}

} // namespace
