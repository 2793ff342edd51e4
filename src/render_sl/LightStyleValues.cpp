/*
 * Defines the per-style red, green and blue values, which are zero until first sampled.
 */
#include "render_sl/LightStyleValues.h"

int32_t gLightStyleValues[256][3];
