#include "render_sl/ShadeTables.h"

uint16_t gPaletteLightTables[kMaxPalettes][kPaletteLightTableSize];
int32_t gColorMode555 = 0;
