// A colour of three bytes (blue, green, red) and the program's fourteen
// named colours.
#pragma once
#include <cstdint>

struct Rgb {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};

extern const Rgb white;
extern const Rgb lightGrey;
extern const Rgb grey;
extern const Rgb darkGrey;
extern const Rgb black;
extern const Rgb lightRed;
extern const Rgb red;
extern const Rgb darkRed;
extern const Rgb lightGreen;
extern const Rgb green;
extern const Rgb darkGreen;
extern const Rgb lightBlue;
extern const Rgb blue;
extern const Rgb darkBlue;
