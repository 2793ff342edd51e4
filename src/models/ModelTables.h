// The alias models' fixed tables: the 162 vertex normals, the palettes of
// MDL and MD2 skins, the remap from the MD2 palette to the model palette,
// and the brightness of every normal under 256 light directions.
#pragma once
#include <cstdint>

constexpr int kVertexNormalCount = 162;

extern float gVertexNormals[kVertexNormalCount][3];
// Red, green, blue per entry.
extern uint8_t gMdlPalette[256][3];
extern uint8_t gMd2Palette[256][3];
extern uint8_t gMd2PaletteRemap[256];
// Row = light direction, column = normal index (162 to 255 stay 0).
extern uint8_t gModelShadeTable[256][256];

// Fills the normals and both palettes, then the remap and the shade table.
// Runs once before anything reads the tables (gModelList's construction
// calls it); calling it again changes nothing.
void BuildModelTables();
void BuildShadeTable();
// The brightness 0..255 of a unit normal under light row 0..255.
int ModelShadeValue(const float normal[3], int row);
