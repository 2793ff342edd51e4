// The level compiler command: zor-levelc DESCRIPTION.json LEVEL.bsp TEXTURES.kel
// compiles a level description into a BSP file and its texture file and
// prints the counts of every array.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "world/BspKey.h"
#include "writers/LevelCompiler.h"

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
    std::fputs(counts.c_str(), stdout);
    return 0;
}
