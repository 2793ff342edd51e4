// The stand-in of the program's own message box (os/x11/X11.h) where it
// cannot be built: without X11, or without Xft to draw its text. Another
// box shows instead.
#include "os/x11/X11.h"

namespace os::x11 {

bool ShowMessageBox(SDL_Window*, const std::string&, const std::string&) { return false; }

} // namespace os::x11
