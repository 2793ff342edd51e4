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
    // ZOR-<uid>/ZOR.lock in the temporary directory ($TMPDIR, else /tmp).
    static std::string DefaultPath();
    // Without a runtime directory the lock lives in a directory of the
    // user's own: created with mode 0700 when missing, and used only when it
    // is a directory (not a link) of this user that no one else may write.
    // False with the reason when it cannot be used.
    static bool PrepareOwnDirectory(const std::string& dir, std::string* why);

    // Opens the lock file (never following a symbolic link) and takes the
    // lock. On Failed, Error() says why, for the caller's report. The form
    // without a path prepares the directory of the default path first.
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
