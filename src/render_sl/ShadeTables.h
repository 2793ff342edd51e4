// The palette light tables: per palette of the level texture file, the lit
// 16-bit pixel of each colour at each of 64 light levels, in four bands
// (red part, green part, blue part, whole pixel); the model shade table;
// and what rebuilds them when the colour mode, gamma or gain change.
#pragma once
#include <cstdint>

constexpr int kMaxPalettes = 20;
constexpr int kLightLevels = 64;
constexpr int kPaletteBandSize = kLightLevels * 256;         // one band
constexpr int kPaletteLightTableSize = 4 * kPaletteBandSize; // 128 KB of u16
constexpr int kModelShadeLevels = 32;

// Entry (band, level, colour) is element band * 16384 + level * 256 + colour.
// Band 3 equals the sum of bands 0, 1 and 2 at the same level and colour.
extern uint16_t gPaletteLightTables[kMaxPalettes][kPaletteLightTableSize];

// 1 when the display is 5-5-5, 0 for 5-6-5.
extern int32_t gColorMode555;
// The pixel format the model shade table was built for.
extern int32_t gRendererPixel555;
// Element colour * 32 + level.
extern uint16_t gModelShade16[256 * kModelShadeLevels];
// The alias-model palette the model shade table reads (768 bytes, red,
// green, blue per colour); JoinSubsystems points it at gMdlPalette, which
// the model list fills. While null every colour shades to black.
extern const uint8_t* gModelShadePalette;

// One table from a 768-byte palette (blue, green, red per colour) with
// gColorParams, gColorMode555 and the ramps.
void BuildPaletteLightTable(const uint8_t* palette, uint16_t* table);
void BuildModelShadeTable(int32_t pixel555);
// The display's colour mode (SetColorMode, render/ColorSettings.h): a
// changed mode releases every surface and texture page; any call rebuilds
// the ramps and tables.
void ApplyColorMode(int32_t pixel555);
// After new gamma ramps: every surface released, the palette light tables
// built again.
void RebuildAfterRamps();
// The tables of every palette of the open texture file.
void BuildAllPaletteLightTables();
