// The display's colour mode and the user's gamma and gain, as the level and
// its options set them. Gamma and gain shape the ramps kept here; what the
// software renderer builds from the mode and the ramps follows through
// gRenderHooks.
#pragma once
#include <cstdint>

// The display's pixel format (1 for 5-5-5, 0 for 5-6-5), handed to the
// software renderer (nothing without it).
void SetColorMode(int32_t pixel555);
// A new value rebuilds the ramps, and the software renderer's surfaces and
// palette light tables go with the old ones; the same value changes nothing.
void SetGamma(float value);
float GetGamma();
void SetGain(float value);
float GetGain();
