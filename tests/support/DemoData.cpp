#include "support/DemoData.h"

#include <cstdlib>
#include <filesystem>

std::string TestBuildDir() {
    // The caller may point the tests at another build; else this one.
    if (const char* dir = std::getenv("ZOR_TEST_BUILD_DIR")) return dir;
    return ZOR_TEST_BUILD_DIR;
}

std::string BuildFile(const std::string& relative) { return TestBuildDir() + "/" + relative; }

std::string DemoLevelPath() { return BuildFile("bsp/Prez.bsp"); }

bool HaveDemoLevel() {
    std::error_code ec;
    return std::filesystem::is_regular_file(DemoLevelPath(), ec);
}
