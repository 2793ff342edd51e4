// Span routines (ns per pixel, every row and slot, several run lengths) and
// block builders (texels per second, every builder).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render_sl/ShadeTables.h"
#include "render_sl/SpanRoutines.h"
#include "render_sl/SurfaceBuilders.h"

namespace {

// Each span routine in the table gets one benchmark per run length here, so every entry that is
// not DrawSpanNone is measured five times.
constexpr int kSpanLengths[] = {1, 16, 32, 33, 320};

// The span globals hold raw pointers into these vectors, so a SpanBench has to outlive the timing
// loop that uses it.
struct SpanBench {
    std::vector<uint16_t> texels;
    std::vector<int32_t> warp;
    std::vector<uint16_t> target;
};

// The slot picks a texture width of 1 << slot and the height is fixed at 64, so both wrap masks
// below are a power of two minus one. For example, slot 6 gives 64 columns and 64 * 66 texels.
void RunSpan(benchmark::State& state, int row, int slot, int length) {
    SpanBench b;
    const int width = 1 << slot;
    const int height = 64;
    b.texels.assign(size_t(width * (height + 2)), 0x1234);
    for (size_t i = 0; i < b.texels.size(); ++i) b.texels[i] = uint16_t(i * 2654435761u >> 16);
    b.warp.resize(256);
    // The 256 warp entries fall in [-65536, 65535]. For example, i = 1 gives 9973 - 65536 =
    // -55563.
    for (int i = 0; i < 256; ++i) b.warp[size_t(i)] = (i * 9973 % 131072) - 65536;
    // Row 0 of the target starts at its first pixel, because the scanline offset is 0. The run is
    // asked for from 1 to 1 + length inside 2 * (length + 8) pixels.
    b.target.assign(size_t(2 * (length + 8)), 0x4321);
    gScanlineOffsets[0] = 0;
    gSpanTarget = b.target.data();
    // Only the low four bits of the row choose the kind. Warped kinds read texels from row 0, and
    // the others start one row in.
    const bool warped = (row & 15) == kSpanRowWarped || (row & 15) == kSpanRowWarpedCopy ||
                        (row & 15) == kSpanRowBlendWarped565 || (row & 15) == kSpanRowBlendWarped555;
    gSpanTexels = b.texels.data() + (warped ? 0 : width);
    gSpanWarpTable = b.warp.data();
    gSpanWrapMaskS = uint32_t(width - 1);
    gSpanWrapMaskT = uint32_t(height - 1);
    gSpanTexelWidth = width;
    gSpanTexelHeight = height;
    gSpanColor = 0x7bef;
    // A receding plane: perspective across the run, texels within the surface.
    const float columns = float(length);
    // The first two gradients are divided by the run length, so the texture coordinates sweep the
    // same share of the texture whatever the length.
    const Vector3 g[3] = {{0.9f * width / columns * 0.002f, 0.0f, 0.05f * width * 0.002f},
                          {0.3f * height / columns * 0.002f, 0.0f, 0.1f * height * 0.002f},
                          {0.0000005f, 0.0f, 0.002f}};
    const SpanRoutine routine = gSpanTable[size_t(row * kSpanTableSlots + slot)];
    for (auto _ : state) {
        routine(0, 1, 1 + length, g);
        benchmark::DoNotOptimize(b.target.data());
        benchmark::ClobberMemory();
    }
    // With kIsRate | kInvert, the reported value is seconds divided by (pixels / 1e9). For
    // example, 1000 runs of 320 pixels in 0.32 ms give 1 ns per pixel.
    state.counters["ns_per_pixel"] = benchmark::Counter(double(length) * double(state.iterations()) / 1e9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunBuilder(benchmark::State& state, bool rgb, int entry) {
    // Entries 0 to 15 split into 1 to 4 styles and mips 0 to 3. For example, entry 6 gives 3
    // styles at mip 1 with a 32x32 view.
    const int styles = entry % 4 + 1;
    const int mip = entry / 4;
    std::vector<uint8_t> texture(size_t(64 * 64));
    for (size_t i = 0; i < texture.size(); ++i) texture[i] = uint8_t(i * 37);
    for (int i = 0; i < kPaletteLightTableSize; ++i) gPaletteLightTables[0][i] = uint16_t(i * 7);
    FaceLightInfo info;
    info.extents[0] = 128;
    info.extents[1] = 128;
    info.sizeClass = 7;
    info.styleCount = styles;
    info.lightSampleCount = 9 * 9;
    // There are three bytes per light sample per style, so 4 styles of 81 samples need 972 bytes.
    std::vector<uint8_t> light(size_t(styles * 3 * info.lightSampleCount));
    for (size_t i = 0; i < light.size(); ++i) light[i] = uint8_t(i * 13);
    info.lightMap = light.data();
    TextureView view;
    view.mip = mip;
    view.width = 64 >> mip;
    view.height = 64 >> mip;
    view.texels = texture.data();
    std::vector<uint16_t> out(size_t(SurfaceBufferTexels(info, mip)));
    const SurfaceBuilder builder = (rgb ? gSurfaceBuildersRgb : gSurfaceBuildersMono)[size_t(entry)];
    for (auto _ : state) {
        builder(out.data(), view, info);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Each build counts the (128 >> mip) squared texels of the 128x128 face extents, so mip 1
    // counts 64 * 64.
    state.SetItemsProcessed(int64_t(state.iterations()) * (128 >> mip) * (128 >> mip));
}

// Registration runs during static initialization, before the benchmark runner lists or runs
// anything.
[[maybe_unused]] const bool kRegistered = [] {
    for (int row = 0; row < kSpanTableRows; ++row) {
        for (int slot = 0; slot < kSpanTableSlots; ++slot) {
            if (gSpanTable[size_t(row * kSpanTableSlots + slot)] == &DrawSpanNone) continue;
            for (int length : kSpanLengths) {
                const std::string name = "Span/row:" + std::to_string(row) + "/slot:" + std::to_string(slot) +
                                         "/len:" + std::to_string(length);
                benchmark::RegisterBenchmark(name.c_str(), RunSpan, row, slot, length)->MinTime(0.02);
            }
        }
    }
    for (int rgb = 0; rgb < 2; ++rgb) {
        for (int entry = 0; entry < 16; ++entry) {
            const std::string name = std::string(rgb ? "BuildSurfaceRgb" : "BuildSurfaceMono") +
                                     "/styles:" + std::to_string(entry % 4 + 1) + "/mip:" + std::to_string(entry / 4);
            benchmark::RegisterBenchmark(name.c_str(), RunBuilder, rgb != 0, entry)->MinTime(0.05);
        }
    }
    return true;
}();

} // namespace
