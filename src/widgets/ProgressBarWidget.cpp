/*
 * Draws a horizontal bar by tiling one pixmap from the left edge over a width proportional to
 * value out of max, clipped to the widget's rectangle. The constructor reads the tile size once;
 * SetValue clamps, SetMax stores as given, and both invalidate so Draw runs again.
 */
#include "widgets/ProgressBarWidget.h"

#include "gfx2d/GraphicServer.h"

namespace {

// Caps at max - 1 first, then floors at 0, so when max is 0 or below every value becomes 0.
int32_t ClampValue(int32_t v, int32_t max) {
    if (v > max - 1) v = max - 1;
    return v < 0 ? 0 : v;
}

} // namespace

ProgressBarWidget::ProgressBarWidget(const Rect* r, uint32_t tilePixmap) {
    SetType(WT_TILED);
    selectable = 0;
    pixmap = tilePixmap;
    rect = *r;
    max = 10;
    value = 0;
    size = Size{r->right - r->left, r->bottom - r->top};
    GraphicServer::GetPixmapRect(nullptr, &tileSize, 0, int32_t(tilePixmap), 0);
}

void ProgressBarWidget::SetValue(int32_t v) {
    value = ClampValue(v, max);
    Invalidate();
}

void ProgressBarWidget::SetMax(int32_t n) {
    max = n;
    Invalidate();
}

int ProgressBarWidget::Draw() {
    if (!visible) return 1;
    const int32_t tw = tileSize.width, th = tileSize.height;
    if (tw <= 0 || th <= 0) return 1;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    // With max 0 the bar is full. For example, width 100, value 3 and max 10 give a fill of 30.
    const int32_t fill = max == 0 ? width : int32_t(double(width) * value / max);
    // Tiles needed to cover the fill, rounded up, plus one; the clip cuts off the surplus. A fill
    // of 30 with 8-pixel tiles gives 3 full, 1 partial, plus 1, so 5 columns. Value 0 still draws
    // one column.
    const int32_t columns = fill / tw + (fill % tw ? 1 : 0) + 1;
    const int32_t rows = height / th + (height % th ? 1 : 0);
    if (columns <= 0 || rows <= 0) return 1;
    const int32_t k = WIDGET_COORD_BIAS;
    // The rectangle is shifted back by WIDGET_COORD_BIAS into drawing coordinates. It also serves
    // as the clip, so tiles past the widget's edge are cut.
    const Rect area{rect.left - k, rect.top - k, rect.right - k, rect.bottom - k};
    GraphicServer::PushClip(&area, 1);
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            GraphicServer::DrawPixmap(int32_t(pixmap), area.left + c * tw, area.top + r * th, 0, 0);
    GraphicServer::PopClip();
    return 1;
}
