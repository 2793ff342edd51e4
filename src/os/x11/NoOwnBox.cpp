// The stand-in of the program's own box (os/x11/X11.h) where it is not built.
// That is without X11, or without Xft to draw its text: another box shows.
#include "os/x11/X11.h"

namespace os::x11 {

bool ShowMessageBox(SDL_Window*, const std::string&, const std::string&) { return false; }

} // namespace os::x11
