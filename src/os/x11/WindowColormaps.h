// The colormaps SDL makes for the X windows beneath an SDL window.
// SDL does not free them when it destroys those: the server keeps each to the program's end.
// An OpenGL level makes three more: SDL puts a window of its own beneath for its renderer.
// Noted while the X windows stand, freed once the SDL window is gone.
#pragma once
#include <vector>

struct SDL_Window;

namespace os::x11 {

class WindowColormaps {
public:
    // Notes the colormap of the X window beneath the window now.
    // None for a window that is not an X window, nor the screen's own.
    void Note(SDL_Window* window);
    // After the window they were noted of is destroyed: frees them.
    void Free();

private:
    void* display_ = nullptr;
    std::vector<unsigned long> colormaps_;
};

} // namespace os::x11
