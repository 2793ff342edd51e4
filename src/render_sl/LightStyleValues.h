// The current red, green and blue value of each of the 256 light styles,
// sampled once per view by the light styles and read by the surface cache.
#pragma once
#include <cstdint>

extern int32_t gLightStyleValues[256][3];
