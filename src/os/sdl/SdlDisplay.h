// The real display: the buffer chain presented in an SDL window through a
// streaming texture in the display's 16-bit format. Full screen covers the
// desktop and scales the frame to fit (nearest neighbour); there is no
// real mode switch.
#pragma once
#include <memory>

#include <SDL.h>

#include "os/BufferDisplay.h"

namespace os {

class SdlDisplay : public BufferDisplay {
public:
    // Presents into window (made elsewhere, not owned). Null when no
    // renderer can be made for it. vsync: wait for it on each present.
    static std::unique_ptr<SdlDisplay> Create(SDL_Window* window, bool vsync = true,
                                              PixelFormat format = PixelFormatFromEnvironment());
    ~SdlDisplay() override;

    // The desktop as the engine sees it: always 16 bits per pixel (frames
    // are converted on presentation); its work area is the usable bounds.
    DesktopInfo Desktop() override;

    SDL_Renderer* Renderer() const { return renderer_; }

protected:
    void PresentFrame(const SurfaceDesc& frame) override;
    void SetFullScreen(bool on) override;

private:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, PixelFormat format);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0, textureHeight_ = 0;
};

} // namespace os
