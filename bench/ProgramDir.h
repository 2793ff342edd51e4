// Where the benchmarks find the demo data: the build writes it beside the
// programs.
#pragma once
#include <climits>
#include <string>
#include <unistd.h>

// The directory of the running program.
inline std::string ProgramDir() {
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string p(path, n > 0 ? size_t(n) : 0);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}
