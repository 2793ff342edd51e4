// The level compiler command fails, with the reason, for a level the
// program's loader would refuse or whose texture file the program would not
// find, and keeps no file of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "tools/ToolRun.h"
#include "writers/DemoLevel.h"

namespace {

CommandResult Compile(const TempDir& dir, const std::string& json, const std::string& bsp = "level.bsp",
                      const std::string& kel = "kel.kel") {
    dir.Write("level.json", json);
    return RunCommand("'" + BuildFile("zor-levelc") + "' '" + (dir / "level.json") + "' '" + (dir / bsp) + "' '" +
                      (dir / kel) + "' 2>&1");
}

} // namespace

TEST(LevelCommand, LevelsTheLoaderRefusesFailWithTheReason) {
    const std::string start = R"({"classname": "info_player_start", "origin": [32,32,32], "angle": 0})";
    const struct {
        const char* what;
        std::string json;
        const char* reason;
    } cases[] = {
            // A room no wider than the body's hull leaves no clip node.
            {"64-unit room", R"({"boxes": [{"min": [0,0,0], "max": [64,64,64]}], "entities": [)" + start + "]}",
             "a required lump is empty"},
            {"start at nan",
             R"({"boxes": [{"min": [0,0,0], "max": [256,256,256]}], "entities": [{"classname": "info_player_start",
            "origin": "nan nan nan", "angle": 0}]})",
             "must be finite numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const CommandResult r = Compile(dir, c.json);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "level.bsp"));
        EXPECT_FALSE(std::filesystem::exists(dir / "kel.kel"));
    }
    TempDir dir;
    const CommandResult demo = Compile(dir, DemoLevelJson());
    EXPECT_EQ(demo.status, 0) << demo.out;
    EXPECT_NE(demo.out.find("clip nodes: "), std::string::npos) << demo.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "level.bsp"));
}

// The level names the texture file it is written with, and the self-check
// opens that file where the program looks for it: beside the level or in
// data/ of its data directory (the parent of a bsp/ directory).
TEST(LevelCommand, TheLevelNamesTheTextureFileTheProgramFinds) {
    const std::string demo = DemoLevelJson(); // its worldspawn names kel.kel
    const std::string start = R"({"classname": "info_player_start", "origin": [128,128,60], "angle": 0})";
    const std::string unnamed = R"({"boxes": [{"min": [0,0,0], "max": [256,256,128]}], "entities": [)" + start + "]}";
    const struct {
        const char* what;
        std::string json;
        std::string bsp, kel;
        const char* reason; // null: compiled and kept
    } cases[] = {
            {"any name beside the level", demo, "level.bsp", "textures.kel", nullptr},
            {"data/ of the data directory", demo, "game/bsp/level.bsp", "game/data/textures.kel", nullptr},
            {"the data directory of a bsp/ level", demo, "game/BSP/level.bsp", "game/textures.kel", nullptr},
            {"a description naming no texture file", unnamed, "level.bsp", "room.kel", nullptr},
            {"a name longer than the loader holds", demo, "level.bsp", std::string(100, 'k'),
             "the texture file's name \"kkk"},
            {"where the program does not look", demo, "game/bsp/level.bsp", "elsewhere/textures.kel",
             "the program looks for textures.kel in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::filesystem::create_directories(std::filesystem::path(dir / c.bsp).parent_path());
        std::filesystem::create_directories(std::filesystem::path(dir / c.kel).parent_path());
        const CommandResult r = Compile(dir, c.json, c.bsp, c.kel);
        EXPECT_EQ(r.status, c.reason ? 1 : 0) << r.out;
        if (c.reason) {
            EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        }
        EXPECT_EQ(std::filesystem::exists(dir / c.bsp), !c.reason);
        EXPECT_EQ(std::filesystem::exists(dir / c.kel), !c.reason);
    }
}
