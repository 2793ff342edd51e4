// The real display: the buffer chain presented in an SDL window through a
// streaming texture in the display's 16-bit format. The frame is scaled
// into the window's real drawing area with its aspect kept (sharp at a
// whole multiple of its size, else filtered; black bars); full screen
// covers the desktop, with no real mode switch.
#pragma once
#include <memory>
#include <optional>

#include <SDL.h>

#include "os/BufferDisplay.h"
#include "os/FramePlacement.h"
#include "os/sdl/DrawableSizeCache.h"

namespace os {

class SdlDisplay : public BufferDisplay {
public:
    // Presents into window (made elsewhere, not owned), offering and
    // setting the frames given. Null when no renderer can be made for it.
    // vsync: wait for it on each present.
    static std::unique_ptr<SdlDisplay> Create(SDL_Window* window, FrameSizes frames, bool vsync = true,
                                              PixelFormat format = PixelFormatFromEnvironment());
    ~SdlDisplay() override;

    // The desktop as the engine sees it: always 16 bits per pixel (frames
    // are converted on presentation); its work area is the usable bounds.
    DesktopInfo Desktop() override;

    SDL_Renderer* Renderer() const { return renderer_; }
    // Where the last presented frame went in the window.
    const FramePlacement& Placement() const { return placement_; }

protected:
    void PresentFrame(const SurfaceDesc& frame) override;
    void SetFullScreen(bool on) override;

private:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, PixelFormat format, FrameSizes frames);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0, textureHeight_ = 0;
    bool bottomOrigin_ = false;
    DrawableSizeCache drawableSize_;
    FramePlacement placement_;
    // The texture's scale mode, set when the placement asks for another.
    std::optional<FrameFilter> textureFilter_;
};

} // namespace os
