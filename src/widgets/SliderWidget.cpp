/*
 * Places a thumb pixmap along the widget's width in proportion to value out of max, and maps an x
 * position back to a value. ThumbOffset and SetValueFromX are inverse mappings over the same
 * track, which is the width minus the thumb width. The setters invalidate so Draw repositions the
 * thumb.
 */
#include "widgets/SliderWidget.h"

#include "core/MessageQueue.h"
#include "gfx2d/GraphicServer.h"

SliderWidget::SliderWidget(const Rect* r, uint32_t thumbPixmap, uint32_t eventType) {
    SetType(WT_SLIDER);
    rect = *r;
    size = Size{r->right - r->left, r->bottom - r->top};
    pixmap = thumbPixmap;
    event = eventType;
    frameCount = 0;
    highlight = 0;
    max = 10;
    value = 0;
    GraphicServer::GetPixmapRect(nullptr, &thumbSize, 0, int32_t(thumbPixmap), 0);
    SetActive(0);
}

void SliderWidget::SetHighlight(uint32_t flag) {
    // Invalidates only when the flag actually changes.
    if (flag != highlight) Invalidate();
    highlight = flag;
}

void SliderWidget::SetValue(int32_t v) {
    if (v > max - 1) v = max - 1;
    value = v < 0 ? 0 : v;
    Invalidate();
}

void SliderWidget::SetMax(int32_t n) {
    max = n;
    Invalidate();
}

int32_t SliderWidget::ThumbOffset() const {
    if (max == 0) return 0;
    // The 64-bit product avoids overflow. Width 110, thumb 10, max 10 and value 9 give 100*9/10 =
    // 90; while value stays below max, the thumb never reaches the right end.
    return int32_t(int64_t(rect.right - rect.left - thumbSize.width) * value / max);
}

int SliderWidget::Draw() {
    if (!visible) return 1;
    const int32_t x = ThumbOffset() + rect.left - WIDGET_COORD_BIAS;
    // Centres the thumb vertically in the rectangle.
    const int32_t y = (rect.bottom - thumbSize.height - rect.top) / 2 + rect.top - WIDGET_COORD_BIAS;
    GraphicServer::DrawPixmap(int32_t(pixmap), x, y, 0, 0);
    return 1;
}

void SliderWidget::SetValueFromX(int32_t x) {
    const int32_t track = rect.right - thumbSize.width - rect.left;
    // Subtracting half the thumb width makes x the thumb's centre. With left 0, track 100, thumb
    // 10 and max 10, x 55 gives (55-5)*10/100 = 5.
    int64_t v = track == 0 ? 0 : int64_t(x - thumbSize.width / 2 - rect.left) * max / track;
    if (v > max - 1) v = max - 1;
    value = v < 0 ? 0 : int32_t(v);
    if (event) gMessageQueue.PostCode(event);
    Invalidate();
}
