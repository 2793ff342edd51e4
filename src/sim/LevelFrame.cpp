// The level's drawing: the view port and its bands, the whole frame (3-D
// view and 2-D layers), the 2-D layers alone over the dirty rectangles,
// and the freeze frame that stands for the view behind a dialog.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx2d/GraphicServer.h"
#include "render/CurrentRenderer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/RendererChoice.h"
#include "platform/SoftwareFrame.h"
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

LevelScreen::Camera CameraOf(PhysicsBody* body) {
    LevelScreen::Camera c;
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
    viewport = RenderViewport{gGame.GetWidth(), gGame.GetHeight(), v.x, v.y, v.width, v.height, nullptr, 0};
    viewXBytes = v.xBytes;
    for (int i = 0; i < 4; ++i) {
        const ViewBand& b = v.bands[i];
        borders[i].SetSize(b.width, b.height);
        borders[i].MoveToScreen(b.x, b.y);
    }
}

RenderViewport LevelScreen::ViewportOnto(void* target, int32_t pitch) const {
    RenderViewport v = viewport;
    v.screenWidth = gGame.GetWidth();
    v.screenHeight = gGame.GetHeight();
    v.target = target;
    v.pitch = pitch;
    return v;
}

void LevelScreen::DrawLayers(Surface* target) {
    Rect* clip = &target->clip;
    DirtyRectList& list = gDirtyRects.RedrawList();
    for (uint32_t i = 0; i < list.Count(); ++i) {
        Rect r{};
        if (!list.GetRect(&r, i)) continue;
        *clip = r;
        DrawLayerStack(target);
    }
}

void LevelScreen::DrawLayerStack(Surface* target) {
    for (TiledPictureWidget& band : borders) band.Draw();
    DrawFreezeFrame(target);
    DrawAll(overlays);
    DrawAll(dialogWidgets);
    if (recorder.panelShown) DrawAll(panelWidgets);
    infoPicture.Draw();
    pointerWidget.Draw();
}

int LevelScreen::Redraw() {
    // An OpenGL frame keeps nothing from the one before: the view is drawn
    // again from where the viewer stands (or the freeze frame stands for it).
    if (gRendererChoice.OpenGlChosen()) return OpenGlFrame(CameraOf(player.get()));
    SurfaceDesc desc;
    if (!gGame.LockDrawSurface(&desc)) return 0;
    Surface target = gGame.DrawTargetOver(desc);
    GraphicServer::SetTarget(&target);
    gDirtyRects.BuildLists();
    DrawLayers(&target);
    FinishSoftwareDrawing();
    gGame.Present();
    return 1;
}

int LevelScreen::RenderFrame() {
    const Camera camera = CameraOf(player.get());
    UpdateEntities(camera.eye);
    if (gRendererChoice.OpenGlChosen()) return OpenGlFrame(camera);
    const RenderViewport& v = viewport;
    const int32_t k = WIDGET_COORD_BIAS;
    const Rect port{v.viewX + k, v.viewY + k, v.viewX + v.viewWidth + k, v.viewY + v.viewHeight + k};
    gDirtyRects.Current().Add(&port);
    SurfaceDesc desc;
    if (!gGame.LockDrawSurface(&desc)) return 0;
    Surface target = gGame.DrawTargetOver(desc);
    GraphicServer::SetTarget(&target);
    gDirtyRects.BuildLists();
    if (!freezeFrame) {
        uint8_t* origin =
                reinterpret_cast<uint8_t*>(desc.pixels) + static_cast<ptrdiff_t>(v.viewY) * desc.pitch + viewXBytes;
        RenderView(ViewportOnto(origin, desc.pitch), camera.eye, camera.angles);
    }
    DrawLayers(&target);
    EndSoftwareFrame();
    return 1;
}

// The OpenGL frame is drawn whole: the view (unless a freeze frame stands
// for it), then the 2-D layers as one picture in the renderer's 2-D mode,
// then the buffer swap.
int LevelScreen::OpenGlFrame(const Camera& camera) {
    // Before the level has opened for it, nothing draws.
    if (!gRendererChoice.OpenGlDrawing()) return 0;
    Renderer* r = gCurrentRenderer.Drawing();
    const RenderViewport frame = ViewportOnto(nullptr, gGame.GetWidth());
    r->BeginScene();
    if (!freezeFrame)
        RenderView(frame, camera.eye, camera.angles);
    else
        // The 2-D mode places the screen by the stored screen size.
        r->SetViewport(frame);
    r->Begin2D();
    DrawOpenGlLayers();
    r->End2D();
    PresentOpenGlFrame(r);
    gGame.CountPresentedFrame();
    return 1;
}

// A screen shot asked for under OpenGL is read from this frame before its
// swap, then written.
void LevelScreen::PresentOpenGlFrame(Renderer* r) {
    if (!shotPending) {
        r->Present(nullptr);
        return;
    }
    FrameReadback shot;
    shot.width = gGame.GetWidth();
    shot.height = gGame.GetHeight();
    r->Present(&shot);
    if (!shot.taken) return;
    shotPending = 0;
    TakeScreenShot(std::move(shot.rgba), shot.width, shot.height);
}

LevelScreen::LayerInputs LevelScreen::CurrentLayerInputs() const {
    LayerInputs in;
    in.repaints = gDirtyRects.Changes();
    in.width = gGame.GetWidth();
    in.height = gGame.GetHeight();
    const RenderViewport& v = viewport;
    in.view = Rect{v.viewX, v.viewY, v.viewX + v.viewWidth, v.viewY + v.viewHeight};
    in.freezeFrame = freezeFrame;
    in.freezeCaptures = freezeCaptures;
    in.panelShown = recorder.panelShown;
    in.fpsOverlay = gGame.fpsOverlayOn;
    in.widgets[0] = overlays.Count();
    in.widgets[1] = dialogWidgets.Count();
    in.widgets[2] = panelWidgets.Count();
    return in;
}

void LevelScreen::DrawOpenGlLayers() {
    const int32_t w = gGame.GetWidth(), h = gGame.GetHeight();
    if (w <= 0 || h <= 0) return;
    // Unchanged inputs leave the picture as it is, and so the rectangle
    // that changed empty; the frame-rate figures change with no widget
    // asking for a repaint.
    const LayerInputs inputs = CurrentLayerInputs();
    Rect changed{0, 0, 0, 0};
    if (inputs.fpsOverlay || glLayersDrawnFrom != inputs) {
        glLayers.Begin(w, h);
        for (int ground = 0; ground < 2; ++ground) {
            Surface target = glLayers.Ground(ground);
            GraphicServer::SetTarget(&target);
            DrawLayerStack(&target);
            GraphicServer::SetTarget(nullptr);
            gGame.DrawFpsOverlayInto(target.pixels, target.pitch, w, h);
        }
        changed = glLayers.Finish();
        glLayersDrawnFrom = inputs;
    }
    // The picture is drawn whole, so the rectangles asked for are spent; kept,
    // they would pile up for as long as the level runs.
    gDirtyRects.Current().Clear();
    if (gOpenGl.drawLayers) gOpenGl.drawLayers(glLayers.Rgba(), w, h, changed);
}

void LevelScreen::CaptureFreezeFrame() {
    const int32_t depth = gGame.realBitsPerPixel;
    const int32_t bpp = depth == 15 || depth == 16 || depth == 24 ? depth : 16;
    freezeFrame = GraphicServer::CreateSurface(viewport.viewWidth, viewport.viewHeight, bpp);
    ++freezeCaptures;
    if (!freezeFrame) return;
    const Camera camera = CameraOf(player.get());
    if (gRendererChoice.OpenGlChosen()) {
        CaptureOpenGlView(camera);
        return;
    }
    // The surface is the view alone: the view's rectangle is all of it.
    RenderViewport still = ViewportOnto(freezeFrame->pixels, freezeFrame->pitch);
    still.viewX = 0;
    still.viewY = 0;
    still.viewWidth = freezeFrame->width;
    still.viewHeight = freezeFrame->height;
    RenderView(still, camera.eye, camera.angles);
}

// The view is rendered once more into the back buffer (not shown) and read
// back into the freeze frame, so the still view is a 2-D layer as in the
// software path: under the dialogs, in screen shots, and kept across every
// redraw without rendering again.
void LevelScreen::CaptureOpenGlView(const Camera& camera) {
    const int32_t w = gGame.GetWidth(), h = gGame.GetHeight();
    Renderer* r = gCurrentRenderer.Drawing();
    std::vector<uint8_t> rgba(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4);
    if (!gRendererChoice.OpenGlDrawing() || rgba.empty() || !gOpenGl.readPixels ||
        BytesPerPixel(freezeFrame->bitsPerPixel) != 2) {
        ReleaseFreezeFrame();
        return;
    }
    r->BeginScene();
    RenderView(ViewportOnto(nullptr, w), camera.eye, camera.angles);
    if (!gOpenGl.readPixels(w, h, rgba.data())) {
        ReleaseFreezeFrame();
        return;
    }
    const bool is555 = freezeFrame->bitsPerPixel == 15;
    const int32_t viewX = viewport.viewX, viewY = viewport.viewY;
    const int32_t rows = std::min(freezeFrame->height, h - viewY), columns = std::min(freezeFrame->width, w - viewX);
    for (int32_t y = 0; y < rows; ++y) {
        // The read-back's rows run bottom-up.
        const uint8_t* from = &rgba[(size_t(h - 1 - (viewY + y)) * size_t(w) + size_t(viewX)) * 4];
        auto* into = reinterpret_cast<uint16_t*>(freezeFrame->pixels + ptrdiff_t(y) * freezeFrame->pitch);
        for (int32_t x = 0; x < columns; ++x, from += 4)
            into[x] = is555 ? uint16_t((from[0] >> 3) << 10 | (from[1] >> 3) << 5 | from[2] >> 3)
                            : uint16_t((from[0] >> 3) << 11 | (from[1] >> 2) << 5 | from[2] >> 3);
    }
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
    const int32_t viewX = viewport.viewX, viewY = viewport.viewY;
    const int32_t viewWidth = viewport.viewWidth, viewHeight = viewport.viewHeight;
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
