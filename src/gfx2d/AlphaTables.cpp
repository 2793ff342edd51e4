// The blend tables through which every transparent pixel is mixed.
#include <cmath>
#include <cstring>

#include "gfx2d/GraphicServerState.h"

uint8_t gAlphaTable8[256][256];
uint8_t gAlphaTable5[256][32];
uint8_t gAlphaTable6[256][64];
double gGamma = 1.0;

// Row r scales each colour level c by (r / (alphaLevels - 1)) ^ gamma, with levels spaced 256 /
// colourLevels apart. For 32 levels, c = 31 stands for 248, which row 255 keeps and row 0 turns to
// 0.
void GraphicServer::BuildAlphaTable(double gamma, uint8_t* table, int alphaLevels, int colourLevels) {
    const int step = 256 / colourLevels;
    for (int r = 0; r < alphaLevels; ++r) {
        const double f = std::pow(double(r) / double(alphaLevels - 1), gamma);
        for (int c = 0; c < colourLevels; ++c) table[r * colourLevels + c] = uint8_t(double(c * step) * f);
    }
}

// Divides by 2^shift with rounding, which brings the 8-bit results back to the 5- or 6-bit channel
// range: with shift 3, 248 becomes (248 + 4) >> 3 = 31.
void GraphicServer::ReduceAlphaTable(uint8_t* table, int byteCount, int shift) {
    const int half = 1 << (shift - 1);
    for (int i = 0; i < byteCount; ++i) table[i] = uint8_t((table[i] + half) >> shift);
}

void GraphicServer::BuildAlphaTables(double gamma) {
    BuildAlphaTable(gamma, &gAlphaTable8[0][0], 256, 256);
    static uint8_t scratch5[256 * 32];
    static uint8_t scratch6[256 * 64];
    BuildAlphaTable(gamma, scratch5, 256, 32);
    BuildAlphaTable(gamma, scratch6, 256, 64);
    std::memcpy(gAlphaTable5, scratch5, sizeof scratch5);
    std::memcpy(gAlphaTable6, scratch6, sizeof scratch6);
    ReduceAlphaTable(&gAlphaTable5[0][0], sizeof gAlphaTable5, 3);
    ReduceAlphaTable(&gAlphaTable6[0][0], sizeof gAlphaTable6, 2);
}
