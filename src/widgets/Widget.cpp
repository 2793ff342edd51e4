/*
 * Implements the Widget base: a rectangle in biased coordinates, moves clamped to the limits,
 * screen-coordinate variants that add or subtract WIDGET_COORD_BIAS, and invalidation into the
 * current dirty-rectangle list. Each move runs ClampX and ClampY, then SavePosition, then
 * Invalidate. The clamps build right and bottom from the size field, so SetSize must come before
 * the first move for the rectangle to have its real extent. Invalidate and Show/Hide share the
 * visible flag and lastRect, and the order of their steps decides which areas get redrawn.
 */
#include "widgets/Widget.h"

#include <algorithm>

#include "gfx2d/GraphicServer.h"
#include "platform/DirtyRectSet.h"

Widget::Widget() { SavePosition(); }

int Widget::IntersectsRect(const Rect* r) const {
    // The comparisons are strict, so rectangles that only share an edge still intersect:
    // rect.right 10 against r->left 10 gives 1.
    return !(rect.left > r->right || rect.right < r->left || rect.top > r->bottom || rect.bottom < r->top);
}

int Widget::ContainsPoint(const Point* p) const { return ContainsPoint(p, 0, 0, 0, 0); }

int Widget::ContainsPoint(const Point* p, int32_t l, int32_t t, int32_t r, int32_t b) const {
    // Each margin widens one side. With no margins, a point exactly on the right or bottom edge is
    // still inside.
    return p->x >= rect.left - l && p->x <= rect.right + r && p->y >= rect.top - t && p->y <= rect.bottom + b;
}

int Widget::ContainsPoint(const Point* p, int32_t mx, int32_t my) const { return ContainsPoint(p, mx, my, mx, my); }

void Widget::ClampX() {
    rect.left = std::max(rect.left, limits.left);
    // The minimum is applied last, so it wins when the limits are narrower than the widget. With
    // limits 0..50 and width 80, the maximum gives 0 and the minimum then gives -30.
    rect.left = std::min(rect.left, limits.right - size.width);
    rect.right = rect.left + size.width;
}

void Widget::ClampY() {
    rect.top = std::max(rect.top, limits.top);
    rect.top = std::min(rect.top, limits.bottom - size.height);
    rect.bottom = rect.top + size.height;
}

void Widget::MoveTo(int32_t x, int32_t y) {
    rect.left = x;
    ClampX();
    rect.top = y;
    ClampY();
    SavePosition();
    Invalidate();
}

void Widget::MoveTo(const Point* p) { MoveTo(p->x, p->y); }

void Widget::MoveToScreen(int32_t x, int32_t y) { MoveTo(x + WIDGET_COORD_BIAS, y + WIDGET_COORD_BIAS); }

void Widget::MoveToScreen(const Point* p) { MoveToScreen(p->x, p->y); }

Point* Widget::GetScreenPos(Point* out) const {
    *out = Point{rect.left - WIDGET_COORD_BIAS, rect.top - WIDGET_COORD_BIAS};
    return out;
}

void Widget::MoveBy(int32_t dx, int32_t dy) {
    rect.left += dx;
    ClampX();
    rect.top += dy;
    ClampY();
    SavePosition();
    Invalidate();
}

void Widget::SetLimits(int32_t l, int32_t t, int32_t r, int32_t b) { limits = Rect{l, t, r, b}; }

void Widget::SetLimits(const Rect* r) { SetLimits(r->left, r->top, r->right, r->bottom); }

void Widget::SetLimitsScreen(int32_t l, int32_t t, int32_t r, int32_t b) {
    const int32_t k = WIDGET_COORD_BIAS;
    SetLimits(l + k, t + k, r + k, b + k);
}

void Widget::SetLimitsScreen(const Rect* r) { SetLimitsScreen(r->left, r->top, r->right, r->bottom); }

void Widget::PlaceFromPixmap() {
    int32_t x = 0, y = 0, t = 0;
    // Position and tag come from frame 0. The tag is cut to 16 bits when stored.
    GraphicServer::GetPixmapPosition(int32_t(pixmap), &x, &y, 0);
    GraphicServer::GetPixmapTag(int32_t(pixmap), &t, 0);
    tag = uint16_t(t);
    MoveToScreen(x, y);
}

// Derived from the rectangle, not from the size field.
void Widget::GetSize(int32_t* w, int32_t* h) const {
    *w = rect.right - rect.left;
    *h = rect.bottom - rect.top;
}

Size* Widget::GetSize(Size* out) const {
    GetSize(&out->width, &out->height);
    return out;
}

void Widget::SetType(int32_t t) {
    static const struct {
        int32_t type, widgetClass;
    } kClasses[] = {{WT_PICTURE, WC_PICTURE},     {WT_TILED, WC_PICTURE},       {WT_BUTTON, WC_BUTTON},
                    {WT_HOT_SPOT, WC_BUTTON},     {WT_BUTTON_OTHER, WC_BUTTON}, {WT_TEXT_BUTTON, WC_BUTTON},
                    {WT_POINTER, WC_POINTER},     {WT_LABEL, WC_LABEL},         {WT_EDIT, WC_EDIT},
                    {WT_RICH_TEXT, WC_RICH_TEXT}, {WT_SLIDER, WC_SLIDER}};
    type = t;
    // No break and no default: a type missing from the table, such as WT_COLOR_BOX, keeps whatever
    // class the widget already had.
    for (const auto& k : kClasses)
        if (k.type == t) widgetClass = k.widgetClass;
}

void Widget::Show() {
    // Visible is set before Invalidate, because Invalidate does nothing for a hidden widget.
    visible = 1;
    Invalidate();
}

void Widget::Hide() {
    // Invalidate runs while the widget still counts as visible, so its area is added and redrawn
    // without it; with the order swapped, nothing would be added.
    Invalidate();
    visible = 0;
}

Rect* Widget::GetScreenRect(Rect* out) const {
    const int32_t k = WIDGET_COORD_BIAS;
    *out = Rect{rect.left - k, rect.top - k, rect.right - k, rect.bottom - k};
    return out;
}

void Widget::SetSize(int32_t w, int32_t h) {
    // Neither clamped into the limits nor invalidated.
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    size = Size{w, h};
}

void Widget::SetSize(const Size* s) { SetSize(s->width, s->height); }

void Widget::SavePosition() { savedPos = savedPos2 = Point{rect.left, rect.top}; }

void Widget::Invalidate() {
    if (!visible) return;
    DirtyRectList& list = gDirtyRects.Current();
    // The first Add gets the rectangle of the last invalidation, the vacated area. lastRect then
    // becomes the current rectangle for the second Add and for the next call.
    list.Add(&lastRect);
    lastRect = rect;
    list.Add(&lastRect);
}

// The carriage return does not count as blank.
int IsBlank(int c) { return c == ' ' || c == '\n' || c == '\t'; }
