// Fuzzes the level loader with the input as the level file (plain or
// scrambled), then asks the queries of a level that loaded as valid.
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "FuzzFile.h"
#include "core/Report.h"
#include "world/BspKey.h"
#include "world/BspWorld.h"
#include "world/WorldArrays.h"
#include "writers/KelWriter.h"

namespace {

// Built once per process. The report goes to the fuzz directory, and a texture file of one palette
// and four 16 by 16 textures is written under kel/, so a level that names textures has a directory
// to search.
BspLoadInputs& Inputs() {
    static BspLoadInputs inputs = [] {
        ReportRedirect(FuzzPath("report.txt").c_str());
        KelFileSpec spec;
        spec.palettes.push_back({});
        for (int i = 0; i < 4; ++i) spec.textures.push_back(MakeKelTexture(16, 16, 0));
        std::string dir = FuzzPath("kel");
        mkdir(dir.c_str(), 0700);
        std::string bytes = BuildKelFile(spec);
        WriteFuzzFile(dir + "/kel.kel", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        BspLoadInputs in;
        in.key = kDefaultBspKey;
        in.textureDirs = {dir + "/"};
        return in;
    }();
    return inputs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BspLoadInputs& inputs = Inputs();
    static const std::string level = FuzzPath("level.bsp");
    if (!WriteFuzzFile(level, data, size)) return 0;
    // Cleared before each load so that every input starts with no visibility set left from the one
    // before.
    gVisibilitySet = 0;
    // Only a result of 1 counts as a valid level; any other result ends the input before the
    // queries run.
    if (BspWorld::Load(level.c_str(), inputs) != 1) return 0;
    // One point at the origin, one nearby and one far off, each sent through every point query and
    // all three hulls.
    float points[3][3] = {{0, 0, 0}, {16, -8, 40}, {-1000, 500, 3}};
    for (const float* p : points) {
        BspWorld::PointInLeaf(p, 0, -1);
        BspWorld::IsPointSolid(p);
        for (int hull = 0; hull < 3; ++hull) BspWorld::HullPointContents(p, 0, hull, -1);
        BspWorld::FindSphereLeafs(p, 32);
        BspWorld::FindBodyLeafs(p, 16, 48);
    }
    // At most the first 64 faces are tested, which bounds the time one input can take.
    for (int32_t face = 0; face < gWorldFaceCount && face < 64; ++face) {
        float margin = 1;
        float distance;
        float dir[3] = {0.3f, -0.2f, 1};
        BspWorld::PointInFace(face, points[1], &margin, 1);
        BspWorld::RayHitsFace(face, points[1], dir, &distance, 1);
    }
    // Ends with set 0 selected, so the global holds 0 again for the next input.
    BspWorld::SelectVisibilitySet(1);
    BspWorld::SelectVisibilitySet(0);
    return 0;
}
