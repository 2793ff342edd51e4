// One frame of the 3-D view: the view set up for the drawing area and the
// camera, then drawn through the current renderer (either renderer is
// driven the same way; the OpenGL one with a null target).
#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "render/RenderViewport.h"

class Renderer;

// What drawing a view and opening a level call in the software renderer's
// library above this one. One installer fills it: InstallRenderHooks
// (src/render_sl), called from JoinSubsystems, or by a test or tool that
// stands in for it.
struct RenderHooks {
    // Run once per frame after the renderer's BeginFrame and before the
    // walk: the animated light styles of the frame (null: nothing to advance).
    void (*frameTick)() = nullptr;
    // A level opens (OpenRenderLevel): the software renderer readies itself
    // for the display's colour mode (1 for 5-5-5), makes its surface cache
    // current and its light styles afresh, and is the renderer the level
    // falls back to (null: no software renderer).
    Renderer* (*openLevel)(int32_t pixel555) = nullptr;
    // The level closes (CloseRenderLevel): every cached surface released.
    void (*closeLevel)() = nullptr;
    // The display's colour mode is set (SetColorMode, 1 for 5-5-5): the
    // software renderer's pixels, ramps and tables follow it.
    void (*setColorMode)(int32_t pixel555) = nullptr;
    // The gamma ramps were rebuilt for a new gamma or gain: the cached
    // surfaces go and the palette light tables are built again.
    void (*rampsChanged)() = nullptr;
};
extern RenderHooks gRenderHooks;

// Renders one view of the level into the viewport's target with gView and
// the current renderer (gCurrentRenderer.Drawing()). Returns 1; 0 when there
// is no renderer or the camera position is not finite (nothing is drawn).
int32_t RenderView(const RenderViewport& viewport, Vector3 position, const uint16_t angles[3]);
