/*
 * Draws one frame of a pixmap at the widget's position less WIDGET_COORD_BIAS, advances an
 * animated picture's frame against the clock, and fills a rectangle with copies of a tile. Init
 * takes the size and frame count from the graphic server, while the tiled widget keeps the
 * caller's rectangle and takes only the tile size.
 */
#include "widgets/PictureWidget.h"

#include "core/MessageQueue.h"
#include "gfx2d/GraphicServer.h"
#include "os/Clock.h"

// With one frame, each Update wraps straight back to frame 0.
PictureWidget::PictureWidget() { frameCount = 1; }

PictureWidget::PictureWidget(uint32_t pixmapId) { Init(pixmapId); }

void PictureWidget::Init(uint32_t pixmapId) {
    SetType(WT_PICTURE);
    selectable = 0;
    pixmap = pixmapId;
    Size s{0, 0};
    GraphicServer::GetPixmapRect(nullptr, &s, 0, int32_t(pixmapId), 0);
    SetSize(&s);
    frameCount = GraphicServer::GetFrameCount(int32_t(pixmapId));
    frame = 0;
}

int PictureWidget::Draw() {
    if (visible)
        GraphicServer::DrawPixmap(int32_t(pixmap), rect.left - WIDGET_COORD_BIAS, rect.top - WIDGET_COORD_BIAS, frame,
                                  0);
    return 1;
}

AnimatedPictureWidget::AnimatedPictureWidget(uint32_t pixmapId) : PictureWidget(pixmapId) {}

void AnimatedPictureWidget::Update() {
    const uint32_t now = os::Clock::TimeGetTime();
    // The signed difference keeps the comparison correct when the millisecond clock wraps around.
    if (nextTime != 0 && int32_t(now - nextTime) < 0) return;
    nextTime = now + interval;
    ++frame;
    if (frame >= frameCount) frame = 0;
    Invalidate();
    gMessageQueue.PostCode(EV_REDRAW_URGENT);
}

void TiledPictureWidget::Init(const Rect* r, uint32_t pixmapId) {
    SetType(WT_TILED);
    selectable = 0;
    pixmap = pixmapId;
    rect = *r;
    GraphicServer::GetPixmapRect(nullptr, &tileSize, 0, int32_t(pixmapId), 0);
}

int TiledPictureWidget::Draw() {
    if (!visible || !size.width || !size.height) return 1;
    const int32_t tw = tileSize.width, th = tileSize.height;
    // A pixmap with no size would divide by zero below, so nothing is drawn.
    if (tw <= 0 || th <= 0) return 1;
    const int32_t k = WIDGET_COORD_BIAS;
    const Rect area{rect.left - k, rect.top - k, rect.right - k, rect.bottom - k};
    const Rect* clip = GraphicServer::GetClipRect();
    if (!clip || clip->left >= area.right || clip->top >= area.bottom || clip->right <= area.left ||
        clip->bottom <= area.top)
        return 1;
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    // One extra column and row cover the shift from aligning the start down to a tile boundary:
    // width 100 with 32-wide tiles gives 3 + 1 + 1 = 5 columns.
    const int32_t columns = width / tw + (width % tw ? 1 : 0) + 1;
    const int32_t rows = height / th + (height % th ? 1 : 0) + 1;
    // Starting at multiples of the tile size keeps the pattern fixed on screen wherever the
    // rectangle lies.
    const int32_t x0 = area.left - area.left % tw, y0 = area.top - area.top % th;
    GraphicServer::PushClip(&area, 1);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) GraphicServer::DrawPixmap(int32_t(pixmap), x0 + c * tw, y0 + r * th, 0, 0);
    GraphicServer::PopClip();
    return 1;
}
