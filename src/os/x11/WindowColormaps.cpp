/*
 * Collects the distinct colormaps, other than the screen's default, of the X windows beneath SDL
 * windows, keeping the display of the last one noted. Free then frees them all on that display and
 * empties the object for reuse.
 */
#include "os/x11/WindowColormaps.h"

#include <algorithm>

#include "os/x11/ErrorHandler.h"
#include "os/x11/Target.h"

namespace os::x11 {

void WindowColormaps::Note(SDL_Window* window) {
    const std::optional<Target> t = GetTarget(window);
    if (!t) return;
    ErrorTrap trap(t->display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(t->display, t->window, &attributes) || attributes.colormap == None) return;
    // The screen's own colormap is never the window's to free.
    if (attributes.colormap == DefaultColormapOfScreen(attributes.screen)) return;
    // A window noted twice, or windows sharing a colormap, leave one entry, so Free frees each
    // colormap once.
    if (std::find(colormaps_.begin(), colormaps_.end(), attributes.colormap) != colormaps_.end()) return;
    display_ = t->display;
    colormaps_.push_back(attributes.colormap);
}

void WindowColormaps::Free() {
    if (display_ && !colormaps_.empty()) {
        auto* display = static_cast<::Display*>(display_);
        ErrorTrap trap(display);
        for (const unsigned long colormap : colormaps_) XFreeColormap(display, colormap);
    }
    // Cleared even when nothing was freed, so a second Free does nothing.
    colormaps_.clear();
    display_ = nullptr;
}

} // namespace os::x11
