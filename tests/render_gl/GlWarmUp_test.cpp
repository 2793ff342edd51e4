// The level's warm-up leaves the walk's later frames no driver work that
// takes a page fault: counted by zor-render's walk of the demo level in a
// process of its own, so no earlier test has faulted anything in for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/DemoData.h"
#include "support/Needs.h"
#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

// The sanitizer's allocator and shadow memory fault in pages of their own
// on the first touch of every new place, so faults say nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerFaults = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerFaults = true;
#else
constexpr bool kSanitizerFaults = false;
#endif
#else
constexpr bool kSanitizerFaults = false;
#endif

// The number in "after it: N page faults" of the bench's summary; -1 when
// the line is missing.
long FaultsAfterFirstFrame(const std::string& out) {
    const std::string label = "after it: ";
    const size_t at = out.find(label);
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    const long n = std::strtol(out.c_str() + at + label.size(), &end, 10);
    return end && std::string(end).rfind(" page faults", 0) == 0 ? n : -1;
}

TEST(GlWarmUp, NoFrameOfTheWalkAfterTheFirstTakesAPageFault) {
    if (!std::filesystem::exists(TestBuildDir() + "/zor-render"))
        SKIP_MISSING() << "no zor-render in " << TestBuildDir();
    if (!HaveDemoLevel()) SKIP_MISSING() << "no demo level at " << DemoLevelPath();
    TempDir dir;
    for (const char* lighting : {"0", "1"}) {
        // The driver's own allocations, left when it unloads at exit, would
        // count as the command's leaks in the sanitizer build. The driver's
        // shader cache on disk is written by a thread of its own whenever
        // it gets to it, with faults in whatever frame that falls: off.
        const std::string command = "cd '" + TestBuildDir() +
                                    "' && ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true "
                                    "SDL_VIDEODRIVER=offscreen ZOR_CONFIG_DIR='" +
                                    (dir / "settings") + "' ZOR_DRIVE_C='" + (dir / "c") +
                                    "' ./zor-render bsp/Prez.bsp --renderer gl --size 160x120 --bench 100 --lighting " +
                                    lighting + " 2>&1";
        const CommandResult r = RunCommand(command);
        if (r.out.find("no OpenGL renderer") != std::string::npos || r.out.find("no video") != std::string::npos)
            SKIP_MISSING() << "no OpenGL: " << r.out;
        ASSERT_EQ(r.status, 0) << command << "\n" << r.out;
        const long faults = FaultsAfterFirstFrame(r.out);
        ASSERT_GE(faults, 0) << r.out;
        if (!kSanitizerFaults) {
            EXPECT_EQ(faults, 0) << "lighting " << lighting << "\n" << r.out;
        }
    }
}

} // namespace
