// The window of tests: no system window, every call recorded, and switches
// to make creation fail or the pointer warp be refused.
#pragma once
#include "os/Window.h"

namespace os::headless {

class HeadlessWindow : public Window {
public:
    bool Create(const WindowSpec& spec) override;
    void Destroy() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    uint32_t Id() const override { return 0; }
    SDL_Window* Handle() const override { return nullptr; }
    bool IsOpenGL() const override { return spec_.opengl; }

    bool SetClientSize(int width, int height) override;
    bool SetPosition(int x, int y) override;
    bool SetFullscreenDesktop(bool on) override;
    bool IsFullscreenDesktop() const override { return open_ && spec_.fullscreenDesktop; }
    bool Minimize() override {
        ++minimizeCount;
        return !refuseMinimize;
    }
    void Restore() override { ++restoreCount; }
    WindowRect ClientRect() const override;
    WindowRect FrameRect() const override;
    bool IsGone() const override { return open_ && gone; }
    // The client area's size, unless a test set another drawable size.
    WindowSize DrawableSize() const override;

    bool GetCursorPos(int& x, int& y) const override;
    bool SetCursorPos(int x, int y) override;

    // Test controls and records.
    bool failCreate = false;
    bool refuseWarp = false;
    // No window manager: a minimise is not granted.
    bool refuseMinimize = false;
    // Destroyed under the program: its rectangles say what the system
    // still holds of it, the client area's corner and no frame.
    bool gone = false;
    int createCount = 0;
    int fullscreenToggles = 0;
    int minimizeCount = 0;
    int restoreCount = 0;
    // Every request for the full screen, also one while in it.
    int coverRequests = 0;
    bool cursorShown = true;
    // A drawing area other than the client area (a refused full screen, a
    // resize by the user); {0, 0}: the client area's size.
    WindowSize drawable;
    // The frame a window manager puts around it; 0 and 0: none (a kiosk).
    int border = 4, titleBar = 24;
    void PlaceCursor(int x, int y) {
        cursorX_ = x;
        cursorY_ = y;
    }
    const WindowSpec& Spec() const { return spec_; }

protected:
    void ApplyCursor(bool visible) override { cursorShown = visible; }

private:
    WindowSpec spec_;
    bool open_ = false;
    int cursorX_ = 0, cursorY_ = 0;
};

} // namespace os::headless
