// The pointer's motion that SDL's relative mode passes over: XInput 2
// reports every move of the cursor, but SDL makes motion only of the
// devices' raw steps, which a pointing device that gives absolute
// positions does not send. Only under X11.
#pragma once

union SDL_Event;

namespace os::x11 {

// The event is the X server's report of the cursor moved while SDL's
// relative mode holds the mouse: position becomes the cursor's place now
// (PointerPositionEvent).
bool PointerMoved(const SDL_Event& event, SDL_Event& position);
// Where the cursor stands on the screen now; false when the display is not
// X11 or the server does not answer.
bool PointerOnScreen(int& x, int& y);

} // namespace os::x11
