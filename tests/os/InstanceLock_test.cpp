#include "os/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/TempDir.h"

using os::InstanceLock;

TEST(InstanceLock, SecondHolderSeesTheLockHeldUntilItIsReleased) {
    TempDir dir;
    const std::string path = dir / "ZOR.lock";
    InstanceLock first;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::Acquired);

    // Another process, as a second program start would be.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock other;
        _exit(other.Acquire(path) == InstanceLock::Result::HeldByAnother ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A second open file description in this process conflicts as well.
    InstanceLock second;
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::HeldByAnother);
    EXPECT_FALSE(second.Held());

    first.Release();
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, OtherFailuresAreNoSecondInstance) {
    TempDir dir;
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(dir / "missing/ZOR.lock"), InstanceLock::Result::Failed);
    EXPECT_FALSE(lock.Error().empty());

    // A symbolic link is never followed, even to a file that exists.
    dir.Write("target", "");
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "ZOR.lock").c_str()), 0);
    EXPECT_EQ(lock.Acquire(dir / "ZOR.lock"), InstanceLock::Result::Failed);
    EXPECT_EQ(ReadWholeFile(dir / "target"), "");

    ASSERT_EQ(mkdir((dir / "adir").c_str(), 0755), 0);
    EXPECT_EQ(lock.Acquire(dir / "adir"), InstanceLock::Result::Failed);
}

TEST(InstanceLock, DefaultPathFollowsTheEnvironment) {
    const char* oldLock = std::getenv("ZOR_LOCK_DIR");
    const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
    std::string savedLock = oldLock ? oldLock : "", savedRuntime = oldRuntime ? oldRuntime : "";

    setenv("ZOR_LOCK_DIR", "/x/lock", 1);
    EXPECT_EQ(InstanceLock::DefaultPath(), "/x/lock/ZOR.lock");
    unsetenv("ZOR_LOCK_DIR");
    setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    EXPECT_EQ(InstanceLock::DefaultPath(), "/run/user/7/ZOR.lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::DefaultPath(), "/tmp/ZOR-" + std::to_string(getuid()) + ".lock");

    if (oldLock) setenv("ZOR_LOCK_DIR", savedLock.c_str(), 1);
    if (oldRuntime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}
