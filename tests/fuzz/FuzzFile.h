// Writes a fuzz input to a file of this process's own, since the loaders
// read from files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string FuzzPath(const char* name) {
    return "/tmp/zor_fuzz_" + std::to_string(getpid()) + "_" + name;
}

inline bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
