// The base of every element of the 2-D user interface: its rectangle (with
// WIDGET_COORD_BIAS on both axes), the limits moves keep it in, visibility,
// focus, selectability, type and class, and the pixmap it draws. Every
// visible change calls Invalidate, which feeds the dirty-rectangle lists.
#pragma once
#include <cstdint>

#include "core/Geometry.h"

// Widget type numbers.
enum WidgetType : int32_t {
    WT_PICTURE = 10, // picture, animated picture
    WT_TILED = 11,   // tiled picture, progress bar
    WT_COLOR_BOX = 12,
    WT_BUTTON = 20,
    WT_HOT_SPOT = 21,
    WT_BUTTON_OTHER = 22, // no widget class has it
    WT_TEXT_BUTTON = 23,
    WT_POINTER = 30,
    WT_LABEL = 40,
    WT_EDIT = 41,
    WT_RICH_TEXT = 42,
    WT_SLIDER = 50,
};

// Widget class numbers derived from the types; a widget starts with none.
enum WidgetClass : int32_t {
    WC_NONE = 0,
    WC_PICTURE = 1,
    WC_BUTTON = 2,
    WC_POINTER = 3,
    WC_LABEL = 4,
    WC_EDIT = 5,
    WC_RICH_TEXT = 6,
    WC_SLIDER = 7,
};

class Widget {
public:
    Widget();
    virtual ~Widget() = default;

    virtual int Draw() = 0;
    virtual uint32_t GetId() const { return id; }
    virtual void SetId(uint32_t value) { id = value; }

    // Biased coordinates; touching edges count, and the right and bottom
    // edges belong to the widget.
    virtual int IntersectsRect(const Rect* r) const;
    virtual int ContainsPoint(const Point* p) const;
    virtual int ContainsPoint(const Point* p, int32_t l, int32_t t, int32_t r, int32_t b) const;
    virtual int ContainsPoint(const Point* p, int32_t mx, int32_t my) const;

    // Moves clamp into the limits (maximum first), set right and bottom
    // from `size`, save the position and invalidate.
    virtual void MoveTo(int32_t x, int32_t y);
    virtual void MoveTo(const Point* p);
    virtual void MoveToScreen(int32_t x, int32_t y);
    virtual void MoveToScreen(const Point* p);
    virtual Point* GetScreenPos(Point* out) const;
    virtual void MoveBy(int32_t dx, int32_t dy);
    virtual void SetLimits(int32_t l, int32_t t, int32_t r, int32_t b);
    virtual void SetLimits(const Rect* r);
    virtual void SetLimitsScreen(int32_t l, int32_t t, int32_t r, int32_t b);
    virtual void SetLimitsScreen(const Rect* r);
    // Takes the tag and the position stored with frame 0 of the pixmap.
    virtual void PlaceFromPixmap();

    virtual void GetSize(int32_t* w, int32_t* h) const;
    virtual Size* GetSize(Size* out) const;
    virtual void SetFocus(uint32_t flag) { focus = flag; }
    virtual uint32_t HasFocus() const { return focus; }
    virtual uint32_t IsSelectable() const { return selectable; }
    virtual void SetSelectable(uint32_t flag) { selectable = flag; }
    virtual void SetType(int32_t t);
    virtual int32_t GetType() const { return type; }
    virtual int IsType(int32_t t) const { return type == t; }
    virtual void SetClass(int32_t c) { widgetClass = c; }
    virtual int32_t GetClass() const { return widgetClass; }
    virtual int IsClass(int32_t c) const { return widgetClass == c; }
    virtual uint32_t IsVisible() const { return visible; }
    virtual void Show();
    virtual void Hide();
    // Input: 0 = not handled.
    virtual int OnChar(int32_t) { return 0; }
    virtual int OnKey(int32_t) { return 0; }
    virtual int OnClick(int32_t, int32_t) { return 0; }
    virtual Rect* GetScreenRect(Rect* out) const;
    // Sets right, bottom and size; no invalidation.
    virtual void SetSize(int32_t w, int32_t h);
    virtual void SetSize(const Size* s);
    // Per-frame tick of the screens that animate their widgets.
    virtual void Update() {}
    virtual void SavePosition();
    virtual Point* GetSavedPosition() { return &savedPos; }
    virtual Point* GetSavedPosition2() { return &savedPos2; }
    // Adds the previous and the current rectangle to the current dirty
    // list; a hidden widget adds nothing and keeps its previous rectangle.
    virtual void Invalidate();

    // Read access for owners and tests.
    const Rect& GetRect() const { return rect; }
    const Rect& GetLimits() const { return limits; }
    uint32_t GetPixmap() const { return pixmap; }
    int32_t GetFrameCount() const { return frameCount; }
    uint16_t GetTag() const { return tag; }

protected:
    // Clamp left (top) into the limits and set right (bottom) from size.
    void ClampX();
    void ClampY();

    uint16_t tag = 0;
    uint32_t id = 0;
    Rect rect{0, 0, 0, 0};
    Rect lastRect{0, 0, 0, 0};
    Rect limits{0, 0, 10000000, 10000000};
    Point savedPos{0, 0};
    Point savedPos2{0, 0};
    Size size{0, 0};
    uint32_t visible = 1;
    uint32_t focus = 0;
    uint32_t selectable = 1;
    int32_t type = 0;
    int32_t widgetClass = WC_NONE;
    uint32_t pixmap = 0;
    int32_t frameCount = 0;
};

// 1 for the blank, line feed and tab.
int IsBlank(int c);
