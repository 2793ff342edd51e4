// The single-instance lock: an exclusive, non-blocking flock on "ZOR.lock"
// in the user's runtime directory. Only a lock held by another open file
// means another instance runs; any other failure lets the program run on.
#pragma once
#include <string>

namespace os {

class InstanceLock {
public:
    enum class Result { Acquired, HeldByAnother, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // $ZOR_LOCK_DIR/ZOR.lock, else $XDG_RUNTIME_DIR/ZOR.lock, else
    // /tmp/ZOR-<uid>.lock.
    static std::string DefaultPath();

    // Opens the lock file (never following a symbolic link) and takes the
    // lock. On Failed, Error() says why, for the caller's report.
    Result Acquire();
    Result Acquire(const std::string& path);
    void Release();

    bool Held() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace os
