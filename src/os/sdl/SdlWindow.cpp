#include "os/sdl/SdlWindow.h"

#include "os/Cp1250.h"
#include "os/sdl/SdlDesktop.h"

#include <SDL2/SDL.h>

namespace os {

namespace {

// How long a window manager may take to grant the full screen before the
// window is put over the display by hand: generous for a busy machine.
constexpr int kGrantWaitMs = 1000;
constexpr int kGrantPollMs = 10;

// The display the window is on; one SDL cannot measure (which a window SDL
// made never meets) is taken to be as large as the window.
DisplayArea DisplayOf(SDL_Window* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return ReadDisplayArea(window, {uint32_t(width), uint32_t(height)});
}

} // namespace

SdlWindow::~SdlWindow() {
    Destroy();
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Create(const WindowSpec& spec) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            lastError_ = std::string("SDL video initialization error: ") + SDL_GetError();
            return false;
        }
        startedVideo_ = true;
    }
    life_.Starting();
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (spec.opengl) {
        // Depth bits are fixed when the window is made; every pass of the
        // renderer tests depth, and it uses the fixed-function pipeline.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        flags |= SDL_WINDOW_OPENGL;
    }
    if (spec.fullscreenDesktop) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = spec.x == WindowSpec::kCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : spec.x;
    int y = spec.y == WindowSpec::kCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : spec.y;
    // A window manager puts a new window's frame where it is made: the old
    // window's frame is the new one's, so the client area comes to x, y.
    const x11::FrameExtents frame = life_.FrameToCome(window_);
    if (spec.x != WindowSpec::kCentered) x -= frame.left;
    if (spec.y != WindowSpec::kCentered) y -= frame.top;
    const std::string title = cp1250::ToUtf8(spec.title);
    SDL_Window* created = SDL_CreateWindow(title.c_str(), x, y, spec.width, spec.height, flags);
    if (!created) {
        lastError_ = std::string("SDL window creation error: ") + SDL_GetError();
        return false;
    }
    // The old window goes only now, quietly: the engine sees no destroy.
    life_.Made(created, window_);
    Destroy();
    life_.Replaced(created);
    window_ = created;
    opengl_ = spec.opengl;
    // Another manager's frame, or none, for a window made without one.
    if (!spec.fullscreenDesktop && spec.x != WindowSpec::kCentered && spec.y != WindowSpec::kCentered)
        life_.KeepClientAt(window_, spec.x, spec.y);
    if (spec.fullscreenDesktop) CoverDisplay(ClientRect());
    ApplyCursor(CursorVisible());
    return true;
}

void SdlWindow::Destroy() {
    if (window_) {
        life_.Destroying(window_);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    coveredByHand_ = false;
}

uint32_t SdlWindow::Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool SdlWindow::SetClientSize(int width, int height) {
    if (!window_ || x11::IsKnownGone(window_) || width <= 0 || height <= 0) return false;
    SDL_SetWindowSize(window_, width, height);
    return true;
}

bool SdlWindow::SetPosition(int x, int y) {
    if (!window_ || x11::IsKnownGone(window_)) return false;
    // SDL would place it by the frame it knows, none yet for a new window.
    // A full-screen window stays over its display: SDL keeps the position
    // for the window it goes back to.
    if (IsFullscreenDesktop() || !x11::MoveClientTo(window_, x, y)) SDL_SetWindowPosition(window_, x, y);
    return true;
}

bool SdlWindow::SetFullscreenDesktop(bool on) {
    if (!window_ || x11::IsKnownGone(window_)) return false;
    WindowRect before = ClientRect();
    // SDL may take the window for as large as the display already (the
    // display's own full screen, asked before and granted by nobody): the
    // size to go back to is the one the window really has.
    const WindowSize real = DrawableSize();
    if (!coveredByHand_ && real.width > 0 && real.height > 0) {
        before.right = before.left + real.width;
        before.bottom = before.top + real.height;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        lastError_ = std::string("SDL full-screen switch error: ") + SDL_GetError();
        return false;
    }
    if (on) {
        CoverDisplay(before);
    } else if (coveredByHand_) {
        coveredByHand_ = false;
        x11::PlaceByHand(window_, windowedRect_);
    }
    return true;
}

bool SdlWindow::CoversDisplay() const { return x11::Covers(window_, DisplayOf(window_).bounds); }

void SdlWindow::CoverDisplay(const WindowRect& windowed) {
    if (CoversDisplay()) return;
    // A window manager answers the request in its own time; with none there
    // (a kiosk started without one) nobody ever will.
    if (x11::HasWindowManager(window_)) {
        for (int waited = 0; waited < kGrantWaitMs && !CoversDisplay(); waited += kGrantPollMs) SDL_Delay(kGrantPollMs);
        if (CoversDisplay()) return;
    }
    // Where the window goes back to is where it was before the first cover.
    if (!coveredByHand_) windowedRect_ = {windowed.left, windowed.top, windowed.right, windowed.bottom};
    coveredByHand_ = x11::PlaceByHand(window_, DisplayOf(window_).bounds);
}

bool SdlWindow::IsFullscreenDesktop() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlWindow::Minimize() {
    if (!window_ || x11::IsKnownGone(window_)) return false;
    // Icons are a window manager's: with none there the request would go
    // unanswered and the window stay as it is.
    if (!x11::HasWindowManager(window_)) return false;
    SDL_MinimizeWindow(window_);
    // Granted in the manager's own time, or not at all.
    for (int waited = 0; waited < kGrantWaitMs && x11::IsShownOnScreen(window_); waited += kGrantPollMs)
        SDL_Delay(kGrantPollMs);
    return !x11::IsShownOnScreen(window_);
}

void SdlWindow::Restore() {
    if (!window_ || x11::IsKnownGone(window_)) return;
    SDL_RestoreWindow(window_);
    // SDL restores only a window it has seen go to an icon (a manager that
    // does not say so leaves it none the wiser): such a one is asked for
    // again here.
    if (!x11::IsShownOnScreen(window_)) x11::MapByHand(window_);
    // Nothing is waited for here: the place it is put at next waits for
    // the manager to carry the move out (x11::MoveClientTo).
}

WindowRect SdlWindow::ClientRect() const {
    WindowRect r;
    if (!window_) return r;
    int x = 0, y = 0, w = 0, h = 0;
    // SDL's own position is the one its last event told.
    if (const std::optional<x11::Point> origin = x11::ClientOrigin(window_)) {
        x = origin->x;
        y = origin->y;
    } else {
        SDL_GetWindowPosition(window_, &x, &y);
    }
    SDL_GetWindowSize(window_, &w, &h);
    return {x, y, x + w, y + h};
}

WindowRect SdlWindow::FrameRect() const {
    WindowRect r = ClientRect();
    if (!window_) return r;
    // SDL's borders are 0 until an event tells it the frame.
    const std::optional<x11::FrameExtents> frame = x11::FrameAround(window_);
    x11::FrameExtents e = frame.value_or(x11::FrameExtents{});
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!frame && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) e = {left, top, right, bottom};
    r.left -= e.left;
    r.top -= e.top;
    r.right += e.right;
    r.bottom += e.bottom;
    return r;
}

bool SdlWindow::IsGone() const { return window_ && x11::AskIfGone(window_); }

bool SdlWindow::GetCursorPos(int& x, int& y) const {
    if (!window_) return false;
    // SDL's own position is only the last motion it saw: once the cursor
    // has left, it keeps the last one held inside the window, and a window
    // placed anew under a cursor that rests sees no motion at all, so it
    // keeps the one from where the window first stood (its desktop position
    // is as old, kept until a motion of the device). The X server knows
    // where the cursor is now; elsewhere SDL's own is all there is.
    if (const std::optional<x11::Point> at = x11::PointerOnWindow(window_)) {
        x = at->x;
        y = at->y;
        return true;
    }
    if (SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int desktopX = 0, desktopY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&desktopX, &desktopY);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    x = desktopX - windowX;
    y = desktopY - windowY;
    return true;
}

bool SdlWindow::SetCursorPos(int x, int y) {
    if (!window_ || x11::IsKnownGone(window_)) return false;
    SDL_WarpMouseInWindow(window_, x, y);
    // The warp may be refused silently: it worked only when the pointer is there now.
    int nowX = 0, nowY = 0;
    SDL_PumpEvents();
    SDL_GetMouseState(&nowX, &nowY);
    return nowX == x && nowY == y;
}

void SdlWindow::ApplyCursor(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace os
