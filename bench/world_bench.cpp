// Loading a large generated level: a grid of n x n floor faces with light
// maps, a chain of n nodes, in plain and scrambled form. Bytes processed
// are the level file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Report.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"
#include "writers/BspWriter.h"
#include "writers/KelWriter.h"

namespace {

// Node i splits on plane i + 1 at x = 16 * i. Its front child is the next node, or leaf 0 for the
// last node, and its back child is leaf i + 1, which is why there are n + 2 leaves. For example, n
// = 2 gives nodes {1, ~1} and {~0, ~2}.
BspLumpBytes GenerateLevel(int n) {
    BspRecords r;
    r.entities = "{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"info_player_start\" \"origin\" \"8 8 40\" }";
    r.planes = {{{0, 0, 1}, 0, 2}};
    r.leafs.resize(size_t(n) + 2);
    for (BspLeaf& l : r.leafs) l.visOffsets[0] = l.visOffsets[1] = -1;
    for (int i = 0; i < n; ++i) {
        r.planes.push_back({{1, 0, 0}, float(i * 16), 0});
        BspNode node = {};
        node.planeIndex = i + 1;
        node.children[0] = int16_t(i + 1 < n ? i + 1 : ~0);
        node.children[1] = int16_t(~(i + 1));
        r.nodes.push_back(node);
    }
    // The (n + 1) squared vertices lie 16 units apart, and vertex(x, y) indexes them row by row.
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) r.vertexes.push_back({{float(x * 16), float(y * 16), 0}});
    auto vertex = [&](int x, int y) { return uint16_t(y * (n + 1) + x); };
    const int lightPerFace = 3 * 2 * 2; // one style, 16 x 16 texels
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            BspFace f = {};
            f.firstFaceEdge = int32_t(r.faceEdges.size());
            f.edgeCount = 4;
            f.styles[0] = 0;
            f.styles[1] = f.styles[2] = f.styles[3] = 255;
            // Each face's light starts right after the previous face's 12 bytes. For example, face
            // 3 starts at 36.
            f.lightOffset = int32_t(r.faces.size()) * lightPerFace;
            // Every face pushes four edges of its own, so the level has 4 * n * n edges, and no
            // edge is shared between faces.
            uint16_t corners[4] = {vertex(x, y), vertex(x, y + 1), vertex(x + 1, y + 1), vertex(x + 1, y)};
            for (int k = 0; k < 4; ++k) {
                r.edges.push_back({{corners[k], corners[(k + 1) % 4]}});
                r.faceEdges.push_back(int32_t(r.edges.size()) - 1);
            }
            r.faceIds.push_back(uint16_t(r.faces.size()));
            r.faces.push_back(f);
        }
    // Leaf 1 lists every face, with the count capped at what a uint16_t holds. For n = 141 there
    // are 19881 faces, which is below the cap.
    r.leafs[1].faceIdCount = uint16_t(r.faceIds.size() > 65535 ? 65535 : r.faceIds.size());
    r.clipNodes = {{0, {-1, -2}}};
    r.texInfos = {{{1, 0, 0, 0}, {0, 1, 0, 0}, 0, 0}};
    r.models.resize(1);
    r.models[0].headNodes[0] = 0;
    // The light lump is exactly faces times 12 bytes, all of value 100, so each face's offset
    // stays inside it.
    r.light = std::string(r.faces.size() * lightPerFace, char(100));
    // The visibility data is n * 8 bytes with every bit set.
    r.visibility[0] = std::string(size_t(n) * 8, char(0xff));
    return LumpsOf(r);
}

void LoadLargeLevel(benchmark::State& state) {
    const int n = int(state.range(0));
    // Argument 1 chooses between the scrambled form and plain version 29.
    const int32_t version = state.range(1) ? BSP_VERSION_SCRAMBLED : 29;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zor_world_bench_" + std::to_string(n));
    std::filesystem::create_directories(dir);
    ReportRedirect((dir / "report.txt").c_str());
    KelFileSpec kel;
    kel.palettes.push_back({});
    kel.textures.push_back(MakeKelTexture(16, 16, 0));
    WriteKelFile(dir / "kel.kel", kel);
    std::string level = dir / "level.bsp";
    // The file is written once before timing, so the loop measures only BspWorld::Load.
    WriteBspFile(level, GenerateLevel(n), version);
    BspLoadInputs inputs{kDefaultBspKey, {dir.string() + "/"}};
    for (auto _ : state) {
        int valid = BspWorld::Load(level.c_str(), inputs);
        if (valid != 1) state.SkipWithError("the generated level did not load");
        benchmark::DoNotOptimize(valid);
    }
    // Bytes processed are the file size once per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(level)));
    state.counters["faces"] = double(gWorldFaceCount);
    ReportRedirect(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace

// The product of three sizes and two forms gives six benchmarks.
BENCHMARK(LoadLargeLevel)->ArgsProduct({{16, 64, 141}, {0, 1}})->Unit(benchmark::kMillisecond);
