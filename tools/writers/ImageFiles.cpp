/*
 * Reads a PNG or BMP file into an RGBA Image. ReadImageFile loads the whole file and picks a
 * reader by its leading signature bytes. ReadPng opens the file again by path through libpng's
 * simplified API, while ReadBmp parses the loaded bytes. Both readers reject a side of 0 or one
 * above kLargestSide before allocating. On failure they set *error and return false.
 */
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Image.h"
#include "core/ByteOrder.h"

namespace writers {

namespace {

// The largest side either reader takes: artwork is far smaller, and a
// header may claim anything.
constexpr uint32_t kLargestSide = 16384;

bool ReadPng(const std::string& path, Image* out, std::string* error) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": " + image.message;
        return false;
    }
    // Checked before anything is allocated. At most 16384 × 16384 × 4 bytes, that is 1 GiB, can be
    // asked for.
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        *error = path + ": a PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels (at most " + std::to_string(kLargestSide) + " a side)";
        // libpng still holds the file after a successful begin, so it must be freed on every early
        // return.
        png_image_free(&image);
        return false;
    }
    // libpng converts any colour type to 4 bytes per pixel with straight alpha, the layout Image
    // keeps.
    image.format = PNG_FORMAT_RGBA;
    *out = Image(int(image.width), int(image.height));
    // A row stride of 0 means packed rows of width × 4 bytes, matching Image's buffer. By this
    // point *out already holds a blank image of the new size.
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadBmp(const std::vector<uint8_t>& f, const std::string& path, Image* out, std::string* error) {
    // 54 bytes is the 14-byte file header plus the 40-byte info header, and every field read below
    // lies inside it.
    if (f.size() < 54) {
        *error = path + ": short BMP header";
        return false;
    }
    const uint32_t dataAt = Get32(&f[10]);
    const int32_t w = int32_t(Get32(&f[18])), hRaw = int32_t(Get32(&f[22]));
    const int bits = f[28] | f[29] << 8;
    const uint32_t compression = Get32(&f[30]);
    const bool bottomUp = hRaw > 0;
    // A top-down height is negative; its size is taken in 64 bits, where the
    // most negative height has one.
    const int64_t h = bottomUp ? int64_t(hRaw) : -int64_t(hRaw);
    // Compression 3 passes as well, and in either case the pixels are read as B, G, R and, at 32
    // bits, A.
    if (w <= 0 || h <= 0 || uint32_t(w) > kLargestSide || h > int64_t(kLargestSide) || (bits != 24 && bits != 32) ||
        (compression != 0 && compression != 3)) {
        *error = path + ": only uncompressed 24- and 32-bit BMP files are read";
        return false;
    }
    // Rows are padded to 4 bytes: a 3-pixel row at 24 bits is 9 bytes, rounded up to 12.
    const size_t row = (size_t(w) * (bits / 8) + 3) & ~size_t(3);
    // Dividing instead of multiplying row by h keeps the size check free of overflow.
    if (dataAt > f.size() || (f.size() - dataAt) / row < size_t(h)) {
        *error = path + ": BMP pixels past the end of the file";
        return false;
    }
    *out = Image(w, int(h));
    for (int32_t y = 0; y < h; ++y) {
        // A bottom-up file stores the last row first, so image row y comes from stored row h - 1 -
        // y.
        const uint8_t* p = &f[dataAt + row * size_t(bottomUp ? h - 1 - y : y)];
        for (int32_t x = 0; x < w; ++x, p += bits / 8) out->Set(x, y, p[2], p[1], p[0], bits == 32 ? p[3] : 255);
    }
    return true;
}

} // namespace

bool ReadImageFile(const std::string& path, Image* out, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = path + ": cannot open";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return ReadPng(path, out, error);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ReadBmp(bytes, path, out, error);
    *error = path + ": neither a PNG nor a BMP file";
    return false;
}

} // namespace writers
