// Where the tests find the demo data the build makes (graphics, sounds,
// levels) and the build's programs: below the build directory, which every
// test executable knows (ZOR_TEST_BUILD_DIR, set by the test main).
#pragma once
#include <string>

// The build directory.
std::string TestBuildDir();
// A file below the build directory, e.g. BuildFile("data/P_GAME.BMB").
std::string BuildFile(const std::string& relative);
// The demo level, and whether the build made it (a test that needs it
// skips without it).
std::string DemoLevelPath();
bool HaveDemoLevel();
