/*
 * Setters for the user's gamma and gain: each rebuilds the shared gamma ramps and then tells the
 * renderer through gRenderHooks. The colour mode goes straight to its hook.
 */
#include "render/ColorSettings.h"

#include "core/DebugSink.h"
#include "render/GammaRamps.h"
#include "render/RenderView.h"

namespace {

void RampsChanged() {
    BuildGammaRamps();
    if (gRenderHooks.rampsChanged) gRenderHooks.rampsChanged();
}

} // namespace

void SetColorMode(int32_t pixel555) {
    if (gRenderHooks.setColorMode) gRenderHooks.setColorMode(pixel555);
}

void SetGamma(float value) {
    // Exact comparison: only a different value rebuilds.
    if (value == gUserGamma) return;
    gUserGamma = value;
    RampsChanged();
    gDebugSink.Print("gamma set to %f", double(value));
}

float GetGamma() { return gUserGamma; }

void SetGain(float value) {
    if (value == gGain) return;
    gGain = value;
    RampsChanged();
    gDebugSink.Print("gain set to %f", double(value));
}

float GetGain() { return gGain; }
