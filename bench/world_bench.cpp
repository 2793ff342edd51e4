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

BspLumpBytes GenerateLevel(int n) {
    std::vector<BspPlane> planes = {{{0, 0, 1}, 0, 2}};
    std::vector<BspNode> nodes;
    std::vector<BspLeaf> leafs(size_t(n) + 2);
    for (BspLeaf& l : leafs) l.visOffsets[0] = l.visOffsets[1] = -1;
    for (int i = 0; i < n; ++i) {
        planes.push_back({{1, 0, 0}, float(i * 16), 0});
        BspNode node = {};
        node.planeIndex = i + 1;
        node.children[0] = int16_t(i + 1 < n ? i + 1 : ~0);
        node.children[1] = int16_t(~(i + 1));
        nodes.push_back(node);
    }
    std::vector<BspVertex> vertexes;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) vertexes.push_back({{float(x * 16), float(y * 16), 0}});
    std::vector<BspEdge> edges;
    std::vector<int32_t> faceEdges;
    std::vector<BspFace> faces;
    std::vector<uint16_t> faceIds;
    auto vertex = [&](int x, int y) { return uint16_t(y * (n + 1) + x); };
    const int lightPerFace = 3 * 2 * 2; // one style, 16 x 16 texels
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            BspFace f = {};
            f.firstFaceEdge = int32_t(faceEdges.size());
            f.edgeCount = 4;
            f.styles[0] = 0;
            f.styles[1] = f.styles[2] = f.styles[3] = 255;
            f.lightOffset = int32_t(faces.size()) * lightPerFace;
            uint16_t corners[4] = {vertex(x, y), vertex(x, y + 1), vertex(x + 1, y + 1), vertex(x + 1, y)};
            for (int k = 0; k < 4; ++k) {
                edges.push_back({{corners[k], corners[(k + 1) % 4]}});
                faceEdges.push_back(int32_t(edges.size()) - 1);
            }
            faceIds.push_back(uint16_t(faces.size()));
            faces.push_back(f);
        }
    leafs[1].faceIdCount = uint16_t(faceIds.size() > 65535 ? 65535 : faceIds.size());
    std::vector<BspClipNode> clipNodes = {{0, {-1, -2}}};
    std::vector<BspTexInfo> texInfos = {{{1, 0, 0, 0}, {0, 1, 0, 0}, 0, 0}};
    std::vector<BspModel> models(1);
    models[0].headNodes[0] = 0;
    BspLumpBytes lumps;
    lumps[LUMP_ENTITIES] = "{ \"classname\" \"worldspawn\" }\n{ \"classname\" \"info_player_start\" \"origin\" \"8 8 40\" }";
    lumps[LUMP_PLANES] = LumpOf(planes);
    lumps[LUMP_NODES] = LumpOf(nodes);
    lumps[LUMP_LEAFS] = LumpOf(leafs);
    lumps[LUMP_VERTEXES] = LumpOf(vertexes);
    lumps[LUMP_EDGES] = LumpOf(edges);
    lumps[LUMP_FACE_EDGES] = LumpOf(faceEdges);
    lumps[LUMP_FACES] = LumpOf(faces);
    lumps[LUMP_FACE_IDS] = LumpOf(faceIds);
    lumps[LUMP_CLIPNODES] = LumpOf(clipNodes);
    lumps[LUMP_TEXINFO] = LumpOf(texInfos);
    lumps[LUMP_MODELS] = LumpOf(models);
    lumps[LUMP_LIGHTING] = std::string(faces.size() * lightPerFace, char(100));
    lumps[LUMP_VISIBILITY_0] = std::string(size_t(n) * 8, char(0xff));
    return lumps;
}

void LoadLargeLevel(benchmark::State& state) {
    const int n = int(state.range(0));
    const int32_t version = state.range(1) ? BSP_VERSION_SCRAMBLED : 29;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zor_world_bench_" + std::to_string(n));
    std::filesystem::create_directories(dir);
    ReportRedirect((dir / "report.txt").c_str());
    KelFileSpec kel;
    kel.palettes.push_back({});
    kel.textures.push_back(MakeKelTexture(16, 16, 0));
    WriteKelFile(dir / "kel.kel", kel);
    std::string level = dir / "level.bsp";
    WriteBspFile(level, GenerateLevel(n), version);
    BspLoadInputs inputs{kDefaultBspKey, {dir.string() + "/"}};
    for (auto _ : state) {
        int valid = BspWorld::Load(level.c_str(), inputs);
        if (valid != 1) state.SkipWithError("the generated level did not load");
        benchmark::DoNotOptimize(valid);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(level)));
    state.counters["faces"] = double(gWorldFaceCount);
    ReportRedirect(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(LoadLargeLevel)->ArgsProduct({{16, 64, 141}, {0, 1}})->Unit(benchmark::kMillisecond);
