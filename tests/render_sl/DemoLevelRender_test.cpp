// The demo level drawn by the software renderer from fixed views at a fixed
// clock: golden image hashes (a mismatch writes the picture beside the
// build), and a 1600x1200 frame with the warp border that writes nothing
// outside its target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/Report.h"
#include "measure/OpenSpaceWalk.h"
#include "os/Clock.h"
#include "render/CurrentRenderer.h"
#include "render/RenderLevel.h"
#include "render/RenderView.h"
#include "render/Renderer.h"
#include "render/View.h"
#include "render_sl/LightStyleValues.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/RendererSL.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/TexturePages.h"
#include "support/DemoData.h"
#include "support/DemoLevelOpen.h"
#include "support/IdleRenderer.h"
#include "support/Needs.h"
#include "support/Pictures.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/BspKey.h"
#include "world/KelFile.h"
#include "world/WorldLoadHooks.h"

namespace {

uint64_t Fnv1a(const std::vector<uint16_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : pixels) {
        h = (h ^ (p & 0xff)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

class DemoLevelRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
        os::Clock::UseFake(0x10000000u, 1234);
        ASSERT_TRUE(level_.Open());
    }
    void TearDown() override {
        gView->SetWarpBorder(0);
        gView->reducedQuality = 0;
        level_.Close();
        os::Clock::UseReal();
    }
    DemoLevelOpen level_;
};

struct GoldenView {
    const char* name;
    float pos[3];
    uint16_t angles[3]; // pitch, roll, yaw
    uint64_t hash;
};

TEST_F(DemoLevelRender, FixedViewsMatchTheirGoldenImages) {
    EXPECT_EQ(gSkyLoaded, 1) << "the demo level's sky texture";
    const GoldenView views[] = {
            {"start", {256, 96, 60}, {0, 0, 16384}, 0x44ba012d790c25f3ull},
            {"sky", {256, 256, 60}, {52000, 0, 8192}, 0x387e06a37c05f6beull},
            {"pool", {-300, 256, 60}, {5461, 0, 49152}, 0xc3c83bfe885dc974ull},
            {"corridor", {400, 256, 60}, {0, 0, 16384}, 0xc010a6bacade54baull},
    };
    const int32_t w = 320;
    const int32_t h = 240;
    for (const GoldenView& v : views) {
        std::vector<uint16_t> pixels(size_t(w * h));
        ASSERT_EQ(RenderLevelFrame(pixels.data(), w, h, Vector3{v.pos[0], v.pos[1], v.pos[2]}, v.angles), 1);
        const uint64_t hash = Fnv1a(pixels);
        EXPECT_EQ(hash, v.hash) << v.name << ": 0x" << std::hex << hash;
        if (hash != v.hash) KeepPicture(std::string("render_") + v.name + ".bmp", pixels.data(), 2 * w, w, h, 16);
    }
}

struct WalkFrames {
    std::vector<uint64_t> hashes;
    int64_t builtInStepFrames = 0; // surfaces built in frames that see new style values
};

// The bench walk from a freshly opened level on a clock stepping 20 ms a frame.
WalkFrames WalkTheLevel(bool buildAhead) {
    WalkFrames out;
    CloseRenderLevel();
    os::Clock::SetFakeElapsed(1234);
    RenderLevelOptions options;
    options.textureDirs = {BuildFile("data/")};
    options.key = kDefaultBspKey;
    if (!OpenRenderLevel(DemoLevelPath().c_str(), options)) return out;
    SurfaceCache& cache = SoftwareRenderer()->Cache();
    cache.SetBuildAhead(buildAhead);
    const float start[3] = {256, 96, 60};
    const uint16_t angles[3] = {0, 0, 16384};
    const int32_t w = 160;
    const int32_t h = 120;
    std::vector<uint16_t> pixels(size_t(w * h));
    int32_t values[12] = {};
    for (const WalkPoint& p : PlanOpenSpaceWalk(start, angles, 400)) {
        os::Clock::Advance(20);
        const int64_t built = cache.SurfacesBuilt();
        RenderLevelFrame(pixels.data(), w, h, Vector3{p.position[0], p.position[1], p.position[2]}, p.angles);
        bool step = false;
        for (int i = 0; i < 12; ++i) {
            step = step || values[i] != gLightStyleValues[i][0];
            values[i] = gLightStyleValues[i][0];
        }
        if (step && !out.hashes.empty()) out.builtInStepFrames += cache.SurfacesBuilt() - built;
        out.hashes.push_back(Fnv1a(pixels));
    }
    cache.SetBuildAhead(true);
    return out;
}

// Building ahead of the light-style steps changes when surfaces are built,
// never a pixel of a frame.
TEST_F(DemoLevelRender, BuildingAheadOfLightStepsDrawsTheSameFrames) {
    const WalkFrames ahead = WalkTheLevel(true);
    const WalkFrames onDemand = WalkTheLevel(false);
    ASSERT_EQ(ahead.hashes.size(), 400u);
    ASSERT_EQ(onDemand.hashes.size(), 400u);
    for (size_t i = 0; i < ahead.hashes.size(); ++i) ASSERT_EQ(ahead.hashes[i], onDemand.hashes[i]) << "frame " << i;
    // The steps' frames find many of their surfaces ready (the rest are of
    // faces that come into view at the step, and the share of the next step).
    EXPECT_LT(ahead.builtInStepFrames * 3, onDemand.builtInStepFrames * 2)
            << ahead.builtInStepFrames << " " << onDemand.builtInStepFrames;
}

struct Sight {
    const char* name;
    float pos[3];
    uint16_t angles[3]; // pitch, roll, yaw
    bool water;         // the pool in sight
};

uint64_t PageBytes(int32_t texture) {
    const KelTexture& t = gKelTextures[texture];
    return uint64_t(t.bytesPerFrame) * t.frameCount;
}

// Under a page budget far below the level's textures the other rooms push
// the water's page out and take its memory, and the water is read again
// elsewhere: the pool drawn then is the pool of a fresh render, texel for
// texel. Once with room for the largest page (the sky is drawn), once with
// room for little more than the water (the sky's page is refused).
TEST_F(DemoLevelRender, AfterTexturePagesWereEvictedTheWaterIsDrawnAsInAFreshRender) {
    SavedGlobal<TexturePageLimits> savedLimits{gTexturePageLimits};
    TempDir dir;
    ReportRedirect((dir / "report.txt").c_str());
    const int32_t water = FindTextureByName("water");
    ASSERT_GE(water, 0);
    ASSERT_NE(gKelTextures[water].warpStyle, 0);
    uint64_t largest = 0;
    uint64_t all = 0;
    for (uint32_t i = 0; i < gKelHeader.textureCount; ++i) {
        largest = std::max(largest, PageBytes(int32_t(i)));
        all += PageBytes(int32_t(i));
    }
    const Sight pool = {"pool", {-300, 256, 60}, {5461, 0, 49152}, true};
    const Sight elsewhere[] = {
            {"start", {256, 96, 60}, {0, 0, 16384}, false},     {"sky", {256, 256, 60}, {52000, 0, 8192}, false},
            {"corridor", {400, 256, 60}, {0, 0, 16384}, false}, {"gallery", {1024, 256, 60}, {0, 0, 16384}, false},
            {"upper room", {1024, 830, 160}, {0, 0, 0}, false},
    };
    std::vector<Sight> walk;
    for (int round = 0; round < 3; ++round) {
        walk.push_back(pool);
        walk.insert(walk.end(), std::begin(elsewhere), std::end(elsewhere));
    }
    walk.push_back(pool);

    const int32_t w = 160;
    const int32_t h = 120;
    for (const uint64_t budget : {largest, PageBytes(water) + PageBytes(water) / 2}) {
        ASSERT_LT(budget, all);
        CloseRenderLevel();
        gTexturePageLimits.budget = uint32_t(budget);
        RenderLevelOptions options;
        options.textureDirs = {BuildFile("data/")};
        options.key = kDefaultBspKey;
        ASSERT_EQ(OpenRenderLevel(DemoLevelPath().c_str(), options), 1);
        std::vector<std::vector<uint16_t>> frames;
        // The pool sights whose water page went after the pool was last seen.
        int32_t poolsAfterEviction = 0;
        bool waterWent = false;
        for (const Sight& s : walk) {
            poolsAfterEviction += s.water && waterWent;
            frames.emplace_back(size_t(w * h));
            ASSERT_EQ(RenderLevelFrame(frames.back().data(), w, h, Vector3{s.pos[0], s.pos[1], s.pos[2]}, s.angles), 1)
                    << s.name;
            waterWent = !s.water && (waterWent || gKelTextureStates[water].texels == nullptr);
        }
        EXPECT_EQ(poolsAfterEviction, 3) << budget;
        // Each sight again with every surface and page released first.
        std::vector<uint16_t> fresh(size_t(w * h));
        for (size_t i = 0; i < walk.size(); ++i) {
            const Sight& s = walk[i];
            FlushKelTextures();
            ASSERT_EQ(RenderLevelFrame(fresh.data(), w, h, Vector3{s.pos[0], s.pos[1], s.pos[2]}, s.angles), 1);
            size_t differ = 0;
            for (size_t p = 0; p < fresh.size(); ++p) differ += fresh[p] != frames[i][p];
            EXPECT_EQ(differ, 0u) << s.name << " (sight " << i << ") under a budget of " << budget;
            if (differ)
                KeepPicture("evicted_" + std::to_string(budget) + "_" + std::to_string(i) + ".bmp", frames[i].data(),
                            2 * w, w, h, 16);
        }
    }
    ReportRedirect(nullptr);
}

TEST_F(DemoLevelRender, ARendererThatIsNotReadyLeavesTheLevelToTheSoftwareRenderer) {
    level_.Close();
    TempDir dir;
    ReportRedirect((dir / "report.txt").c_str());
    IdleRenderer other; // the level cannot be prepared for it
    const bool opened = level_.Open(&other);
    ReportRedirect(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(gCurrentRenderer.Drawing(), SoftwareRenderer());
    EXPECT_NE(dir.Read("report.txt")
                      .find("The level is drawn by the software renderer: the renderer chosen is not ready"),
              std::string::npos)
            << dir.Read("report.txt");
    const uint16_t angles[3] = {0, 0, 16384};
    std::vector<uint16_t> pixels(64 * 48);
    EXPECT_EQ(RenderLevelFrame(pixels.data(), 64, 48, Vector3{256, 96, 60}, angles), 1);
}

TEST_F(DemoLevelRender, LargestFrameWithTheWarpBorderStaysInItsTarget) {
    const int32_t w = 1600;
    const int32_t h = 1200;
    const int32_t pad = 8;
    const int32_t pitch = w + 2 * pad;
    const uint16_t canary = 0xA5C3;
    for (int32_t quality = 0; quality < 4; quality += 3) {
        std::vector<uint16_t> frame(size_t(pitch) * size_t(h + 2 * pad), canary);
        uint16_t* target = frame.data() + pad * pitch + pad;
        gView->SetWarpBorder(1);
        gView->reducedQuality = quality;
        const uint16_t angles[3] = {0, 0, 16384};
        ASSERT_EQ(RenderView(WholeScreenViewport(w, h, target, 2 * pitch), Vector3{256, 96, 60}, angles), 1);
        int32_t outside = 0;
        int32_t inside = 0;
        for (int32_t y = 0; y < h + 2 * pad; ++y) {
            for (int32_t x = 0; x < pitch; ++x) {
                const bool in = y >= pad && y < pad + h && x >= pad && x < pad + w;
                const bool written = frame[size_t(y * pitch + x)] != canary;
                if (!in && written) ++outside;
                if (in && written) ++inside;
            }
        }
        EXPECT_EQ(outside, 0) << quality;
        EXPECT_GT(inside, w * h * 9 / 10) << quality;
    }
}

// The command's exit status for the arguments, run in the build directory.
int RunRender(const std::string& args, const TempDir& dir) {
    const std::string command = "cd '" + TestBuildDir() + "' && ./zor-render " + args + " > '" + (dir / "out.txt") +
                                "' 2> '" + (dir / "err.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ZorRender, WritesThePictureAndRefusesBadLevelsAndPositions) {
    const std::string program = BuildFile("zor-render");
    if (FILE* f = std::fopen(program.c_str(), "rb")) {
        std::fclose(f);
    } else {
        SKIP_MISSING() << "no zor-render at " << program;
    }
    TempDir dir;
    const std::string picture = dir / "frame.bmp";
    ASSERT_EQ(RunRender("bsp/Prez.bsp --size 64x48 --time 500 --out '" + picture + "'", dir), 0)
            << ReadWholeFile(dir / "err.txt");
    // 24-bit rows of 64 pixels after the 54-byte headers.
    EXPECT_EQ(ReadWholeFile(picture).size(), 54u + 64u * 3u * 48u);

    EXPECT_EQ(RunRender("bsp/NoSuchLevel.bsp", dir), 1);
    EXPECT_NE(ReadWholeFile(dir / "err.txt").find("NoSuchLevel.bsp"), std::string::npos);
    EXPECT_EQ(RunRender("bsp/Prez.bsp --pos 100000 0 0", dir), 1);
    EXPECT_NE(ReadWholeFile(dir / "err.txt").find("outside the level"), std::string::npos);
    EXPECT_EQ(RunRender("bsp/Prez.bsp --pos 1 nan 2", dir), 1);
    EXPECT_EQ(RunRender("bsp/Prez.bsp --size 0x10", dir), 1);
    EXPECT_EQ(RunRender("bsp/Prez.bsp --bench 8 --size 64x48", dir), 0);
    EXPECT_NE(ReadWholeFile(dir / "out.txt").find("fps"), std::string::npos);
    EXPECT_NE(ReadWholeFile(dir / "out.txt").find("along the walk"), std::string::npos);
    EXPECT_EQ(RunRender("bsp/Prez.bsp --bench 4 --size 64x48 --fixed-view", dir), 0);
    EXPECT_NE(ReadWholeFile(dir / "out.txt").find("from the fixed view"), std::string::npos);
    // Inside the hall but against its west wall: no room for the walk to start.
    EXPECT_EQ(RunRender("bsp/Prez.bsp --bench 4 --size 64x48 --pos 2 96 60", dir), 1);
    EXPECT_NE(ReadWholeFile(dir / "err.txt").find("no walk through open space"), std::string::npos)
            << ReadWholeFile(dir / "err.txt");
    EXPECT_EQ(RunRender("bsp/Prez.bsp --renderer sw", dir), 1);
    EXPECT_NE(ReadWholeFile(dir / "err.txt").find("bad renderer sw"), std::string::npos);
    EXPECT_EQ(RunRender("bsp/Prez.bsp --lighting 2", dir), 1);
}

// The level's texture file is found from the level's path, whatever the
// current directory: the repository root (the build directory's parent),
// the build directory, its bsp/, and the root of the file system.
TEST(ZorRender, FindsTheTextureFileFromAnyDirectory) {
    const std::filesystem::path build = std::filesystem::canonical(TestBuildDir());
    const std::string name = build.filename().string();
    TempDir dir;
    const struct {
        std::string cwd, level;
    } cases[] = {
            {build.parent_path().string(), name + "/bsp/Prez.bsp"},
            {build.string(), "bsp/Prez.bsp"},
            {(build / "bsp").string(), "Prez.bsp"},
            {"/", (build / "bsp/Prez.bsp").string()},
            {(build / "data").string(), "../bsp/Prez.bsp"},
    };
    for (const auto& c : cases) {
        const std::string command = "cd '" + c.cwd + "' && '" + (build / "zor-render").string() + "' '" + c.level +
                                    "' --size 32x24 --out '" + (dir / "frame.bmp") + "' > /dev/null 2> '" +
                                    (dir / "err.txt") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.cwd << ": " << c.level << "\n"
                                                   << ReadWholeFile(dir / "err.txt");
    }
}

// The command reads the program's settings (the user's level key) without
// writing them (a missing value gets no default written), keeps its report lines out of the program's report file,
// and prints the loader's reason when a level does not open.
TEST(ZorRender, UsesTheProgramsSettingsReadOnlyAndItsOwnReport) {
    TempDir dir;
    const std::string env = "ZOR_DRIVE_C='" + (dir / "drive_c") + "' ZOR_CONFIG_DIR='" + (dir / "config") + "' ";
    dir.Write("config/registry.reg",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tessaron\\ZOR Presentation\\Path]\n"
              "\"BSPKey\"=\"not the key\"\n\n");
    const std::string settings = dir.Read("config/registry.reg");
    dir.Write("short.bsp", std::string(200, '\x1d'));
    EXPECT_EQ(std::system(("cd '" + TestBuildDir() + "' && " + env + "./zor-render '" + (dir / "short.bsp") +
                           "' > /dev/null 2> '" + (dir / "err.txt") + "'")
                                  .c_str()) != 0,
              true);
    EXPECT_NE(ReadWholeFile(dir / "err.txt").find("Level "), std::string::npos) << ReadWholeFile(dir / "err.txt");
    EXPECT_EQ(dir.Read("config/registry.reg"), settings);
    EXPECT_FALSE(std::filesystem::exists(dir / "drive_c/RAPORT_ZOR_PREZ.TXT"));
}

} // namespace
