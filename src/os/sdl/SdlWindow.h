// The real program's window, on SDL.
#pragma once
#include "os/Display.h"
#include "os/Window.h"
#include "os/sdl/DrawableSize.h"
#include "os/x11/X11.h"

namespace os {

class SdlWindow : public Window {
public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override;

    bool Create(const WindowSpec& spec) override;
    void Destroy() override;
    bool IsOpen() const override { return window_ != nullptr; }
    uint32_t Id() const override;
    SDL_Window* Handle() const override { return window_; }
    bool IsOpenGL() const override { return opengl_; }

    bool SetClientSize(int width, int height) override;
    bool SetPosition(int x, int y) override;
    bool SetFullscreenDesktop(bool on) override;
    bool IsFullscreenDesktop() const override;
    bool Minimize() override;
    void Restore() override;
    WindowRect ClientRect() const override;
    WindowRect FrameRect() const override;
    bool IsGone() const override;
    WindowSize DrawableSize() const override { return RealDrawableSize(window_); }

    bool GetCursorPos(int& x, int& y) const override;
    bool SetCursorPos(int x, int y) override;

protected:
    void ApplyCursor(bool visible) override;

private:
    // After a switch to full screen: when the window does not cover its
    // display (no window manager granted it), it is put there by hand;
    // windowed is the client area to go back to.
    void CoverDisplay(const WindowRect& windowed);
    // Whether the window covers its display now, as the X server has it;
    // true where that cannot be asked.
    bool CoversDisplay() const;

    SDL_Window* window_ = nullptr;
    // Put over the display by hand, and the client area it had before.
    bool coveredByHand_ = false;
    DisplayRect windowedRect_{};
    bool opengl_ = false;
    bool startedVideo_ = false;
    // The X11 steps of the window's life, taken at its own.
    x11::WindowLife life_;
};

} // namespace os
