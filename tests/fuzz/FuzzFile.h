// Files of one fuzzing process, since the loaders read from files: all in
// one directory of its own (zor_fuzz_<pid> under the temporary directory),
// removed when the process exits. A process that crashed cannot remove its
// own, so each start removes the directories of processes that are gone.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::string& FuzzDirectory() {
    // Never destroyed: the exit handler that removes it runs after the
    // destructors of statics made later.
    static const std::string* dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        const char* tmp = std::getenv("TMPDIR");
        const fs::path base = tmp && *tmp ? tmp : "/tmp";
        const std::string prefix = "zor_fuzz_";
        // Read with readdir, which allocates nothing per entry: what else
        // lies in the temporary directory then leaves the heap as it was,
        // and a run of a fixed seed goes the same way (heap addresses reach
        // what the readers do).
        if (DIR* d = ::opendir(base.c_str())) {
            while (const dirent* entry = ::readdir(d)) {
                const char* name = entry->d_name;
                if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
                const char* digits = name + prefix.size();
                if (*digits == 0 || digits[std::strspn(digits, "0123456789")] != 0) continue;
                const long pid = std::strtol(digits, nullptr, 10);
                if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(base / name, ec);
            }
            ::closedir(d);
        }
        // The process id at a fixed width: every run of a target then works
        // with paths of the same length, one thing less to differ between
        // two runs of the same seed.
        char pid[16];
        std::snprintf(pid, sizeof pid, "%010ld", long(getpid()));
        const std::string own = (base / (prefix + pid)).string();
        fs::remove_all(own, ec);
        ::mkdir(own.c_str(), 0700);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzDirectory(), ignored);
        });
        return new std::string(own);
    }();
    return *dir;
}

// A file (or, with an empty name, the directory followed by "/").
inline std::string FuzzPath(const char* name) { return FuzzDirectory() + "/" + name; }

inline bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
