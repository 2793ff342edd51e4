// The level compiler command: zor-levelc DESCRIPTION.json LEVEL.bsp TEXTURES.kel
// compiles a level description into a BSP file and its texture file, checks
// the result by loading it as the program does, and prints the counts of
// every array. A level the loader would refuse is an error: its reason is
// printed and neither file is kept.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "world/BspKey.h"
#include "world/BspWorld.h"
#include "writers/LevelCompiler.h"
#include "writers/ToolReport.h"

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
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
    // The loader says why it refuses a level in report lines.
    ToolReport report;
    const BspLoadInputs inputs{kDefaultBspKey, {DirectoryOf(argv[3])}};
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
