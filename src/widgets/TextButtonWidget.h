// A button drawn as a caption: a second caption for the pressed state,
// decorations around it when pressed or highlighted, its own colour, and
// an optional second font drawn under the main one as a shadow.
#pragma once
#include "gfx2d/Rgb.h"
#include "widgets/ButtonWidget.h"

class TextButtonWidget : public ButtonWidget {
public:
    enum Alignment : int32_t { ALIGN_LEFT = 1, ALIGN_CENTRE = 2, ALIGN_RIGHT = 3 };

    TextButtonWidget(const Rect* r, const char* caption, uint32_t eventType);
    TextButtonWidget(const Rect* r, const char* caption, const char* second, uint32_t eventType);
    TextButtonWidget(const Rect* r, const char* caption, uint32_t eventType, int32_t align);
    TextButtonWidget(const Rect* r, const char* caption, const char* second, uint32_t eventType, int32_t align);
    // Measures the caption in the current font; the rectangle is biased.
    void Init(const Rect* r, const char* caption, uint32_t eventType);
    int Draw() override;

    virtual void SetColor(Rgb c);
    // Measures the captions again in `mainFont`; shadow -1 = none.
    virtual void SetFonts(int32_t mainFont, int32_t shadow);
    // A different text is copied and invalidates; the sizes stay.
    virtual void SetText(const char* caption);
    virtual const char* GetText() const { return text; }
    virtual void SetSecondText(const char* caption);
    virtual const char* GetSecondText() const { return secondText; }
    // The strings are kept, not copied: they must outlive the button.
    virtual void SetDecorations(const char* d0, const char* d1, const char* d2, const char* d3);

protected:
    void Measure();

    char text[256] = {};
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    char secondText[256] = {};
    int32_t secondWidth = 0;
    int32_t secondHeight = 0;
    int32_t alignment = ALIGN_CENTRE;
    const char* decorations[4] = {};
    int32_t decorationHeight = 0;
    int32_t decorationWidth[4] = {};
    int32_t decorationMax = 0;
    uint32_t colorSet = 0;
    Rgb color{0, 0, 0};
    uint32_t fontsSet = 0;
    int32_t font = 0;
    int32_t shadowFont = 0;
};

// Copies at most 254 characters into a cleared 256-byte buffer.
void CopyWidgetText(char (&buffer)[256], const char* source);
