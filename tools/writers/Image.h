// An RGBA picture in memory (straight alpha: A is the opacity, 255 opaque),
// the form in which the writers take artwork; and reading PNG and BMP files
// into it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace writers {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width × height × 4: red, green, blue, opacity

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = At(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// PNG through libpng, or uncompressed 24- and 32-bit BMP; by the file's
// signature. False with a reason on failure.
bool ReadImageFile(const std::string& path, Image* out, std::string* error);

} // namespace writers
