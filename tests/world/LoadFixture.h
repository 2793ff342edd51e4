// A fixture for the loader and texture-file tests: a temporary directory,
// the report redirected into it, load hooks that count their calls, and
// levels compiled into the directory and loaded.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/Report.h"
#include "support/SavedGlobal.h"
#include "support/TempDir.h"
#include "world/BspKey.h"
#include "world/BspWorld.h"
#include "world/EntityDef.h"
#include "world/KelFile.h"
#include "world/WorldLoadHooks.h"
#include "writers/KelWriter.h"
#include "writers/LevelCompiler.h"

// Counts each load hook's calls; noLighting starts at -1 so a test can tell it was never set, and
// gl is what rendererIsGL returns.
struct HookCalls {
    int loadSky = 0;
    int prepareGL = 0;
    int createModelTextures = 0;
    int entityResources = 0;
    int colors = 0;
    int gammaRamps = 0;
    int lightTables = 0;
    int noLighting = -1;
    int errors = 0;
    bool gl = false;
    std::string errorText;
};
// The hooks are captureless lambdas, so what they record has to live in a global.
inline HookCalls gHookCalls;

class LoadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting here keeps counts from an earlier test out of this one.
        gHookCalls = HookCalls();
        gWorldLoadHooks.loadSky = [] { ++gHookCalls.loadSky; };
        gWorldLoadHooks.prepareLevelGL = [] { ++gHookCalls.prepareGL; };
        gWorldLoadHooks.createModelTextures = [] { ++gHookCalls.createModelTextures; };
        gWorldLoadHooks.loadEntityResources = [] { ++gHookCalls.entityResources; };
        gWorldLoadHooks.readWorldspawnColors = [] { ++gHookCalls.colors; };
        gWorldLoadHooks.buildGammaRamps = [] { ++gHookCalls.gammaRamps; };
        gWorldLoadHooks.buildPaletteLightTable = [](int, const uint8_t*) { ++gHookCalls.lightTables; };
        gWorldLoadHooks.setNoLighting = [](int flag) { gHookCalls.noLighting = flag; };
        gWorldLoadHooks.rendererIsGL = [] { return gHookCalls.gl; };
        gWorldLoadHooks.showError = [](const char*, const char* text) {
            ++gHookCalls.errors;
            gHookCalls.errorText = text;
        };
        // Every test starts with its report in dir; a test may redirect it elsewhere, as the
        // refusal cases do.
        ReportRedirect((dir / "report.txt").c_str());
    }
    void TearDown() override {
        ReportRedirect(nullptr);
        // Closing the texture file here keeps one test's loaded file out of the next.
        CloseKelFile();
        ClearEntities();
    }
    std::string ReportText() const { return dir.Read("report.txt"); }

    // One palette and one 8 x 8 texture.
    static KelFileSpec SmallKel(int textures = 1) {
        KelFileSpec spec;
        spec.palettes.push_back({});
        // Every texture is 8 x 8 with palette 0; only the fourth argument differs, taking the
        // texture's index.
        for (int i = 0; i < textures; ++i) spec.textures.push_back(MakeKelTexture(8, 8, 0, uint8_t(i)));
        return spec;
    }

    // Compiles a description (JSON) and loads it; 1 on success.
    int CompileAndLoad(const std::string& text) {
        std::string error;
        bool ok = CompileLevelFiles(text, dir / "level.bsp", dir / "kel.kel", kDefaultBspKey, error);
        // A compile failure fails the test and returns 0 without trying to load.
        EXPECT_TRUE(ok) << error;
        if (!ok) return 0;
        // Files are looked up in dir; the search path ends in a slash.
        BspLoadInputs inputs{kDefaultBspKey, {dir.path() + "/"}};
        return BspWorld::Load((dir / "level.bsp").c_str(), inputs);
    }

    TempDir dir;
    SavedGlobal<WorldLoadHooks> saved{gWorldLoadHooks};
};
