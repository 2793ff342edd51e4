#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The test runner gives every test the drivers that work without a display
// or a sound card; tests that open SDL rely on it.
TEST(TestEnvironment, SdlDriversAreHeadless) {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(std::string(video), "offscreen");
    EXPECT_EQ(std::string(audio), "dummy");
}
