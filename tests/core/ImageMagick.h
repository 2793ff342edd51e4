// Test helpers around the ImageMagick command line: files made and decoded
// by code that is not ours.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

inline bool RunCommand(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The decoded picture as rows of red, green, blue bytes, top-down; empty
// when the command failed.
inline std::vector<uint8_t> DecodeRgb(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* p = popen(("convert '" + path + "' -depth 8 rgb:- 2>/dev/null").c_str(), "r");
    if (!p) return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    if (pclose(p) != 0) out.clear();
    return out;
}

// Writes a binary PPM (P6) of width × height red, green, blue bytes.
inline bool WritePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}
