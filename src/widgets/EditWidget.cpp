/*
 * Single-line text fields with a caret, insert or overwrite typing, and a validation hook. Every
 * edit first copies the buffer into backup; Revalidate asks Validate about the old and new text
 * and restores the backup on refusal. Draw scrolls the text so the caret stays in view. The insert
 * mode is one global shared by all fields.
 */
#include "widgets/EditWidget.h"

#include <cstring>

#include "core/MessageQueue.h"
#include "gfx2d/GraphicServer.h"
#include "os/WindowMessage.h"

// Shared by every field: Reset sets it back to insert, and VK_INSERT toggles it for all.
int32_t gEditInsertMode = 1;

namespace {

// Measures with whatever text state is current, so callers push the field's font first.
int32_t CharWidth(int32_t c) {
    int32_t w = 0;
    GraphicServer::MeasureChar(char(uint8_t(c)), &w, nullptr);
    return w;
}

} // namespace

EditWidget::EditWidget(const Rect* r, const char* text, int32_t cap) {
    Reset();
    Init(r, text, cap);
}

EditWidget::~EditWidget() { ReleaseFonts(); }

void EditWidget::Reset() {
    buffer.reset();
    backup.reset();
    length = capacity = cursor = 0;
    // Constructing any field puts all fields back into insert mode.
    gEditInsertMode = 1;
    font = 1;
    shadowFont = 0;
    letterSpacing = 0;
    scroll = 0;
    fullWidth = 0;
    useShadow = 0;
    shadowDx = shadowDy = 0;
    color = Rgb{200, 255, 255};
    textColor = black;
    caretLight = lightGrey;
    caretDark = darkGrey;
}

void EditWidget::Init(const Rect* r, const char* text, int32_t cap) {
    SetType(WT_EDIT);
    if (r) rect = *r;
    size = Size{rect.right - rect.left, rect.bottom - rect.top};
    RefreshTextRect();
    SetText(text, cap);
}

// Both buffers get cap + 2 zeroed bytes; text is cut at cap, and a cap below 1 becomes 1.
int EditWidget::SetText(const char* text, int32_t cap) {
    if (cap < 1) cap = 1;
    buffer = std::make_unique<char[]>(size_t(cap) + 2);
    backup = std::make_unique<char[]>(size_t(cap) + 2);
    capacity = cap;
    if (text) strncpy(buffer.get(), text, size_t(cap));
    // strncpy does not terminate when the text fills cap bytes, so the terminator is set here.
    buffer[cap] = 0;
    length = int32_t(strlen(buffer.get()));
    cursor = length;
    Invalidate();
    return 1;
}

void EditWidget::ReleaseFonts() {
    if (loadedFont > 0) GraphicServer::UnloadFont(loadedFont);
    if (loadedShadow > 0) GraphicServer::UnloadFont(loadedShadow);
    loadedFont = loadedShadow = 0;
}

// Fonts are reloaded only on a change; loadedFont and loadedShadow stay 0 when loading fails, so
// ReleaseFonts unloads only what was loaded.
int EditWidget::SetFont(int32_t newFont, uint32_t withShadow, int32_t dx, int32_t dy) {
    const bool changed = newFont != font || withShadow != useShadow;
    if (changed) {
        ReleaseFonts();
        font = newFont;
        if (GraphicServer::LoadFont(font)) loadedFont = font;
        useShadow = withShadow;
        shadowFont = 0;
        if (useShadow) {
            shadowFont = GraphicServer::SelectFontGetShadow(font);
            if (shadowFont != 0 && GraphicServer::LoadFont(shadowFont)) loadedShadow = shadowFont;
        }
    }
    // Shadow offsets are always stored, but only a font change invalidates.
    shadowDx = dx;
    shadowDy = dy;
    if (changed) Invalidate();
    return 1;
}

void EditWidget::SetTextColor(Rgb c) {
    if (GraphicServer::ColorEquals(c, textColor)) return;
    textColor = c;
    Invalidate();
}

// Clamped to length, then to capacity - 1, then to 0, so in a full field the cursor stays on the
// last character; only a real move invalidates.
void EditWidget::SetCursor(int32_t pos) {
    if (pos > length) pos = length;
    if (pos > capacity - 1) pos = capacity - 1;
    if (pos < 0) pos = 0;
    if (pos != cursor) {
        cursor = pos;
        Invalidate();
    }
}

int EditWidget::Validate(const char*, char*) { return 1; }

// A refusal puts the backup back whole and pulls the cursor into the restored text.
int EditWidget::Revalidate() {
    if (!Validate(backup.get(), buffer.get())) {
        memcpy(buffer.get(), backup.get(), size_t(capacity) + 2);
        length = int32_t(strlen(buffer.get()));
        if (cursor > length) cursor = length;
        return 0;
    }
    // The validation may have shortened the text.
    length = int32_t(strlen(buffer.get()));
    if (cursor > length) cursor = length;
    return 1;
}

void EditWidget::SetFocus(uint32_t flag) {
    focus = flag;
    OnFocusChanged();
    Invalidate();
}

void EditWidget::Invalidate() {
    Widget::Invalidate();
    // A visible field also asks for an urgent redraw.
    if (visible) gMessageQueue.PostCode(EV_REDRAW_URGENT);
}

void EditWidget::MoveTo(int32_t x, int32_t y) {
    Widget::MoveTo(x, y);
    // The text rectangle follows every move.
    RefreshTextRect();
}

void EditWidget::MoveToScreen(int32_t x, int32_t y) {
    Widget::MoveToScreen(x, y);
    RefreshTextRect();
}

void EditWidget::MoveBy(int32_t dx, int32_t dy) {
    Widget::MoveBy(dx, dy);
    RefreshTextRect();
}

int EditWidget::OnChar(int32_t c) {
    c &= 0xFF;
    // Line feed, tab, backspace, carriage return and escape are not typed; keys handle them.
    if (!focus || c == 10 || c == 9 || c == 8 || c == 13 || c == 27) return 0;
    GraphicServer::PushTextState(font, color, letterSpacing);
    const int32_t w = CharWidth(c);
    GraphicServer::PopTextState();
    // Characters the font gives no width are refused.
    if (w < 1) return 0;
    const int32_t c2 = FilterChar(c);
    if (c2 < 0) return 0;
    memcpy(backup.get(), buffer.get(), size_t(capacity) + 2);
    const int32_t oldLength = length, oldCursor = cursor;
    const char ch = char(uint8_t(c2));
    if (!gEditInsertMode) {
        // Overwrite never writes past the capacity.
        if (cursor < capacity) {
            buffer[cursor] = ch;
            if (cursor == length) ++length;
            if (cursor < capacity - 1) ++cursor;
        }
    } else if (length < capacity) {
        memmove(buffer.get() + cursor + 1, buffer.get() + cursor, size_t(length - cursor) + 1);
        buffer[cursor] = ch;
        ++length;
        ++cursor;
    } else if (cursor == length - 1) {
        buffer[cursor] = ch;
    } else if (cursor < length - 1) {
        // Otherwise the tail shifts right and the last character drops off: capacity 4, "ABCD",
        // cursor 1, 'X' gives "AXBC" with the cursor at 2.
        memmove(buffer.get() + cursor + 1, buffer.get() + cursor, size_t(length - 1 - cursor));
        buffer[cursor] = ch;
        ++cursor;
    }
    buffer[length] = 0;
    const int32_t moved = cursor;
    if (Revalidate()) {
        if (moved != oldCursor) {
            // Set back first so SetCursor sees the move, clamps it and invalidates.
            cursor = oldCursor;
            SetCursor(moved);
        }
    } else {
        // Revalidate already restored the buffer; cursor and length go back with it.
        cursor = oldCursor;
        length = oldLength;
        return 0;
    }
    Invalidate();
    return 1;
}

int EditWidget::OnKey(int32_t vk) {
    if (!focus) return 0;
    // Saved so Revalidate can undo the key.
    memcpy(backup.get(), buffer.get(), size_t(capacity) + 2);
    switch (vk) {
        case os::VK_BACK:
            if (cursor >= 1) {
                memmove(buffer.get() + cursor - 1, buffer.get() + cursor, size_t(length - cursor) + 1);
                --length;
                --cursor;
            }
            break;
        case os::VK_PRIOR:
        case os::VK_HOME:
            cursor = 0;
            break;
        case os::VK_NEXT:
        case os::VK_END:
            cursor = length;
            break;
        case os::VK_LEFT:
            --cursor;
            break;
        case os::VK_RIGHT:
            ++cursor;
            break;
        case os::VK_INSERT:
            gEditInsertMode = !gEditInsertMode;
            break;
        case os::VK_DELETE:
            if (cursor < length) {
                memmove(buffer.get() + cursor, buffer.get() + cursor + 1, size_t(length - cursor));
                --length;
            }
            break;
        default:
            break;
    }
    const int32_t after = cursor;
    if (after != 0) {
        // Clamp without losing the invalidation of a real change.
        const int32_t wanted = after;
        cursor = after < 0 ? 0 : (after > length ? length : after);
        if (cursor > capacity - 1) cursor = capacity - 1;
        if (cursor != wanted) Invalidate();
    }
    if (!Revalidate() && after == 0) return 0;
    Invalidate();
    return 1;
}

int32_t EditWidget::MeasureFirst(int32_t n) const {
    int32_t w = 0;
    GraphicServer::MeasureText(buffer.get(), &w, nullptr, n);
    // Zero for n <= 0, so a cursor at 0 puts the caret at the text start.
    return n > 0 ? w : 0;
}

int EditWidget::OnClick(int32_t x, int32_t y) {
    if (!focus) return 0;
    RefreshTextRect();
    // The click comes in biased coordinates and textRect does not, so the bias is removed.
    const int32_t px = x - WIDGET_COORD_BIAS, py = y - WIDGET_COORD_BIAS;
    if (px < textRect.left || px >= textRect.right || py < textRect.top || py >= textRect.bottom) return 0;
    GraphicServer::PushTextState(font, color, letterSpacing);
    const int32_t start = textRect.left + scroll;
    int32_t sum = 0, i = 0;
    for (; i < length; ++i) {
        const int32_t w = CharWidth(uint8_t(buffer[i]));
        // The cursor goes before the first character whose midpoint lies past the click: with 8-px
        // characters from 0, a click at 13 gives 2.
        if (start + sum + w / 2 > px) break;
        sum += w;
    }
    SetCursor(i);
    GraphicServer::PopTextState();
    return 1;
}

int EditWidget::Draw() {
    RefreshTextRect();
    GraphicServer::PushTextState(font, textColor, letterSpacing);
    // Clip and text state are pushed before the visibility test, so both ways out pop them.
    GraphicServer::PushClip(&textRect, 1);
    if (!visible) {
        GraphicServer::PopClip();
        GraphicServer::PopTextState();
        return 0;
    }
    int32_t W = 0, H = 0, blank = 0;
    GraphicServer::MeasureText(buffer.get(), &W, &H);
    GraphicServer::MeasureChar(' ', &blank, nullptr);
    // One blank and a pixel more leave room for the caret after the last character.
    fullWidth = W + blank + 1;
    const int32_t caretX = focus ? MeasureFirst(cursor) : 0;
    const int32_t box = textRect.right - textRect.left;
    if (fullWidth <= box) {
        scroll = 0;
    } else {
        // Centres the caret, then keeps the text from leaving a gap on either side: box 100, width
        // 180, caret 150 gives -100, then -80, with the caret at 70.
        scroll = box / 2 - caretX;
        if (scroll > 0) scroll = 0;
        if (fullWidth + scroll < box) scroll = box - fullWidth;
    }
    const int32_t y = (textRect.top + textRect.bottom) / 2 - H / 2;
    const int32_t x = textRect.left + scroll;
    if (pixmap) GraphicServer::DrawPixmap(int32_t(pixmap), textRect.left, textRect.top, 0, 0);
    // The shadow is drawn first, so the caret and text lie over it.
    if (useShadow && shadowFont != 0) {
        GraphicServer::SelectFont(shadowFont);
        GraphicServer::DrawText(buffer.get(), x + shadowDx, y + shadowDy);
        GraphicServer::SelectFont(font);
    }
    if (focus) {
        Rect caret{x + caretX, y, 0, 0};
        if (gEditInsertMode) {
            caret.right = caret.left + 1;
            caret.bottom = y + H - 1;
        } else {
            int32_t cw = 0, ch = 0;
            // Overwrite shows a block the size of the character under the cursor, or of a blank at
            // the end.
            GraphicServer::MeasureChar(cursor < length ? buffer[cursor] : ' ', &cw, &ch);
            caret.right = caret.left + cw;
            caret.bottom = y + ch - 1;
        }
        lastCaret = caret;
        GraphicServer::DrawFrame3DRect(&caret, caretLight, caretDark);
    }
    GraphicServer::SelectFont(font);
    GraphicServer::DrawText(buffer.get(), x, y);
    GraphicServer::PopClip();
    GraphicServer::PopTextState();
    return 1;
}

// Strips leading blanks in place, and accepts only a text that differs from the old one.
int TrimmedEditWidget::Validate(const char* oldText, char* newText) {
    size_t skip = 0;
    while (newText[skip] && IsBlank(uint8_t(newText[skip]))) ++skip;
    if (skip) memmove(newText, newText + skip, strlen(newText + skip) + 1);
    return strcmp(oldText, newText) != 0;
}
