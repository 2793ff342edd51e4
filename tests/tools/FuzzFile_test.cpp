// The fuzz targets' scratch files: a process's directory goes with the
// process, and one left by a process that died is removed by the next
// start, so long fuzz runs do not fill the temporary directory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "support/TempDir.h"

namespace {

// Runs body in a child process with TMPDIR set to dir; true when the child
// exited normally with status 0 (its exit handlers ran).
template <class Body>
bool InChild(const std::string& dir, Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", dir.c_str(), 1);
        body();
        std::exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

TEST(FuzzFile, AProcessLeavesNoFilesBehind) {
    TempDir tmp;
    ASSERT_TRUE(InChild(tmp.path(), [] {
        const std::string path = FuzzPath("input.bin");
        const uint8_t bytes[] = {1, 2, 3};
        if (!WriteFuzzFile(path, bytes, sizeof bytes) || !std::filesystem::exists(path)) std::exit(3);
    }));
    EXPECT_TRUE(Entries(tmp.path()).empty());
}

TEST(FuzzFile, ADeadProcessesDirectoryIsRemovedOnTheNextStart) {
    TempDir tmp;
    // A process id that is gone: a child that has already been reaped.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    int status = 0;
    ASSERT_EQ(waitpid(dead, &status, 0), dead);
    tmp.Write("zor_fuzz_" + std::to_string(dead) + "/input.bin", "left by a crash");
    tmp.Write("zor_fuzz_notapid/keep", "not ours");
    ASSERT_TRUE(InChild(tmp.path(), [] { (void)FuzzDirectory(); }));
    EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"zor_fuzz_notapid"});
}

} // namespace
