// The single-line text entry: a caret, insert and overwrite modes shared by
// every field, horizontal scrolling that keeps the caret in view, and two
// hooks for derived fields (a filter on each typed character and a
// validation of each edit, which can reject it and restore the old text).
// Characters are Windows-1250 bytes and travel as values 0 to 255.
#pragma once
#include <memory>

#include "gfx2d/Rgb.h"
#include "widgets/Widget.h"

// 1 insert, 0 overwrite; every newly constructed field sets it to 1.
extern int32_t gEditInsertMode;

class EditWidget : public Widget {
public:
    // A capacity below 1 is refused: the field then holds an empty text of
    // capacity 1.
    EditWidget(const Rect* r, const char* text, int32_t capacity);
    ~EditWidget() override;
    EditWidget(const EditWidget&) = delete;
    EditWidget& operator=(const EditWidget&) = delete;

    int Draw() override;
    void MoveTo(int32_t x, int32_t y) override;
    void MoveToScreen(int32_t x, int32_t y) override;
    void MoveBy(int32_t dx, int32_t dy) override;
    void SetFocus(uint32_t flag) override;
    int OnChar(int32_t c) override;
    int OnKey(int32_t vk) override;
    int OnClick(int32_t x, int32_t y) override;
    void Invalidate() override;

    // Nonzero accepts the edit from oldText to newText (which it may change).
    virtual int Validate(const char* oldText, char* newText);
    // The character to store, negative to refuse it.
    virtual int32_t FilterChar(int32_t c) { return c; }
    virtual int OnFocusChanged() { return 1; }
    virtual int SetText(const char* text, int32_t capacity);
    virtual const char* GetText() const { return buffer.get(); }

    // Loads the font (and its shadow font when useShadow); the field
    // releases only the fonts it loaded here.
    int SetFont(int32_t newFont, uint32_t withShadow, int32_t dx, int32_t dy);
    // The colour the text is drawn in: black, for a field over a light
    // picture; a field over a dark background sets a light one.
    void SetTextColor(Rgb c);
    void SetCursor(int32_t pos);
    int Revalidate();

    int32_t GetLength() const { return length; }
    int32_t GetCursor() const { return cursor; }
    int32_t GetCapacity() const { return capacity; }
    int32_t GetScroll() const { return scroll; }
    int32_t GetFullWidth() const { return fullWidth; }
    const Rect& GetTextRect() const { return textRect; }
    // The caret rectangle of the last draw with the focus.
    const Rect& GetCaretRect() const { return lastCaret; }

protected:
    void Reset();
    void Init(const Rect* r, const char* text, int32_t cap);
    void ReleaseFonts();
    void RefreshTextRect() { GetScreenRect(&textRect); }
    // Width of the first n characters in the field's text state.
    int32_t MeasureFirst(int32_t n) const;

    // The text and its copy from before the last edit, capacity + 2 bytes each.
    std::unique_ptr<char[]> buffer;
    int32_t length = 0;
    std::unique_ptr<char[]> backup;
    int32_t capacity = 0;
    int32_t cursor = 0;
    Rect textRect{0, 0, 0, 0};
    int32_t font = 1;
    int32_t shadowFont = 0;
    int32_t letterSpacing = 0;
    Rgb color{200, 255, 255};
    Rgb textColor{0, 0, 0};
    int32_t scroll = 0;
    int32_t fullWidth = 0;
    uint32_t useShadow = 0;
    int32_t shadowDx = 0;
    int32_t shadowDy = 0;
    Rgb caretLight{192, 192, 192};
    Rgb caretDark{64, 64, 64};
    // The fonts SetFont loaded, which are the only ones released.
    int32_t loadedFont = 0;
    int32_t loadedShadow = 0;
    Rect lastCaret{0, 0, 0, 0};
};

// Removes leading blanks from every edit and rejects edits that leave the
// text unchanged.
class TrimmedEditWidget : public EditWidget {
public:
    using EditWidget::EditWidget;
    int Validate(const char* oldText, char* newText) override;
};

// A trimmed field that upper-cases the letters a to z.
class UpperCaseEditWidget : public TrimmedEditWidget {
public:
    using TrimmedEditWidget::TrimmedEditWidget;
    int32_t FilterChar(int32_t c) override { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
};
