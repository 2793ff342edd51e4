// Fuzzes the PCX reader with the input as the picture file.
#include "FuzzFile.h"
#include "core/Pcx.h"

// Reads the input back from a file through the PCX reader, then touches the last pixel the
// reported size implies.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzPath("input.pcx");
    if (!WriteFuzzFile(path, data, size)) return 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    uint8_t palette[768];
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, images = 0;
    if (ReadPcx(f, palette, &pixels, 0, &width, &height, &images)) {
        // Touching the last pixel of width times height makes a buffer smaller than the reported
        // size show up as an out-of-bounds read.
        volatile uint8_t last = pixels[size_t(width) * size_t(height) - 1];
        (void)last;
        delete[] pixels;
    }
    std::fclose(f);
    return 0;
}
