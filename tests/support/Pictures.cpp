/*
 * Writes frames and pixel buffers as BMP files under ZOR_TEST_PICTURE_DIR, and does nothing when
 * that is not set.
 */
#include "support/Pictures.h"

#include <cstdio>
#include <cstdlib>

#include "core/Bmp.h"

std::string PicturePath(const std::string& name) {
    const char* dir = std::getenv("ZOR_TEST_PICTURE_DIR");
    if (!dir || !*dir) return "";
    return std::string(dir) + "/" + name;
}

bool KeepPicture(const std::string& name, const void* pixels, int32_t pitch, int32_t width, int32_t height,
                 int32_t bits) {
    const std::string path = PicturePath(name);
    // When no pictures are asked for, keeping one counts as success.
    if (path.empty()) return true;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const int written = WriteBmp(f, nullptr, pixels, pitch, 0, 0, width, height, bits, 24);
    return std::fclose(f) == 0 && written == 1;
}

bool KeepFrame(const std::string& name, const os::CapturedFrame& frame) {
    // A green mask of 0x03E0 marks the 15-bit layout; any other mask is taken as 16-bit.
    const int32_t bits = frame.format.greenMask == 0x03E0 ? 15 : 16;
    // The captured rows are packed at two bytes a pixel, so the pitch is width * 2.
    return KeepPicture(name, frame.pixels.data(), frame.width * 2, frame.width, frame.height, bits);
}
