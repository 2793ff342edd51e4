/*
 * Closes software drawing (target cleared, dirty rectangles advanced, surface unlocked);
 * EndSoftwareFrame does that first, then adds the frame-rate overlay and presents.
 */
#include "platform/SoftwareFrame.h"

#include "gfx2d/GraphicServer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"

void FinishSoftwareDrawing() {
    GraphicServer::SetTarget(nullptr);
    gDirtyRects.NextBuffer();
    gGame.UnlockDrawSurface();
}

void EndSoftwareFrame() {
    FinishSoftwareDrawing();
    gGame.DrawFpsOverlay();
    gGame.Present();
}
