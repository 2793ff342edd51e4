/*
 * Keeps the test window's geometry in a stored spec on a fixed 1920x1080 desktop. The setters
 * change that spec only while the window is open, and every rectangle and size is derived from it
 * and from the frame fields a test sets.
 */
#include "os/headless/HeadlessWindow.h"

namespace os::headless {

namespace {
constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;
} // namespace

bool HeadlessWindow::Create(const WindowSpec& spec) {
    if (failCreate) {
        lastError_ = "SDL window creation error: headless failure";
        return false;
    }
    spec_ = spec;
    gone = false;
    if (spec_.x == WindowSpec::kCentered) spec_.x = (kDesktopWidth - spec_.width) / 2;
    // Centered means half of the spare desktop: an 800x600 window gets x = (1920 - 800) / 2 = 560
    // and y = (1080 - 600) / 2 = 240.
    if (spec_.y == WindowSpec::kCentered) spec_.y = (kDesktopHeight - spec_.height) / 2;
    open_ = true;
    ++createCount;
    ApplyCursor(CursorVisible());
    return true;
}

bool HeadlessWindow::SetClientSize(int width, int height) {
    if (!open_ || width <= 0 || height <= 0) return false;
    spec_.width = width;
    spec_.height = height;
    return true;
}

bool HeadlessWindow::SetPosition(int x, int y) {
    if (!open_) return false;
    spec_.x = x;
    spec_.y = y;
    return true;
}

bool HeadlessWindow::SetFullscreenDesktop(bool on) {
    if (!open_) return false;
    // Only a real change counts as a toggle, while every request to turn it on counts as a cover
    // request.
    if (spec_.fullscreenDesktop != on) ++fullscreenToggles;
    if (on) ++coverRequests;
    spec_.fullscreenDesktop = on;
    return true;
}

WindowRect HeadlessWindow::ClientRect() const {
    if (!open_) return {};
    if (spec_.fullscreenDesktop) return {0, 0, kDesktopWidth, kDesktopHeight};
    return {spec_.x, spec_.y, spec_.x + spec_.width, spec_.y + spec_.height};
}

WindowRect HeadlessWindow::FrameRect() const {
    WindowRect r = ClientRect();
    // The frame grows the client rectangle outward. A client of {560, 240, 1360, 840} with border
    // 4 and title bar 24 gives {556, 216, 1364, 844}.
    if (open_ && !spec_.fullscreenDesktop && !gone) {
        r.left -= border;
        r.right += border;
        r.top -= titleBar;
        r.bottom += border;
    }
    return r;
}

WindowSize HeadlessWindow::DrawableSize() const {
    if (!open_) return {};
    // A size a test set applies only when both of its sides are positive.
    if (drawable.width > 0 && drawable.height > 0) return drawable;
    const WindowRect r = ClientRect();
    return {r.right - r.left, r.bottom - r.top};
}

bool HeadlessWindow::GetCursorPos(int& x, int& y) const {
    if (!open_) return false;
    x = cursorX_;
    y = cursorY_;
    return true;
}

bool HeadlessWindow::SetCursorPos(int x, int y) {
    if (!open_ || refuseWarp) return false;
    cursorX_ = x;
    cursorY_ = y;
    return true;
}

} // namespace os::headless
