// The main of every test executable: tests run without a display or a sound
// card, so SDL is pointed at its headless drivers unless the caller chose.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ZOR_TEST_BUILD_DIR", ZOR_TEST_BUILD_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
