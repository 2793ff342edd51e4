// The palette light tables: per palette of the level texture file, the lit
// 16-bit pixel of each colour at each of 64 light levels, in four bands
// (red part, green part, blue part, whole pixel). Built from the palettes
// and the colour parameters elsewhere; the block builders only read them.
#pragma once
#include <cstdint>

constexpr int kMaxPalettes = 20;
constexpr int kLightLevels = 64;
constexpr int kPaletteBandSize = kLightLevels * 256;           // one band
constexpr int kPaletteLightTableSize = 4 * kPaletteBandSize;  // 128 KB of u16

// Entry (band, level, colour) is element band * 16384 + level * 256 + colour.
// Band 3 equals the sum of bands 0, 1 and 2 at the same level and colour.
extern uint16_t gPaletteLightTables[kMaxPalettes][kPaletteLightTableSize];

// 1 when the display is 5-5-5, 0 for 5-6-5.
extern int32_t gColorMode555;
