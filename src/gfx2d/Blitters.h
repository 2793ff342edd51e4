// The row blitters of plain pictures and the two tables that pick one by
// source format, alpha kind and target depth.
#pragma once
#include <array>
#include <cstdint>

// Draws rows × width pixels. After each row the source moves on by
// (width + sourceSkip) pixels, the destination by destPitch bytes (the
// target's pitch), the depth destination by depthPitch bytes and the alpha
// pointer by (width + alphaSkip) bytes.
using RowBlitter = void (*)(const uint8_t* source, uint8_t* dest, uint8_t* depthDest, const void* lut, int32_t width,
                            int32_t rows, int32_t sourceSkip, int32_t destPitch, int32_t depthPitch, int32_t depthBias,
                            const uint8_t* alpha, int32_t alphaStart, int32_t alphaSkip);

// Index: (100 with a depth value) + alpha row + 5 × source index (8, 15, 16,
// 24) + target index (8, 15, 16, 24, 32).
extern const std::array<RowBlitter, 200> gBlitterTable;
// Pictures with an alpha byte: 4 = 15 onto 15, 5 = 16 onto 16, 6 = 24 onto
// 24, 7 = 24 onto 32; 0 to 3 empty.
extern const std::array<RowBlitter, 8> gAlphaBlitterTable;
// Alpha row of gBlitterTable by alpha bits (0, 1, 2, 4, 8); -1: none.
int AlphaRowOffset(int alphaBits);
// 0..3 for source formats 8, 15, 16, 24, 0..4 for targets 8, 15, 16, 24, 32;
// -1 for any other value.
int SourceIndex(int format);
int TargetIndex(int bitsPerPixel);
