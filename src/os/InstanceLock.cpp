#include "os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::DefaultPath() {
    const char* dir = std::getenv("ZOR_LOCK_DIR");
    if (dir && *dir) return std::string(dir) + "/ZOR.lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/ZOR.lock";
    // A shared directory: the user id keeps users apart.
    return "/tmp/ZOR-" + std::to_string(::getuid()) + ".lock";
}

InstanceLock::Result InstanceLock::Acquire() { return Acquire(DefaultPath()); }

InstanceLock::Result InstanceLock::Acquire(const std::string& path) {
    Release();
    error_.clear();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
