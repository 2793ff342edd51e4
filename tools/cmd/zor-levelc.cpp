// The level compiler command: zor-levelc DESCRIPTION.json LEVEL.bsp TEXTURES.kel
// compiles a level description into a BSP file and its texture file (which
// the level names), checks the result by loading it as the program does,
// its texture file from the program's search path, and prints the counts of
// every array. A level the loader would refuse, or whose texture file the
// program would not find, is an error: its reason is printed and neither
// file is kept.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os/Path.h"

#include "world/BspKey.h"
#include "world/BspWorld.h"
#include "writers/LevelCompiler.h"
#include "writers/LevelPaths.h"
#include "writers/ToolReport.h"

namespace {

// The texture file the program would open for the level: the first of its
// search directories holding the name, or an empty string.
std::string TextureFileFound(const std::vector<std::string>& dirs, const std::string& name) {
    for (const std::string& dir : dirs) {
        struct stat st {};
        const std::string path = os::ResolvePath(dir + name);
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return "";
}

// Whether the program, opening the level, finds the texture file that was
// written; the reason when it does not.
bool TextureFileReached(const std::string& bspPath, const std::string& kelPath, std::string& why) {
    const std::vector<std::string> dirs = LevelTextureDirs(bspPath);
    const std::string name = std::filesystem::path(kelPath).filename().string();
    const std::string found = TextureFileFound(dirs, name);
    std::error_code failed;
    if (!found.empty() && std::filesystem::equivalent(found, kelPath, failed)) return true;
    why = found.empty() ? "the program looks for " + name + " in " + dirs[0] + " and " + dirs[1] + ", not at " + kelPath
                        : "the program would open " + found + ", not the texture file written at " + kelPath;
    why += " (write it into the level's data directory or its data/)";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zor-levelc DESCRIPTION.json LEVEL.bsp TEXTURES.kel\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zor-levelc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error, counts;
    if (!CompileLevelFiles(text.str(), argv[2], argv[3], kDefaultBspKey, error, &counts)) {
        std::fprintf(stderr, "zor-levelc: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The level is loaded as the program loads it, from where the program
    // looks for its texture file; the loader says why it refuses a level in
    // report lines.
    std::string why;
    if (!TextureFileReached(argv[2], argv[3], why)) {
        std::fprintf(stderr, "zor-levelc: %s: %s\n", argv[1], why.c_str());
        std::remove(argv[2]);
        std::remove(argv[3]);
        return 1;
    }
    ToolReport report;
    const BspLoadInputs inputs{kDefaultBspKey, LevelTextureDirs(argv[2])};
    if (BspWorld::Load(argv[2], inputs) != 1) {
        report.CopyToStderr();
        std::fprintf(stderr, "zor-levelc: %s: the program's loader refuses the compiled level (reason above)\n",
                     argv[1]);
        std::remove(argv[2]);
        std::remove(argv[3]);
        return 1;
    }
    std::fputs(counts.c_str(), stdout);
    return 0;
}
