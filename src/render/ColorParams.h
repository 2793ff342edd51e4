// The level's colour parameters: how a palette colour becomes the normal,
// dark (light level 0) and bright (level 63) colour of the palette light
// tables, read from the worldspawn "color", "colormin" and "colormax" keys,
// with the "gamma" and "gain" keys.
#pragma once
#include <cstdint>

struct ColorParams {
    // Three bytes in the order blue, green, red.
    struct Bgr {
        uint8_t blue = 0;
        uint8_t green = 0;
        uint8_t red = 0;
        void Set(uint8_t r, uint8_t g, uint8_t b) {
            blue = b;
            green = g;
            red = r;
        }
        uint8_t Channel(int c) const { return c == 0 ? red : c == 1 ? green : blue; }
    };

    float channelScale[3] = {1.0f, 1.0f, 1.0f}; // red, green, blue
    float keep = 1.0f;
    Bgr normalBias;
    Bgr darkColor;
    float darkMix = 1.0f;
    Bgr brightColor{255, 255, 255};
    float brightMix = 1.0f;
    float brightLuma = 1.0f;
};

extern ColorParams gDefaultColorParams;
extern ColorParams gColorParams;

void InitColorDefaults();
// gColorParams back to the defaults: done once, when the surface cache is
// constructed (the parameters carry over from level to level).
void ResetColorParams();
// Stores the worldspawn keys the level names; keys it omits leave the
// previous values. Returns 1.
int ReadWorldspawnColors();
