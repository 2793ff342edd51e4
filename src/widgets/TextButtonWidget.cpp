/*
 * Draws a caption, or a second caption while pressed, placed in the button's rectangle by its
 * alignment. Decoration strings are drawn on either side when the button is highlighted or
 * pressed, and an optional shadow copy is drawn in a separate font. Caption sizes are measured at
 * construction and by SetFonts, then read by Draw; decoration widths are measured on every Draw.
 * Draw pushes whatever font and colour were set and pops them before returning.
 */
#include "widgets/TextButtonWidget.h"

#include <cstring>

#include "gfx2d/GraphicServer.h"

// Zero-fills the buffer and copies at most 254 characters, so the text is always terminated; a
// null source gives an empty text.
void CopyWidgetText(char (&buffer)[256], const char* source) {
    memset(buffer, 0, sizeof buffer);
    if (source) strncpy(buffer, source, 254);
}

namespace {

// Exact width + 6 and height + 1 in the current font.
void MeasureCaption(const char* caption, int32_t* w, int32_t* h) {
    GraphicServer::MeasureTextExact(caption, w, h, -1);
    *w += 6;
    *h += 1;
}

} // namespace

TextButtonWidget::TextButtonWidget(const Rect* r, const char* caption, uint32_t eventType) {
    Init(r, caption, eventType);
}

TextButtonWidget::TextButtonWidget(const Rect* r, const char* caption, const char* second, uint32_t eventType) {
    Init(r, caption, eventType);
    CopyWidgetText(secondText, second);
    MeasureCaption(secondText, &secondWidth, &secondHeight);
}

TextButtonWidget::TextButtonWidget(const Rect* r, const char* caption, uint32_t eventType, int32_t align)
    : TextButtonWidget(r, caption, eventType) {
    alignment = align;
}

TextButtonWidget::TextButtonWidget(const Rect* r, const char* caption, const char* second, uint32_t eventType,
                                   int32_t align)
    : TextButtonWidget(r, caption, second, eventType) {
    alignment = align;
}

void TextButtonWidget::Init(const Rect* r, const char* caption, uint32_t eventType) {
    // Both buffers are cleared first, so a button built without a second caption has an empty one,
    // which Draw treats as none.
    CopyWidgetText(text, nullptr);
    CopyWidgetText(secondText, nullptr);
    CopyWidgetText(text, caption);
    // Measured in whatever font is current at construction; SetFonts measures again in the chosen
    // font.
    MeasureCaption(text, &textWidth, &textHeight);
    color = Rgb{0, 0, 0};
    colorSet = 0;
    fontsSet = 0;
    font = 0;
    shadowFont = 0;
    alignment = ALIGN_CENTRE;
    SetType(WT_TEXT_BUTTON);
    event = eventType;
    highlight = 0;
    pressed = 0;
    rect = *r;
    size = Size{r->right - r->left, r->bottom - r->top};
    // Decorations 0 and 1 frame a pressed caption; 2 and 3 frame a highlighted one.
    SetDecorations("-", "-", "<", ">");
}

void TextButtonWidget::SetColor(Rgb c) {
    colorSet = 1;
    color = c;
}

void TextButtonWidget::Measure() {
    MeasureCaption(text, &textWidth, &textHeight);
    if (secondText[0]) MeasureCaption(secondText, &secondWidth, &secondHeight);
}

void TextButtonWidget::SetFonts(int32_t mainFont, int32_t shadow) {
    fontsSet = 1;
    font = mainFont;
    shadowFont = shadow;
    // The font is current only while measuring, and the previous text state is back afterwards.
    GraphicServer::PushFont(font);
    Measure();
    GraphicServer::PopTextState();
}

void TextButtonWidget::SetText(const char* caption) {
    // Null or unchanged text does nothing. The stored width is not measured again here.
    if (!caption || strcmp(caption, text) == 0) return;
    CopyWidgetText(text, caption);
    Invalidate();
}

void TextButtonWidget::SetSecondText(const char* caption) {
    if (!caption || strcmp(caption, secondText) == 0) return;
    CopyWidgetText(secondText, caption);
    Invalidate();
}

void TextButtonWidget::SetDecorations(const char* d0, const char* d1, const char* d2, const char* d3) {
    decorations[0] = d0;
    decorations[1] = d1;
    decorations[2] = d2;
    decorations[3] = d3;
}

int TextButtonWidget::Draw() {
    if (!visible) return 1;
    // The shadow font, when there is one, is current from here on.
    const int32_t firstFont = shadowFont != -1 ? shadowFont : font;
    bool saved = true;
    if (fontsSet && colorSet)
        GraphicServer::PushFontAndColor(firstFont, color);
    else if (fontsSet)
        GraphicServer::PushFont(firstFont);
    else if (colorSet)
        GraphicServer::PushColor(color);
    else
        saved = false;

    decorationMax = 0;
    for (int i = 0; i < 4; ++i) {
        decorationWidth[i] = 0;
        // Decoration widths come from the first font, which is the shadow font when there is one.
        // decorationMax is the widest and serves as the margin for left and right alignment.
        GraphicServer::MeasureText(decorations[i] ? decorations[i] : "", &decorationWidth[i], &decorationHeight);
        if (decorationWidth[i] > decorationMax) decorationMax = decorationWidth[i];
    }

    const bool second = secondText[0] != 0;
    const char* caption = text;
    int32_t w = textWidth, h = textHeight;
    int left = -1, right = -1; // decoration indices, -1 none
    // When highlighted, decorations 2 and 3 frame the caption, which switches to the second
    // caption while also pressed. When only pressed, the second caption is shown if there is one;
    // otherwise decorations 0 and 1 frame the main caption.
    if (highlight) {
        left = 2;
        right = 3;
        if (pressed && second) {
            caption = secondText;
            w = secondWidth;
            h = secondHeight;
        }
    } else if (pressed) {
        if (second) {
            caption = secondText;
            w = secondWidth;
            h = secondHeight;
        } else {
            left = 0;
            right = 1;
        }
    }

    const int32_t k = WIDGET_COORD_BIAS;
    const int32_t L = rect.left - k, T = rect.top - k, R = rect.right - k;
    // Centred vertically: height 20 and a caption height of 13 give T + 3.
    const int32_t y = T + (size.height - h) / 2;
    int32_t x = 0;
    bool place = true;
    switch (alignment) {
        case ALIGN_LEFT:
            x = L + decorationMax;
            break;
        case ALIGN_CENTRE:
            // Width 100 and a caption width of 40 give x = L + 30.
            x = L + (size.width - w) / 2;
            break;
        case ALIGN_RIGHT:
            x = R - w - decorationMax;
            break;
        default:
            // Any other alignment value draws no text.
            place = false;
    }
    if (place) {
        auto drawAt = [&](int32_t dx, int32_t dy) {
            GraphicServer::DrawText(caption, x + dx, y + dy, -1);
            if (left >= 0 && decorations[left])
                GraphicServer::DrawText(decorations[left], x - decorationWidth[left] + dx, y + dy, -1);
            if (right >= 0 && decorations[right]) GraphicServer::DrawText(decorations[right], x + w + dx, y + dy, -1);
        };
        if (!fontsSet || shadowFont == -1) {
            drawAt(0, 0);
        } else {
            // The shadow is drawn first, 7 pixels right and down in the shadow font. Then the main
            // font is drawn on top, raised 2 pixels up and to the left when highlighted.
            drawAt(7, 7);
            GraphicServer::SelectFont(font);
            drawAt(highlight ? -2 : 0, highlight ? -2 : 0);
        }
    }
    // Pops only what was pushed above.
    if (saved) GraphicServer::PopTextState();
    return 1;
}
