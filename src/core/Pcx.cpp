/*
 * Reads a PCX picture in three steps: the fixed 128-byte header is unpacked field by field, each
 * row is run-length decoded straight into the pixel buffer, and the 768-byte palette after the
 * pixel data is copied out. ReadPcx checks the header before allocating anything, and on failure
 * frees only a buffer it allocated itself.
 */
#include "core/Pcx.h"

#include <new>

#include "core/ByteOrder.h"

namespace {

// Header fields used by the reader (the file's header is 128 bytes).
struct PcxHeader {
    uint8_t manufacturer;
    uint8_t bitsPerPixel;
    uint16_t xMin, yMin, xMax, yMax;
    uint8_t planes;
    uint16_t bytesPerLine;
};

bool ReadHeader(FILE* file, PcxHeader* h) {
    uint8_t raw[128];
    if (std::fread(raw, 1, sizeof raw, file) != sizeof raw) return false;
    h->manufacturer = raw[0];
    h->bitsPerPixel = raw[3];
    h->xMin = Get16(raw + 4);
    h->yMin = Get16(raw + 6);
    h->xMax = Get16(raw + 8);
    h->yMax = Get16(raw + 10);
    h->planes = raw[65];
    h->bytesPerLine = Get16(raw + 66);
    return true;
}

// Decodes one line of bytesPerLine encoded bytes; the first width go to row.
bool DecodeLine(FILE* file, uint8_t* row, int32_t width, int32_t bytesPerLine) {
    int32_t x = 0;
    while (x < bytesPerLine) {
        int c = std::fgetc(file);
        if (c == EOF) return false;
        int count = 1;
        // A byte with both top bits set starts a run: its low six bits give the count and the next
        // byte the value, so 0xC3 0x07 yields three 7s. 0xC0 gives a count of 0 and writes
        // nothing.
        if ((c & 0xC0) == 0xC0) {
            count = c & 0x3F;
            c = std::fgetc(file);
            if (c == EOF) return false;
        }
        // Bytes past width, up to bytesPerLine, are consumed but not stored. A run that crosses
        // the line end is cut there and its remainder dropped.
        for (; count > 0 && x < bytesPerLine; --count, ++x)
            if (x < width) row[x] = static_cast<uint8_t>(c);
    }
    return true;
}

} // namespace

int ReadPcx(FILE* file, uint8_t* palette, uint8_t** pixels, int32_t capacity, int32_t* width, int32_t* height,
            int32_t* imageCount) {
    if (!file || !palette || !pixels || !width || !height || !imageCount) return 0;
    PcxHeader h;
    if (!ReadHeader(file, &h)) return 0;
    if (h.manufacturer != 10 || h.bitsPerPixel != 8 || h.planes != 1) return 0;
    // For example, xMin 0 and xMax 319 give 320. An xMax below xMin gives 0 or less, which is
    // refused.
    const int32_t w = int32_t(h.xMax) - int32_t(h.xMin) + 1;
    const int32_t hgt = int32_t(h.yMax) - int32_t(h.yMin) + 1;
    if (w < 1 || w > 65535 || hgt < 1 || hgt > 65535) return 0;
    if (h.bytesPerLine < w) return 0;
    const uint64_t size = uint64_t(w) * uint64_t(hgt);
    if (size > kPcxMaxPixels) return 0;
    *width = w;
    *height = hgt;
    *imageCount = 1;

    bool owned = false;
    if (!*pixels) {
        *pixels = new (std::nothrow) uint8_t[size];
        if (!*pixels) return 0;
        owned = true;
    } else if (capacity < 0 || uint64_t(capacity) < size) {
        return 0;
    }

    bool ok = true;
    for (int32_t y = 0; ok && y < hgt; ++y)
        ok = DecodeLine(file, *pixels + uint64_t(y) * uint64_t(w), w, h.bytesPerLine);
    // The palette marker byte is not examined.
    ok = ok && std::fgetc(file) != EOF && std::fread(palette, 1, 768, file) == 768;
    // Width, height and imageCount are already set at this point. A caller-supplied buffer keeps
    // whatever rows were written.
    if (!ok) {
        if (owned) {
            delete[] * pixels;
            *pixels = nullptr;
        }
        return 0;
    }
    return 1;
}
