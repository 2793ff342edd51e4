// Builds the demo level into the build directory given: bsp/Prez.bsp and
// data/kel.kel.
#include <cstdio>
#include <string>

#include "writers/DemoLevel.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zor-demolevel BUILD_DIR\n");
        return 2;
    }
    std::string error;
    if (!BuildDemoLevel(argv[1], error)) {
        std::fprintf(stderr, "zor-demolevel: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
