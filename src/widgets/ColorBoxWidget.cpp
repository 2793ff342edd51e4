/*
 * Fills its screen rectangle with its colour through the translucent fill; it never takes focus.
 */
#include "widgets/ColorBoxWidget.h"

#include "gfx2d/GraphicServer.h"

void ColorBoxWidget::Init(Rgb c) {
    // Not selectable, so focus cycling skips it.
    selectable = 0;
    color = c;
    SetType(WT_COLOR_BOX);
}

int ColorBoxWidget::Draw() {
    if (!visible) return 1;
    Rect area;
    GetScreenRect(&area);
    GraphicServer::SetDrawColor(color);
    GraphicServer::FillRectTranslucentCurrentRect(&area);
    return 1;
}
