// One line of text drawn from the top of its rectangle, aligned left,
// centred or right, clipped to the rectangle, in its own font, colour
// and optional shadow font.
#pragma once
#include "gfx2d/Rgb.h"
#include "widgets/Widget.h"

class LabelWidget : public Widget {
public:
    enum Alignment : int32_t { ALIGN_LEFT = 1, ALIGN_CENTRE = 2, ALIGN_RIGHT = 3 };

    LabelWidget();
    LabelWidget(const Rect* r, const char* caption);
    LabelWidget(const Rect* r, const char* caption, int32_t align);
    void Init(const Rect* r, const char* caption);
    // Sized by the text in the current font, or by the pixmap when not 0;
    // right and bottom follow at the next move.
    void InitFromText(uint32_t pixmapId, const char* caption);
    void InitFromText(const char* caption) { InitFromText(0, caption); }
    void SetAlignment(int32_t align) { alignment = align; }

    int Draw() override;
    void Invalidate() override { Widget::Invalidate(); }
    virtual void SetColor(Rgb c);
    // Shadow -1 = none.
    virtual void SetFonts(int32_t mainFont, int32_t shadow);
    // A different text is copied and invalidates, with the new text's
    // extent when the label has no pixmap.
    virtual void SetText(const char* caption);
    virtual const char* GetText() const { return text; }

protected:
    void Defaults(bool keepShadow);

    char text[256] = {};
    uint32_t colorSet = 0;
    Rgb color{0, 0, 0};
    uint32_t fontsSet = 0;
    int32_t font = 0;
    int32_t shadowFont = -1;
    int32_t alignment = ALIGN_LEFT;
    Rect clipRect{0, 0, 0, 0};
};
