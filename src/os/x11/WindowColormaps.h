// The colormaps SDL makes for the X windows beneath an SDL window and does
// not free when it destroys them: the server would keep each to the end of
// the program (three more for each OpenGL level: SDL puts a window of its
// own beneath the window when it makes a renderer for it). Noted while the
// X windows stand, freed once the SDL window is gone.
#pragma once
#include <vector>

struct SDL_Window;

namespace os::x11 {

class WindowColormaps {
public:
    // Notes the colormap of the X window beneath the window now (none for a
    // window that is not an X window, or when it is the screen's own).
    void Note(SDL_Window* window);
    // After the window they were noted of is destroyed: frees them.
    void Free();

private:
    void* display_ = nullptr;
    std::vector<unsigned long> colormaps_;
};

} // namespace os::x11
