// A full disk for as long as the object lives: no file of the process may
// grow past a size (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past
// it fails with EFBIG and one that crosses it is cut short there), put back
// as it was when the object goes. Set() says whether the limit holds.
#pragma once
#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        savedAction_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (savedAction_ != SIG_ERR) ::signal(SIGXFSZ, savedAction_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return set_; }

private:
    rlimit saved_{};
    sighandler_t savedAction_ = SIG_ERR;
    bool set_ = false;
};
