// What the block builders need to light one face: its style values, which
// styles are white-only, its texture rectangle and where its light bytes are.
#pragma once
#include <cstdint>

struct FaceLightInfo {
    int32_t face = 0;
    // Per style the red, green and blue light value (the style table's value
    // shifted right by 2): a signed offset in light levels, -64..63.
    int32_t styleValues[4][3] = {};
    int32_t styleCount = 1;      // 1 to 4
    int32_t styleMono[4] = {};   // 1 when bit 7 of the style byte is set
    int32_t textureMins[2] = {}; // s, t in mip-0 texels
    int32_t extents[2] = {};     // s, t in mip-0 texels, multiples of 16
    // Samples of one light plane: ((extent t >> 4) + 1) * ((extent s >> 4) + 1),
    // or 0 when lightMap is a default map (every plane of every style the same).
    int32_t lightSampleCount = 0;
    int32_t sizeClass = 0; // smallest k with 2^k >= extent s
    const uint8_t* lightMap = nullptr;
};
