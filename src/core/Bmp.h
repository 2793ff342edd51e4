// Writes a rectangle of a pixel buffer as an uncompressed BMP file: 8-bit
// with its palette, 24-bit converted from 8, 15, 16 or 32-bit pixels, or
// 32-bit as it is. Used for screen shots.
#pragma once
#include <cstdint>
#include <cstdio>

// palette: 256 × 3 bytes in blue, green, red order (8-bit sources only).
// pitch: bytes from one source row to the next. The rectangle's right and
// bottom are exclusive. sourceBits: 8, 15, 16 or 32. fileBits: 8, 24, 32
// or -1 (8 for an 8-bit source, else 24). The accepted (source, file)
// pairs are (8, 8), (8/15/16/32, 24) and (32, 32); any other pair, or an
// inverted rectangle, returns 0 before anything is written. Returns 1, or
// 0 on a refused call or a failed write (which leaves a partial file).
// The stream is neither opened nor closed here.
int WriteBmp(FILE* file, const uint8_t* palette, const void* pixels, int32_t pitch, int32_t left, int32_t top,
             int32_t right, int32_t bottom, int32_t sourceBits, int32_t fileBits);
