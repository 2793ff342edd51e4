// The level compiler command fails, with the reason, for a level the
// program's loader would refuse, and keeps no file of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "tools/ToolRun.h"
#include "writers/DemoLevel.h"

namespace {

CommandResult Compile(const TempDir& dir, const std::string& json) {
    dir.Write("level.json", json);
    return RunCommand("'" + BuildDir() + "/zor-levelc' '" + (dir / "level.json") + "' '" + (dir / "level.bsp") + "' '" +
                      (dir / "kel.kel") + "' 2>&1");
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
