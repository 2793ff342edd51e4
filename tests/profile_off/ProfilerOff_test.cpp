// The profiler as a build without it sees it: this executable compiles its
// sections out whatever the build's setting, so the setting no CI build
// uses is checked by every build. Its own executable, because one class
// with two layouts in one program is not allowed.
#undef ZOR_PROFILE
#define ZOR_PROFILE 0
#include "core/Profiler.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfilerOff, SectionsCompileOutToNothing) {
    const uint64_t before = gProfilerCounts[PR_view_draw];
    { ProfilerSection s(PR_view_draw); }
    EXPECT_EQ(gProfilerCounts[PR_view_draw], before);
    EXPECT_EQ(sizeof(ProfilerSection), 1u);
}

} // namespace
