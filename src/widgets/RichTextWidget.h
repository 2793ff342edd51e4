// Text in a rectangle with in-text mark-up: words wrapped into lines,
// aligned or justified, with commands (\begin(attr, args) ... \end(attr))
// that change colour, background, font, spacing, underlining and alignment
// for a stretch of the text. One routine reads the text twice: the layout
// pass records the lines, the draw pass draws each word where its line is.
#pragma once
#include <cstddef>
#include <vector>

#include "gfx2d/Rgb.h"
#include "widgets/Widget.h"

struct StyleState {
    Rgb color{0, 0, 0};
    Rgb backColor{0, 0, 0};
    int32_t backAlpha = 0;
    int32_t letterSpacing = 0;
    int32_t lineSpacing = 0;
    int32_t font = 1;
    int32_t shadowFont = 0;
    uint32_t underline = 0;
    int32_t underlineOffset = 0;
    int32_t underlineThickness = 0;
    int32_t alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
};

// The values a begin command saved, found again by its attribute code.
struct StyleNode {
    int32_t code;
    int32_t saved[5];
};

struct TextLine {
    int32_t gaps = 0;  // words followed by a blank, less one
    int32_t slack = 0; // box width minus the width used
    int32_t y = 0;     // top, from the top of the box
    int32_t height = 0;
    const char* start = nullptr;
    const char* end = nullptr; // where the next line begins
};

class RichTextWidget : public Widget {
public:
    static constexpr int kMaxLines = 500;

    RichTextWidget();
    ~RichTextWidget() override;
    RichTextWidget(const RichTextWidget&) = delete;
    RichTextWidget& operator=(const RichTextWidget&) = delete;

    void Init(const Rect* r);
    int SetFont(int32_t font, int32_t = 0, int32_t = 0, int32_t = 0);
    int SetText(const char* text);
    void Clear();
    int Layout();

    int Draw() override;
    void SetFocus(uint32_t flag) override;
    int OnKey(int32_t vk) override;
    void Invalidate() override;

    // Read access for owners and tests.
    int LineCount() const { return int(lines.size()); }
    const TextLine& Line(int i) const { return lines[size_t(i)]; }
    const char* GetText() const { return text; }
    const StyleState& GetStyle() const { return style; }
    uint32_t IsLaidOut() const { return laidOut; }

private:
    class Pass;
    int LayOut(int mode);

    std::vector<int32_t> fontList;
    char* text = nullptr;
    Rect textRect{0, 0, 0, 0};
    std::vector<TextLine> lines;
    uint32_t laidOut = 0;
    StyleState style;
    std::vector<StyleNode> styleStack; // newest last
};
