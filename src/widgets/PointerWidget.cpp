/*
 * Draws the game's pointer and moves it by relative steps, clamped to its limits. When the game
 * runs in a window and releaseAtEdge is set, a step past a limit instead hands the pointer to the
 * system: acquisition is dropped, the step is undone, the widget hides and the host warps the
 * system cursor just outside the client area. SetPointerHost installs a host, and passing null
 * restores the default one.
 */
#include "widgets/PointerWidget.h"

#include "gfx2d/GraphicServer.h"

namespace {

PointerHost gDefaultPointerHost;
PointerHost* gPointerHost = &gDefaultPointerHost;

} // namespace

void SetPointerHost(PointerHost* host) { gPointerHost = host ? host : &gDefaultPointerHost; }

PointerHost& GetPointerHost() { return *gPointerHost; }

void PointerWidget::Init(uint32_t pixmapId) {
    SetType(WT_POINTER);
    pixmap = pixmapId;
    Size s{0, 0};
    GraphicServer::GetPixmapRect(nullptr, &s, 0, int32_t(pixmapId), 0);
    SetSize(&s);
    marked = 0;
}

int PointerWidget::Draw() {
    if (visible)
        GraphicServer::DrawPixmap(int32_t(pixmap), rect.left - WIDGET_COORD_BIAS, rect.top - WIDGET_COORD_BIAS, 0, 0);
    return 1;
}

void PointerWidget::MoveBy(int32_t dx, int32_t dy) {
    const int32_t width = size.width, height = size.height;
    rect.left += dx;
    rect.top += dy;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    PointerHost& host = GetPointerHost();
    // Only in a window is there a desktop beyond the client area for the cursor to move to.
    if (host.IsWindowed() && releaseAtEdge) {
        const Rect client = host.ClientRect();
        // The position saved by the last accepted move places the cursor along the crossed edge;
        // each exit point lies one pixel outside that client side.
        const int32_t savedX = savedPos.x - WIDGET_COORD_BIAS, savedY = savedPos.y - WIDGET_COORD_BIAS;
        bool crossed = false;
        Point exit{0, 0};
        // Left, top, right, bottom: the last side crossed decides.
        if (rect.left < limits.left) {
            crossed = true;
            exit = Point{client.left - 1, client.top + savedY};
        }
        if (rect.top < limits.top) {
            crossed = true;
            exit = Point{client.left + savedX, client.top - 1};
        }
        if (rect.left > limits.right - width) {
            crossed = true;
            exit = Point{client.right + 1, client.top + savedY};
        }
        if (rect.top > limits.bottom - height) {
            crossed = true;
            exit = Point{client.left + savedX, client.bottom + 1};
        }
        if (crossed) {
            host.SetMouseAcquired(0);
            host.SetKeyboardAcquired(0);
            // Undoing the step leaves the rectangle at the position saved by the last accepted
            // move.
            rect.left -= dx;
            rect.top -= dy;
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
            Hide();
            Invalidate();
            host.ReleaseCursorAt(exit.x, exit.y);
            return;
        }
    }
    // In full screen, or without releaseAtEdge, the pointer is clamped to its limits and the new
    // position is saved for a later release.
    ClampX();
    ClampY();
    SavePosition();
    Invalidate();
}

void PointerWidget::SetButton1(uint32_t state) {
    // Each state change invalidates the widget so the pointer is redrawn.
    button1 = state;
    Invalidate();
}

void PointerWidget::SetButton2(uint32_t state) {
    button2 = state;
    Invalidate();
}

void PointerWidget::SetMarked() {
    marked = 1;
    Invalidate();
}

void PointerWidget::ClearMarked() {
    marked = 0;
    Invalidate();
}
