/*
 * RenderView hands gView the renderer, then the viewport, then the camera, in that order.
 * SetCamera's projection asks the renderer for its warp border and reads the viewport. It then
 * starts the renderer's frame, advances the light styles and walks the view.
 */
#include "render/RenderView.h"

#include <cmath>

#include "render/CurrentRenderer.h"
#include "render/Renderer.h"
#include "render/View.h"

RenderHooks gRenderHooks;

int32_t RenderView(const RenderViewport& viewport, Vector3 position, const uint16_t angles[3]) {
    Renderer* const renderer = gCurrentRenderer.Drawing();
    if (!renderer || !gView) return 0;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return 0;
    const uint16_t a[3] = {angles[0], angles[1], angles[2]};
    gView->SetRenderer(renderer);
    gView->SetViewport(viewport);
    gView->SetCamera(position, a);
    renderer->BeginFrame();
    if (gRenderHooks.frameTick) gRenderHooks.frameTick();
    gView->Render();
    return 1;
}
