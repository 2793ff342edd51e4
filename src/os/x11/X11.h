// The X11 work of the SDL backend, its one way in.
// It asks of the X server what SDL does not ask, or believes from some time ago.
// No Xlib type here: the folder's own files alone compile Xlib's headers.
// Under another video driver no window is an X window, and each call says so.
// Where it is not built (no X11, or an SDL without it), NoX11.cpp stands in.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "os/Display.h"
#include "os/Window.h"
#include "os/x11/WindowColormaps.h"

union SDL_Event;
struct SDL_Window;

namespace os::x11 {

struct Point {
    int32_t x = 0, y = 0;
};

// How far a window manager's frame reaches past the client area on each side.
// All 0 with none.
struct FrameExtents {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The watch on the server (Watch.cpp).
// Another client may destroy the program's window; a session that ends does.
// The server's notice of it becomes a close request.
// The requests still made on the window until the close is done fail quietly.
// A lost connection ends the process at once: exit code 1, a line on stderr.
// Nothing that could reach the connection runs then: no exit handler, no destructor.
// Nothing is lost by it: settings are on disk at once, the report is flushed by the line.

// After SDL's video is up: the error handlers, and SDL hands on the server's events.
void InstallWatch();
// The window whose destruction is a close request (null: none).
void WatchWindow(SDL_Window* window);
// Whether the event is the server's notice that the watched window was destroyed.
// If so, notes that window gone. Asks SDL which X window it stands on now.
bool NoteDestroyNotice(const SDL_Event& event);

// Whether a window is gone: each way says what it asks of the server.
// A window gone is not drawn in, shown, moved, sized or warped into any more.
// What is known already: nothing is asked.
bool IsKnownGone(SDL_Window* window);
// Asks the server now (a round trip); one found gone is known gone from then on.
bool AskIfGone(SDL_Window* window);
// Before OpenGL draws: asks once after each swap (NoteSwap), else what is known.
// The GL library takes the drawable's size afresh at the first drawing after a swap.
bool AskIfGoneAfterSwap(SDL_Window* window);
void NoteSwap();
// The server is never held (grabbed): other clients are served all the time.
// A window destroyed after the last ask fails its frame's requests quietly.
// The GL library then takes it as 1x1 (GoneGeometry.cpp), and the rule notes it gone.

// The window's life (WindowLife.cpp), taken at the SDL window's own steps.
class WindowLife {
public:
    // SDL's video is up, a window is about to be made: the watch is on.
    void Starting();
    // The frame a window made now will have: the old window's (none: all 0).
    // A window manager puts a new window's frame where it is made.
    FrameExtents FrameToCome(SDL_Window* old) const;
    // A window made to replace old (null: none), both still there.
    void Made(SDL_Window* made, SDL_Window* old);
    // Just before SDL destroys the window.
    void Destroying(SDL_Window* window);
    // The old window gone, made in its place: what the old one left is freed.
    void Replaced(SDL_Window* made);
    // After a window was made at client corner x, y: it is put back there
    // when a window manager framed it otherwise than the old one, or not at all.
    void KeepClientAt(SDL_Window* window, int x, int y);

private:
    // Of the window now, and of the one made until it replaces it.
    WindowColormaps colormaps_;
    WindowColormaps coming_;
};

// Where a window stands (WindowFrame.cpp), read from the server when asked.
// SDL learns of a move only from later events, of a manager's frame later still.
// So a window placed or read right after it was made would stand off by the frame.
// Each read is none where there is no X window.

// The client area's top left corner on the screen.
std::optional<Point> ClientOrigin(SDL_Window* window);
// The frame around the window now (all 0 with none).
// None also while the frame does not hold the window whole.
// (A manager moves and sizes it about on its own, from or to an icon.)
std::optional<FrameExtents> FrameAround(SDL_Window* window);
// Moves the window so that its client area's corner comes to x, y.
// Waits (bounded) for the window manager to do it; false where there is no X window.
bool MoveClientTo(SDL_Window* window, int x, int y);
// The drawing area's size as the server has it (SDL's is the size it asked for).
std::optional<WindowSize> DrawableSize(SDL_Window* window);

// The desktop (Desktop.cpp), as the server has it now.
// SDL keeps the display sizes it found when video started (a screen resized since is not seen).
// SDL's desktop full screen is a request to the window manager: with none there it is done by hand.

// The screen and the manager's work area on it, screen coordinates.
// None where SDL knows more than one display (the root spans them all).
std::optional<DisplayArea> ScreenArea(SDL_Window* window);
// Whether the window covers bounds exactly (SDL may believe so when it does not).
// True where that cannot be asked.
bool Covers(SDL_Window* window, const DisplayRect& bounds);
// Whether the window is mapped and shown (an icon is not); false where that cannot be asked.
bool IsShownOnScreen(SDL_Window* window);
// Whether a window manager runs on the window's screen.
// True where that cannot be asked: the system always grants the full screen there.
bool HasWindowManager(SDL_Window* window);
// Asks for the window to be shown (an icon brought back) by the server's own call.
void MapByHand(SDL_Window* window);
// Moves and sizes the window to rect (client area, screen coordinates) by the server's own calls.
// SDL's make none while it takes the window to be in full screen.
// False where there is no X window.
bool PlaceByHand(SDL_Window* window, const DisplayRect& rect);

// The pointer (Pointer.cpp), asked of the server.
// SDL keeps only the last motion it saw.
// A window placed anew under a resting cursor, or a warp, leaves that stale.

// Where the pointer stands relative to the window's drawing area.
std::optional<Point> PointerOnWindow(SDL_Window* window);
// Where the cursor stands on the screen.
std::optional<Point> PointerOnScreen();
// When the event reports the cursor moved while SDL's relative mode holds the mouse: where it stands now.
// SDL's relative mode makes motion only of a device's raw steps.
// A device that gives absolute positions sends none.
std::optional<Point> CursorMovedTo(const SDL_Event& event);

// The program's own message box (MessageBoxWindow.cpp), over the owner's window.
// It takes the keyboard with or without a window manager (a kiosk has none).
// Return, keypad Enter, Escape, Space, its button or its close answer it; a close signal ends it.
// Shows it (UTF-8 texts) and waits for the answer.
// False when it cannot be shown here (no X server, no font): another box must.
bool ShowMessageBox(SDL_Window* owner, const std::string& title, const std::string& text);

} // namespace os::x11
