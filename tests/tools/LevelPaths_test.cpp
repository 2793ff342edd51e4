// A level's texture search directories from every form of its path, with
// the current directory elsewhere than the data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "writers/LevelPaths.h"

namespace {

// Works in another directory for the life of the object.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

} // namespace

TEST(LevelPaths, TextureDirsFromEveryFormOfTheLevelsPath) {
    TempDir dir;
    std::filesystem::create_directories(dir / "game/bsp");
    std::filesystem::create_directories(dir / "elsewhere/deeper");
    const std::string root = std::filesystem::canonical(dir.path()).string();
    const std::string game = root + "/game/";
    const struct {
        const char* what;
        std::string level;
        std::string data; // the data directory expected
    } cases[] = {
            {"absolute, in bsp/", game + "bsp/Prez.bsp", game},
            {"relative, in bsp/", "../game/bsp/Prez.bsp", game},
            {"relative with dots", "./../game/bsp/../bsp/Prez.bsp", game},
            {"bsp/ in another case", "../game/BSP/Prez.bsp", game},
            {"in the data directory itself", "../game/Prez.bsp", game},
            {"in the current directory", "Prez.bsp", root + "/elsewhere/"},
            {"below the current directory", "deeper/Prez.bsp", root + "/elsewhere/deeper/"},
            {"a directory only named like bsp", "../game/bsp2/Prez.bsp", game + "bsp2/"},
    };
    InDirectory elsewhere(dir / "elsewhere");
    for (const auto& c : cases) {
        const std::vector<std::string> expected = {c.data + "data/", c.data};
        EXPECT_EQ(LevelTextureDirs(c.level), expected) << c.what;
    }
}
