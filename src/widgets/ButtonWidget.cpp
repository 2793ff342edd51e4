/*
 * Pixmap buttons that choose their drawn frame from highlight and pressed flags, and hot spots
 * that share the button's event but draw nothing. State changes invalidate only when a flag really
 * changes.
 */
#include "widgets/ButtonWidget.h"

#include "gfx2d/GraphicServer.h"

ButtonWidget::ButtonWidget(uint32_t pixmapId, uint32_t eventType) {
    Init(pixmapId, eventType);
    PlaceFromPixmap();
}

// Frame count and size come from the pixmap's frame 0, so Draw knows which frames exist.
void ButtonWidget::Init(uint32_t pixmapId, uint32_t eventType) {
    SetType(WT_BUTTON);
    event = eventType;
    pixmap = pixmapId;
    frameCount = GraphicServer::GetFrameCount(int32_t(pixmapId));
    highlight = 0;
    Size s{0, 0};
    GraphicServer::GetPixmapRect(nullptr, &s, 0, int32_t(pixmapId), 0);
    SetSize(&s);
    pressed = 0;
}

int ButtonWidget::Draw() {
    if (!visible) return 1;
    int32_t frame = 0;
    if (highlight && frameCount > 1)
        frame = 1;
    else if (pressed && frameCount == 3)
        frame = 2;
    // Rect holds biased coordinates, so the bias is removed before drawing.
    GraphicServer::DrawPixmap(int32_t(pixmap), rect.left - WIDGET_COORD_BIAS, rect.top - WIDGET_COORD_BIAS, frame, 0);
    return 1;
}

void ButtonWidget::SetHighlight(uint32_t flag) {
    if (flag != highlight) Invalidate();
    highlight = flag;
}

void ButtonWidget::SetPressed(uint32_t flag) {
    if (flag != pressed) Invalidate();
    pressed = flag;
}

// Never calls Init, so it has no pixmap or size until its owner sets the rectangle.
HotSpotWidget::HotSpotWidget(uint32_t eventType) {
    SetType(WT_HOT_SPOT);
    event = eventType;
}
