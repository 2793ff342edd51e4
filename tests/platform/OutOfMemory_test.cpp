#include <gtest/gtest.h>

#include <new>

#include "platform/Startup.h"

// Running out of memory anywhere ends the process with -1 after telling the
// user why (UI text 6, on stderr in UTF-8 as well as in a box).
TEST(OutOfMemoryDeathTest, HandlerShowsTheTextAndExitsMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
            {
                // Called as the allocator calls it: a real exhaustion would
                // also exhaust the sanitizer build's allocator first.
                std::set_new_handler(FatalOutOfMemory);
                std::get_new_handler()();
            },
            ::testing::ExitedWithCode(255), "Błąd alokacji pamięci");
}
