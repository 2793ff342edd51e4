// One frame of the 3-D view: the view set up for the drawing area and the
// camera, then drawn through the current renderer (either renderer is
// driven the same way; the OpenGL one with a null target).
#pragma once
#include <cstdint>

#include "core/Vector3.h"

// What drawing a view calls in the renderer library above this one. One
// installer fills it: InstallRenderHooks (src/render_sl), called from
// JoinSubsystems, or by a test or tool that stands in for it.
struct RenderHooks {
    // Run once per frame after the renderer's BeginFrame and before the
    // walk: the animated light styles of the frame (null: nothing to advance).
    void (*frameTick)() = nullptr;
};
extern RenderHooks gRenderHooks;

// Renders one view of the level into target (pitch in bytes) with gView and
// gRenderer. Returns 1; 0 when there is no renderer or the camera position
// is not finite (nothing is drawn).
int32_t RenderView(void* target, int32_t screenWidth, int32_t screenHeight, int32_t viewX, int32_t viewY,
                   int32_t viewWidth, int32_t viewHeight, int32_t pitch, Vector3 position, const uint16_t angles[3]);
