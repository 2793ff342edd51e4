/*
 * Builds the 5-, 6- and 8-bit ramps for each channel. BuildGammaRamps turns gGain into a contrast
 * exponent and adds gUserGamma to each channel's exponent, and BuildRamp samples the resulting
 * curve.
 */
#include "render/GammaRamps.h"

#include <cmath>

float gChannelGamma[3] = {0.9f, 0.9f, 0.9f};
float gUserGamma = 0.0f;
float gGain = 0.5f;
uint8_t gGammaRamp5[3][32];
uint8_t gGammaRamp6[3][64];
uint8_t gGammaRamp8[3][256];

namespace {

// A gain of 1 or more has no finite contrast curve and one below 0 none
// the ramps can show.
constexpr float kMaxGain = 0.99f;

void BuildRamp(uint8_t* ramp, int32_t n, float k, float e) {
    int32_t m = n - 1;
    for (int32_t i = 0; i <= m; ++i) {
        // Sample positions run from about 0.016 (i=0, n=32) up to exactly 1 at i=m.
        float u = (float(i) + 0.5f) / (float(n) - 0.5f);
        float y = u < 0.5f ? std::pow(2.0f * u, k) / 2.0f : 1.0f - std::pow(2.0f - 2.0f * u, k) / 2.0f;
        // For example, with n=32, k=1 and e=1, i=31 gives y=1 and stores 31.
        ramp[i] = uint8_t(SaturateToInt(float(m) * std::pow(y, e), 0, m));
    }
}

} // namespace

float ClampFloat(float value, float lo, float hi) {
    if (std::isnan(value)) value = 0.0f;
    return value < lo ? lo : value > hi ? hi : value;
}

int32_t SaturateToInt(float value, int32_t lo, int32_t hi) {
    if (std::isnan(value)) value = 0.0f;
    if (value <= float(lo)) return lo;
    if (value >= float(hi)) return hi;
    return int32_t(value);
}

void BuildGammaRamps() {
    float gain = ClampFloat(gGain, 0.0f, kMaxGain);
    // A gain of 0.5 gives k=1, a straight line; the 0.99 clamp gives k≈6.64, the steepest S-curve.
    float k = std::log(1.0f - gain) / std::log(0.5f);
    for (int c = 0; c < 3; ++c) {
        float e = gUserGamma + gChannelGamma[c];
        BuildRamp(gGammaRamp5[c], 32, k, e);
        BuildRamp(gGammaRamp6[c], 64, k, e);
        BuildRamp(gGammaRamp8[c], 256, k, e);
    }
}
