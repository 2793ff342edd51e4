// A program of the real-window check (needs an X server): frames drawn, as
// the software display draws them, into a window another client destroyed
// after the program's last look at it. The GL library then asks the gone
// window's size; it must draw within its own buffers all the same (under
// the sanitizer: with nothing reported), every error about the window
// passed over, and the window known gone from those errors alone.
// Exit code 0 when so, 1 when a step fails (a line on stderr says which).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

#include "os/x11/X11.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
// Frames before the destroy, so the library has drawn and shown some, and after it.
constexpr int kFramesBefore = 10, kFramesAfter = 5;

int Fails(const char* what) {
    std::fprintf(stderr, "gone drawing: %s\n", what);
    return 1;
}

void DrawFrame(SDL_Renderer* renderer, SDL_Texture* texture, std::vector<Uint16>& pixels, int frame) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Uint16(i * 7 + frame * 1000);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 2);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    SDL_RenderPresent(renderer);
}

} // namespace

int main() {
    if (SDL_VideoInit("x11") != 0) return Fails("no X server");
    os::x11::InstallWatch();
    SDL_Window* window = SDL_CreateWindow("gone drawing", 0, 0, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
            renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                     : nullptr;
    if (!texture) return Fails("no window to draw in");
    os::x11::WatchWindow(window);
    std::vector<Uint16> pixels(size_t(kWidth) * kHeight);
    for (int frame = 0; frame < kFramesBefore; ++frame) DrawFrame(renderer, texture, pixels, frame);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return Fails("no X window");
    Display* other = XOpenDisplay(nullptr);
    if (!other) return Fails("no second connection");
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    if (os::x11::IsKnownGone(window)) return Fails("the window is known gone before any drawing");

    // Nothing asked of the server in between: each frame's drawing meets the gone window.
    for (int frame = 0; frame < kFramesAfter; ++frame) DrawFrame(renderer, texture, pixels, kFramesBefore + frame);
    SDL_Delay(100);
    SDL_PumpEvents();
    if (!os::x11::IsKnownGone(window)) return Fails("the drawing's errors do not tell the window gone");
    std::fprintf(stderr, "gone drawing: %d frames drawn into the gone window\n", kFramesAfter);
    return 0;
}
