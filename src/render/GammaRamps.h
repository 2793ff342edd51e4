// The per-channel gamma ramps (5-, 6- and 8-bit) shaped by a gain and a
// gamma exponent; they turn channel values into display values for the
// palette light tables, the 16-bit texels and the OpenGL texture upload.
#pragma once
#include <cstdint>

enum : int { kRampRed = 0, kRampGreen = 1, kRampBlue = 2 };

extern float gChannelGamma[3]; // red, green, blue exponents; 0.9 at start-up
extern float gUserGamma;       // added to every exponent; 0 at start-up
extern float gGain;            // 0.5 at start-up
extern uint8_t gGammaRamp5[3][32];
extern uint8_t gGammaRamp6[3][64];
extern uint8_t gGammaRamp8[3][256];

// All nine ramps from gGain, gChannelGamma and gUserGamma.
void BuildGammaRamps();

// A float as an integer toward zero, saturated to lo..hi; NaN gives 0
// (then saturated).
int32_t SaturateToInt(float value, int32_t lo, int32_t hi);
// A float clamped to lo..hi; NaN gives 0 (then clamped).
float ClampFloat(float value, float lo, float hi);
