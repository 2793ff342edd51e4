// The program's one window: creation (and re-creation, e.g. with an OpenGL
// context, which never delivers a destroy message), size, position, the
// desktop full-screen toggle, its rectangles, and the cursor counter.
// Backends: os/sdl/SdlWindow, os/headless/HeadlessWindow.
#pragma once
#include <cstdint>
#include <string>

#include "os/Display.h"

struct SDL_Window;

namespace os {

struct WindowRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowSize {
    int32_t width = 0, height = 0;
};

struct WindowSpec {
    static constexpr int kCentered = -0x10000;
    std::string title; // Windows-1250
    int x = kCentered, y = kCentered;
    int width = 0, height = 0; // client area: the caller's size
    bool opengl = false;
    bool fullscreenDesktop = false;
};

class Window {
public:
    virtual ~Window() = default;

    // Creates the window; an existing one is replaced (the new one is made
    // first, then the old one goes). False on failure (LastError says why;
    // the caller reports it), in which case an existing window stays as it was.
    virtual bool Create(const WindowSpec& spec) = 0;
    virtual void Destroy() = 0;
    virtual bool IsOpen() const = 0;
    // The SDL window id its events carry (0 headless: every event is ours).
    virtual uint32_t Id() const = 0;
    virtual SDL_Window* Handle() const = 0; // null headless
    virtual bool IsOpenGL() const = 0;

    virtual bool SetClientSize(int width, int height) = 0;
    virtual bool SetPosition(int x, int y) = 0; // of the client area, screen coordinates
    // On again while on: covers the display as it is now (a screen that
    // changed size).
    virtual bool SetFullscreenDesktop(bool on) = 0;
    virtual bool IsFullscreenDesktop() const = 0;
    // Shown as an icon, without taking the focus. False when the system does
    // not grant it (no window manager to keep icons): the window stays shown.
    virtual bool Minimize() = 0;
    // An icon shown as a window again; returns once it is back in its place
    // (bounded: a system that does not grant it does not hold the program).
    virtual void Restore() = 0;
    virtual WindowRect ClientRect() const = 0; // screen coordinates
    virtual WindowRect FrameRect() const = 0;  // with the decorations
    // Destroyed under the program (by another client, or a session that
    // ended): nothing of it can be read or changed any more, and what its
    // rectangles still say is no place it ever stood at.
    virtual bool IsGone() const = 0;
    // The drawing area's size in pixels as the windowing system has it now,
    // which is not always the size asked for (a full screen may be refused,
    // a user may resize); {0, 0} without a window.
    virtual WindowSize DrawableSize() const = 0;

    // The cursor counter: show adds one, hide takes one away; the cursor is
    // visible while the counter is 0 or more. Returns the new counter.
    int ShowCursor(bool show);
    int CursorCounter() const { return cursorCounter_; }
    bool CursorVisible() const { return cursorCounter_ >= 0; }
    // Window-relative position of the pointer.
    virtual bool GetCursorPos(int& x, int& y) const = 0;
    // Moves the pointer; the system may refuse (false): never depend on it.
    virtual bool SetCursorPos(int x, int y) = 0;

    // Why the last failing call failed.
    const std::string& LastError() const { return lastError_; }

protected:
    virtual void ApplyCursor(bool visible) = 0;
    std::string lastError_;

private:
    int cursorCounter_ = 0;
};

} // namespace os
