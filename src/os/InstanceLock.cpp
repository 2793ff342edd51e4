#include "os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/ProgramNames.h"

namespace os {

namespace {

// The directory of the default lock file; shared when it is the one of this
// user's own in the temporary directory, which Acquire must prepare.
struct LockPlace {
    std::string dir;
    bool shared;
};

LockPlace DefaultPlace() {
    const char* dir = std::getenv("ZOR_LOCK_DIR");
    if (dir && *dir) return {dir, false};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return {runtime, false};
    // A shared directory: a directory of this user's own in it keeps other
    // users from making, owning or linking the lock file's name.
    const char* tmp = std::getenv("TMPDIR");
    return {std::string(tmp && *tmp ? tmp : "/tmp") + "/" + names::kLockDirectoryPrefix + std::to_string(::geteuid()),
            true};
}

} // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::DefaultPath() { return DefaultPlace().dir + "/" + names::kLockFile; }

bool InstanceLock::PrepareOwnDirectory(const std::string& dir, std::string* why) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) {
        *why = "cannot look at " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        *why = dir + " is not a directory of this user's own";
        return false;
    }
    return true;
}

InstanceLock::Result InstanceLock::Acquire() {
    const LockPlace place = DefaultPlace();
    if (place.shared) {
        Release();
        error_.clear();
        if (!PrepareOwnDirectory(place.dir, &error_)) return Result::Failed;
    }
    return Acquire(place.dir + "/" + names::kLockFile);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& path) {
    Release();
    error_.clear();
    // Never waits on the open: a FIFO put there is refused below.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        // Someone else's file (or no plain file) decides nothing for us.
        error_ = path + " is not a lock file of this user";
        ::close(fd);
        return Result::Failed;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldByAnother;
        error_ = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the only descriptor releases the lock
    fd_ = -1;
}

} // namespace os
