// The level's drawing: the view port and its bands, the whole frame (3-D
// view and 2-D layers), the 2-D layers alone over the dirty rectangles,
// and the freeze frame that stands for the view behind a dialog.
#include <algorithm>
#include <cstring>

#include "gfx2d/GraphicServer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/RendererChoice.h"
#include "render/RenderView.h"
#include "render/Renderer.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "world/Entity.h"

namespace {

void DrawAll(const PtrArray<Widget>& widgets) {
    for (uint32_t i = 0; i < widgets.Count(); ++i)
        if (Widget* w = widgets[i]) w->Draw();
}

struct Camera {
    Vector3 eye;
    uint16_t angles[3] = {0, 0, 0};
};

Camera CameraOf(PhysicsBody* body) {
    Camera c;
    if (!body) return c;
    body->GetEyePosition(&c.eye);
    Angles a;
    body->GetViewAngles(&a);
    a.ToArray(c.angles);
    return c;
}

} // namespace

void LevelScreen::LayoutView(uint32_t) {
    const ViewLayout v = ComputeViewLayout(gGame.GetWidth(), gGame.GetHeight(), gGame.realBitsPerPixel, rendererSize);
    viewX = v.x;
    viewY = v.y;
    viewWidth = v.width;
    viewHeight = v.height;
    viewXBytes = v.xBytes;
    for (int i = 0; i < 4; ++i) {
        const ViewBand& b = v.bands[i];
        borders[i].SetSize(b.width, b.height);
        borders[i].MoveToScreen(b.x, b.y);
    }
}

void LevelScreen::DrawLayers(Surface* target) {
    Rect* clip = &target->clip;
    DirtyRectList& list = gDirtyRects.RedrawList();
    for (uint32_t i = 0; i < list.Count(); ++i) {
        Rect r{};
        if (!list.GetRect(&r, i)) continue;
        *clip = r;
        for (TiledPictureWidget& band : borders) band.Draw();
        DrawFreezeFrame(target);
        DrawAll(overlays);
        DrawAll(dialogWidgets);
        if (recorder.panelShown) DrawAll(panelWidgets);
        infoPicture.Draw();
        pointerWidget.Draw();
    }
}

int LevelScreen::Redraw() {
    SurfaceDesc desc;
    if (!gGame.LockDrawSurface(&desc)) return 0;
    Surface target = gGame.DrawTargetOver(desc);
    GraphicServer::SetTarget(&target);
    gDirtyRects.BuildLists();
    DrawLayers(&target);
    GraphicServer::SetTarget(nullptr);
    gDirtyRects.NextBuffer();
    gGame.UnlockDrawSurface();
    gGame.Present();
    return 1;
}

int LevelScreen::RenderFrame() {
    const Camera camera = CameraOf(player.get());
    UpdateEntities(camera.eye);
    const int32_t w = gGame.GetWidth(), h = gGame.GetHeight();
    if (gOpenGlRendererCurrent) {
        Renderer* r = gRenderer;
        if (r) r->BeginScene();
        RenderView(nullptr, w, h, viewX, viewY, viewWidth, viewHeight, w, camera.eye, camera.angles);
        if (r) r->Begin2D();
        DrawOpenGlOverlay();
        if (r) {
            r->End2D();
            r->Present();
        }
        return 1;
    }
    const int32_t k = WIDGET_COORD_BIAS;
    const Rect port{viewX + k, viewY + k, viewX + viewWidth + k, viewY + viewHeight + k};
    gDirtyRects.Current().Add(&port);
    SurfaceDesc desc;
    if (!gGame.LockDrawSurface(&desc)) return 0;
    Surface target = gGame.DrawTargetOver(desc);
    GraphicServer::SetTarget(&target);
    gDirtyRects.BuildLists();
    if (!freezeFrame) {
        uint8_t* origin =
                reinterpret_cast<uint8_t*>(desc.pixels) + static_cast<ptrdiff_t>(viewY) * desc.pitch + viewXBytes;
        RenderView(origin, w, h, viewX, viewY, viewWidth, viewHeight, desc.pitch, camera.eye, camera.angles);
    }
    DrawLayers(&target);
    GraphicServer::SetTarget(nullptr);
    gDirtyRects.NextBuffer();
    gGame.UnlockDrawSurface();
    gGame.DrawFpsOverlay();
    gGame.Present();
    return 1;
}

void LevelScreen::DrawOpenGlOverlay() {
    if (!gOpenGl.drawOverlay) return;
    const int32_t w = gGame.GetWidth(), h = gGame.GetHeight();
    if (w <= 0 || h <= 0) return;
    overlayPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kOverlayKey);
    Surface target{reinterpret_cast<uint8_t*>(overlayPixels.data()), w, h, 16, w * 2, Rect{0, 0, w, h}, 0};
    GraphicServer::SetTarget(&target);
    DrawAll(overlays);
    pointerWidget.Draw();
    GraphicServer::SetTarget(nullptr);
    gOpenGl.drawOverlay(overlayPixels.data(), w, h, w * 2, kOverlayKey);
}

void LevelScreen::CaptureFreezeFrame() {
    const int32_t depth = gGame.realBitsPerPixel;
    const int32_t bpp = depth == 15 || depth == 16 || depth == 24 ? depth : 16;
    freezeFrame = GraphicServer::CreateSurface(viewWidth, viewHeight, bpp);
    if (!freezeFrame) return;
    const Camera camera = CameraOf(player.get());
    RenderView(freezeFrame->pixels, gGame.GetWidth(), gGame.GetHeight(), 0, 0, freezeFrame->width, freezeFrame->height,
               freezeFrame->pitch, camera.eye, camera.angles);
}

void LevelScreen::ReleaseFreezeFrame() {
    if (freezeFrame) GraphicServer::ReleaseSurface(freezeFrame);
    freezeFrame = nullptr;
}

int LevelScreen::DrawFreezeFrame(Surface* target) {
    if (!freezeFrame) return 0;
    Surface* to = target;
    if (!to || !to->pixels) return 1;
    const Rect& c = to->clip;
    const int32_t left = std::max(c.left, viewX), top = std::max(c.top, viewY);
    const int32_t right = std::min({c.right, viewX + viewWidth, viewX + freezeFrame->width, to->width});
    const int32_t bottom = std::min({c.bottom, viewY + viewHeight, viewY + freezeFrame->height, to->height});
    if (left >= right || top >= bottom || left < 0 || top < 0) return 1;
    const int bytes = BytesPerPixel(to->bitsPerPixel);
    if (bytes != BytesPerPixel(freezeFrame->bitsPerPixel)) return 1;
    const size_t rowBytes = static_cast<size_t>(right - left) * static_cast<size_t>(bytes);
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* from = freezeFrame->pixels + static_cast<ptrdiff_t>(y - viewY) * freezeFrame->pitch +
                              static_cast<ptrdiff_t>(left - viewX) * bytes;
        uint8_t* into = to->pixels + static_cast<ptrdiff_t>(y) * to->pitch + static_cast<ptrdiff_t>(left) * bytes;
        std::memcpy(into, from, rowBytes);
    }
    return 1;
}
