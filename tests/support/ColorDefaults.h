// The start-up values of the colour globals both renderers read, set again
// with the gamma ramps built from them, so a test starts from them and
// leaves them so.
#pragma once
#include "render/ColorParams.h"
#include "render/GammaRamps.h"

inline void RestoreColorDefaults() {
    ResetColorParams();
    for (float& g : gChannelGamma) g = 0.9f;
    gUserGamma = 0.0f;
    gGain = 0.5f;
    BuildGammaRamps();
}
