// Pixels per second of the main pixmap blitters: 16-bit plain, 8-bit with a
// palette, alpha bytes and run-length rows, each drawing a 256 × 256
// picture into a 640 × 480 16-bit target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Report.h"
#include "gfx2d/GraphicServer.h"
#include "writers/MetasetWriter.h"

using namespace writers;

namespace {

// One metaset of four pixmaps, each the same 256 × 256 picture in another layout, and a 640 × 480
// 16-bit target for them to be drawn into.
struct Scene {
    std::vector<uint8_t> pixels;
    Surface target{};
    Scene() {
        ReportRedirect((std::filesystem::temp_directory_path() / "zor-bench-report.txt").c_str());
        GraphicServer::Reset();
        Image img(256, 256);
        // The fourth value is 255 on alternating 32-pixel squares (x=40, y=0 gives 255) and x
        // elsewhere, so the alpha layouts meet both kinds of pixel.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                img.Set(x, y, uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t((x / 32 + y / 32) % 2 ? 255 : x));
        MetasetSpec spec;
        spec.recordFormats = {16};
        const Layout layouts[] = {{Pixels::Colour, Alpha::None, false},
                                  {Pixels::Palette8, Alpha::None, false},
                                  {Pixels::Colour, Alpha::Byte, false},
                                  {Pixels::Colour, Alpha::Byte, true}};
        // Ids follow the order of the layouts, so ids 1 to 4 are the plain, palette, alpha-byte
        // and run-length pixmaps that the benchmarks below draw.
        int id = 1;
        for (const Layout& l : layouts) {
            Frame f;
            f.image = img;
            f.layout = l;
            spec.pixmaps.push_back({id++, 1, false, {f}});
        }
        const std::string file = (std::filesystem::temp_directory_path() / "zor-bench.bmb").string();
        std::string error;
        // A failure is only printed, and the benchmarks still run.
        if (!WriteMetasetFile(spec, file, &error) || !GraphicServer::OpenMetaset(1, file.c_str()) ||
            !GraphicServer::LoadSet(1))
            fprintf(stderr, "bench metaset: %s\n", error.c_str());
        // 640 pixels of 2 bytes give the pitch of 1280 bytes.
        pixels.assign(640 * 2 * 480, 0x55);
        target = Surface{pixels.data(), 640, 480, 16, 1280, Rect{0, 0, 640, 480}, 0};
    }
};

// Built on first use and shared by all four benchmarks.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Draw(benchmark::State& state, int id) {
    Scene& s = TheScene();
    GraphicServer::SetTarget(&s.target);
    for (auto _ : state) {
        // At (100, 100) the picture ends at (356, 356), inside the target.
        GraphicServer::DrawPixmap(id, 100, 100, 0, 0);
        benchmark::ClobberMemory();
    }
    // Each draw covers 256 × 256 = 65536 pixels.
    state.SetItemsProcessed(state.iterations() * 256 * 256);
    state.SetLabel("items = pixels");
}

void BM_Gfx2dPlain16(benchmark::State& state) { Draw(state, 1); }
void BM_Gfx2dPalette8(benchmark::State& state) { Draw(state, 2); }
void BM_Gfx2dAlphaByte16(benchmark::State& state) { Draw(state, 3); }
void BM_Gfx2dRunLength16(benchmark::State& state) { Draw(state, 4); }

} // namespace

BENCHMARK(BM_Gfx2dPlain16);
BENCHMARK(BM_Gfx2dPalette8);
BENCHMARK(BM_Gfx2dAlphaByte16);
BENCHMARK(BM_Gfx2dRunLength16);
