// Reads the 8-bit, single-plane, run-length encoded PCX pictures that the
// model skins come in, with their trailing 256-colour palette.
#pragma once
#include <cstdint>
#include <cstdio>

// Pictures above this many pixels are refused whatever the caller offers.
constexpr uint64_t kPcxMaxPixels = 64ull * 1024 * 1024;

// Reads from a stream positioned at the file start. palette receives 768
// bytes (red, green, blue per entry, as stored). With *pixels null the
// reader allocates width × height bytes with new[] (the caller frees them
// with delete[]); otherwise *pixels must hold capacity bytes. Rows are
// top-down, width bytes each. Returns 1, or 0 on a bad or short file; on
// failure a buffer the reader allocated is freed and *pixels set to null.
int ReadPcx(FILE* file, uint8_t* palette, uint8_t** pixels, int32_t capacity, int32_t* width, int32_t* height,
            int32_t* imageCount);
