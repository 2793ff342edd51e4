/*
 * Sets up, retexts and draws a one-line label. Init takes the caller's rectangle, while
 * InitFromText sizes the label from its measured text or from a pixmap; both reset font, colour
 * and alignment through Defaults. SetColor and SetFonts set flags that tell Draw which text state
 * to push, and Draw pops that state again before returning.
 */
#include "widgets/LabelWidget.h"

#include <cstring>

#include "gfx2d/GraphicServer.h"
#include "platform/DirtyRectSet.h"
#include "widgets/TextButtonWidget.h"

LabelWidget::LabelWidget() = default;

LabelWidget::LabelWidget(const Rect* r, const char* caption) { Init(r, caption); }

LabelWidget::LabelWidget(const Rect* r, const char* caption, int32_t align) {
    Init(r, caption);
    alignment = align;
}

// keepShadow lets InitFromText keep a shadow font set earlier; Init passes false, so the shadow
// becomes -1, which means none.
void LabelWidget::Defaults(bool keepShadow) {
    colorSet = 0;
    color = Rgb{0, 0, 0};
    fontsSet = 0;
    font = 0;
    if (!keepShadow) shadowFont = -1;
    alignment = ALIGN_LEFT;
}

void LabelWidget::Init(const Rect* r, const char* caption) {
    SetType(WT_LABEL);
    selectable = 0;
    Defaults(false);
    pixmap = 0;
    CopyWidgetText(text, caption);
    rect = *r;
    size = Size{r->right - r->left, r->bottom - r->top};
}

void LabelWidget::InitFromText(uint32_t pixmapId, const char* caption) {
    SetType(WT_LABEL);
    selectable = 0;
    Defaults(true);
    pixmap = pixmapId;
    CopyWidgetText(text, caption);
    int32_t w = 0, h = 0;
    GraphicServer::MeasureTextExact(text, &w, &h, -1);
    // The padding matches the width Draw uses and the extent SetText marks dirty: a text measured
    // 40 by 12 gives a 45 by 13 label.
    size = Size{w + 5, h + 1};
    if (pixmap) {
        GraphicServer::GetPixmapRect(&rect, &size, 0, int32_t(pixmap), 0);
    }
}

void LabelWidget::SetColor(Rgb c) {
    colorSet = 1;
    color = c;
}

void LabelWidget::SetFonts(int32_t mainFont, int32_t shadow) {
    fontsSet = 1;
    font = mainFont;
    shadowFont = shadow;
}

void LabelWidget::SetText(const char* caption) {
    // A null caption or an unchanged text returns at once, so nothing is invalidated.
    if (!caption || strcmp(caption, text) == 0) return;
    CopyWidgetText(text, caption);
    Invalidate();
    if (pixmap == 0) {
        int32_t w = 0, h = 0;
        GraphicServer::MeasureTextExact(text, &w, &h, -1);
        // Without a pixmap the new text may reach past the old rectangle, so its measured extent
        // from the top-left corner is also added to the current dirty set.
        const Rect extent{rect.left, rect.top, rect.left + w + 5, rect.top + h + 1};
        gDirtyRects.Current().Add(&extent);
    }
}

int LabelWidget::Draw() {
    if (!visible) return 1;
    // saved records whether a text state was pushed, so PopTextState runs only after a matching
    // push.
    bool saved = true;
    if (fontsSet && colorSet)
        GraphicServer::PushFontAndColor(font, color);
    else if (fontsSet)
        GraphicServer::PushFont(font);
    else if (colorSet)
        GraphicServer::PushColor(color);
    else
        saved = false;
    GetScreenRect(&clipRect);
    GraphicServer::PushClip(&clipRect, 1);
    int32_t w = 0, h = 0;
    GraphicServer::MeasureTextExact(text, &w, &h, -1);
    w += 5;
    // A shadow is drawn only when SetFonts gave a shadow font other than -1.
    const bool shadow = fontsSet && shadowFont != -1;
    if (shadow) GraphicServer::SelectFont(shadowFont);
    const int32_t L = clipRect.left, R = clipRect.right, T = clipRect.top;
    bool place = true;
    int32_t x = 0;
    switch (alignment) {
        case ALIGN_LEFT:
            x = L;
            break;
        case ALIGN_CENTRE:
            // For example, a clip from 100 to 300 and a padded width of 55 give x = 100 + (300 -
            // 55 - 100) / 2 = 172.
            x = L + (R - w - L) / 2;
            break;
        case ALIGN_RIGHT:
            x = R - w;
            break;
        // An alignment outside 1 to 3 draws nothing, but the clip and any pushed state are still
        // popped.
        default:
            place = false;
    }
    if (place) {
        if (shadow) {
            // The shadow copy sits 7 pixels right of and below the text; the main font is selected
            // again so the text is drawn over it.
            GraphicServer::DrawText(text, x + 7, T + 7, -1);
            GraphicServer::SelectFont(font);
        }
        GraphicServer::DrawText(text, x, T, -1);
    }
    GraphicServer::PopClip();
    if (saved) GraphicServer::PopTextState();
    return 1;
}
