#include "os/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/SavedGlobal.h"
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
    SavedEnv savedLock{"ZOR_LOCK_DIR"}, savedRuntime{"XDG_RUNTIME_DIR"}, savedTmp{"TMPDIR"};
    setenv("ZOR_LOCK_DIR", "/x/lock", 1);
    EXPECT_EQ(InstanceLock::DefaultPath(), "/x/lock/ZOR.lock");
    unsetenv("ZOR_LOCK_DIR");
    setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    EXPECT_EQ(InstanceLock::DefaultPath(), "/run/user/7/ZOR.lock");
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
    EXPECT_EQ(InstanceLock::DefaultPath(), "/tmp/ZOR-" + std::to_string(geteuid()) + "/ZOR.lock");
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(InstanceLock::DefaultPath(), "/var/tmp/ZOR-" + std::to_string(geteuid()) + "/ZOR.lock");
}

// Without a runtime directory the lock goes in a directory of the user's
// own in the shared temporary directory. A name someone else made there (a
// link, a directory open to others) is never used: the program runs on.
TEST(InstanceLock, SharedTemporaryDirectoryGetsADirectoryOfTheUsersOwn) {
    SavedEnv savedLock{"ZOR_LOCK_DIR"}, savedRuntime{"XDG_RUNTIME_DIR"}, savedTmp{"TMPDIR"};
    TempDir tmp;
    unsetenv("ZOR_LOCK_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", tmp.path().c_str(), 1);
    const std::string own = tmp / ("ZOR-" + std::to_string(geteuid()));

    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(), InstanceLock::Result::Acquired) << lock.Error();
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    InstanceLock second;
    EXPECT_EQ(second.Acquire(), InstanceLock::Result::HeldByAnother);
    lock.Release();

    // The name as a link to a directory elsewhere, or as a directory others
    // may write: not this user's own.
    ASSERT_EQ(unlink((own + "/ZOR.lock").c_str()), 0);
    ASSERT_EQ(rmdir(own.c_str()), 0);
    ASSERT_EQ(mkdir((tmp / "elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(symlink((tmp / "elsewhere").c_str(), own.c_str()), 0);
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Failed);
    EXPECT_NE(lock.Error().find("not a directory of this user's own"), std::string::npos) << lock.Error();
    EXPECT_FALSE(std::filesystem::exists(tmp / "elsewhere/ZOR.lock"));
    ASSERT_EQ(unlink(own.c_str()), 0);
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(chmod(own.c_str(), 0777), 0);
    EXPECT_EQ(lock.Acquire(), InstanceLock::Result::Failed);
}
