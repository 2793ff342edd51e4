// How many light styles a face has, counted the way the surface builders
// count them: the first style byte always counts, even when it is 255 (no
// style), then every following byte up to the first 255.
#pragma once
#include <cstdint>

inline int CountFaceStyles(const uint8_t styles[4]) {
    int count = 1;
    while (count < 4 && styles[count] != 255) ++count;
    return count;
}
