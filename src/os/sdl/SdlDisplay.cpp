#include "os/sdl/SdlDisplay.h"

#include <cstring>
#include <utility>

#include "os/FramePlacement.h"
#include "os/sdl/SdlDesktop.h"
#include "os/x11/X11.h"

namespace os {

std::unique_ptr<SdlDisplay> SdlDisplay::Create(SDL_Window* window, FrameSizes frames, bool vsync, PixelFormat format) {
    if (!window) return nullptr;
    const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) return nullptr;
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(window, renderer, format, std::move(frames)));
}

SdlDisplay::SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, PixelFormat format, FrameSizes frames)
    : BufferDisplay(format, 0, false, std::move(frames)), window_(window), renderer_(renderer), drawableSize_(window) {
    SDL_RendererInfo info{};
    // SDL's OpenGL renderers count rows from the bottom of the size SDL
    // takes the window to have.
    bottomOrigin_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0;
}

SdlDisplay::~SdlDisplay() {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

DesktopInfo SdlDisplay::Desktop() { return ReadSdlDesktop(window_, Frames().first); }

void SdlDisplay::PresentFrame(const SurfaceDesc& frame) {
    // A window gone under the program is drawn in no more (the close it
    // brings is on its way). The server is never held for it: a window
    // destroyed while the frame is drawn takes the frame's requests as
    // errors the program passes over.
    if (x11::AskIfGone(window_)) return;
    if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        const Uint32 format = frame.format.greenMask == 0x03E0 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
        texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        if (!texture_) {
            return;
        }
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
        textureFilter_.reset();
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitch);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Placed in the window as it really is, not as SDL takes it to be.
    const WindowSize real = drawableSize_.Get();
    placement_ = FramePlacement::Fit(frame.width, frame.height, real.width, real.height);
    if (placement_.Filter() != textureFilter_) {
        textureFilter_ = placement_.Filter();
        SDL_SetTextureScaleMode(texture_,
                                *textureFilter_ == FrameFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    if (!placement_.Empty()) {
        const DisplayRect& a = placement_.area;
        SDL_Rect to{a.left, a.top, a.right - a.left, a.bottom - a.top};
        int outW = 0, outH = 0;
        // A full screen not granted: SDL believes the window larger, and its
        // OpenGL renderers would put the picture below the real window.
        if (bottomOrigin_ && SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0) to.y += outH - real.height;
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    }
    SDL_RenderFlush(renderer_);
    // Found gone by the drawing's own requests: nothing is shown in it.
    if (x11::IsKnownGone(window_)) return;
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::SetFullScreen(bool on) {
    if (x11::IsKnownGone(window_)) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    drawableSize_.Invalidate();
}

} // namespace os
