// The program's own message box on an X server: a window of its own over
// the owner's, which takes the keyboard with or without a window manager
// (a kiosk has none to give it), answered by Return, keypad Enter, Escape,
// Space, its button or its close, and ended by a close signal.
#pragma once
#include <string>

struct SDL_Window;

namespace os::x11 {

// Shows the box (UTF-8 texts) and waits for its answer; false when it
// cannot be shown here (no X11 display, no font), so another box must.
bool ShowMessageBox(SDL_Window* owner, const std::string& title, const std::string& text);

} // namespace os::x11
