// The display members of the Game object, in their simplest form for now:
// one window-sized 16-bit frame (5-6-5), presented through an SDL renderer
// when the window is a real one, and counted when it is headless.
#include "platform/Game.h"

#include <SDL2/SDL.h>

#include <vector>

#include "core/Report.h"
#include "core/StatusCode.h"
#include "platform/MainWindow.h"

namespace {

struct DisplayState {
    std::vector<uint16_t> frame;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Window* rendererWindow = nullptr;
};

DisplayState gDisplay;

constexpr int32_t kModeWidths[] = {320, 512, 640, 800, 1024, 1152, 1280, 1600};

bool IsKnownMode(int32_t w, int32_t h, int32_t bpp) {
    static constexpr int32_t kHeights[] = {240, 384, 480, 600, 768, 864, 1024, 1200};
    for (size_t i = 0; i < sizeof kModeWidths / sizeof kModeWidths[0]; ++i)
        if (kModeWidths[i] == w && kHeights[i] == h) return bpp == 16;
    return false;
}

void DestroyTexture() {
    if (gDisplay.texture) SDL_DestroyTexture(gDisplay.texture);
    gDisplay.texture = nullptr;
}

void DestroyRenderer() {
    DestroyTexture();
    if (gDisplay.renderer) SDL_DestroyRenderer(gDisplay.renderer);
    gDisplay.renderer = nullptr;
    gDisplay.rendererWindow = nullptr;
}

// Makes the frame and, on a real window, the texture it is presented from.
bool SetupFrame(Game& game, int32_t w, int32_t h, bool fullScreen) {
    game.width = w;
    game.height = h;
    gDisplay.frame.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (!gMainWindow) return true;
    if (!fullScreen) gMainWindow->SetClientSize(w, h);
    gMainWindow->SetFullscreenDesktop(fullScreen);
    game.clientRect = gMainWindow->ClientRect();
    game.windowRect = gMainWindow->FrameRect();
    SDL_Window* window = gMainWindow->Handle();
    if (!window) return true;
    if (gDisplay.rendererWindow != window) DestroyRenderer();
    if (!gDisplay.renderer) {
        // The software renderer: a 16-bit frame needs no GL, and the GL
        // driver is the OpenGL renderer's to load.
        gDisplay.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!gDisplay.renderer) {
            Report("SDL renderer creation error: %s", SDL_GetError());
            return false;
        }
        gDisplay.rendererWindow = window;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(gDisplay.renderer, w, h);
    DestroyTexture();
    gDisplay.texture = SDL_CreateTexture(gDisplay.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!gDisplay.texture) {
        Report("SDL texture creation error: %s", SDL_GetError());
        return false;
    }
    return true;
}

int SetMode(Game& game, int32_t w, int32_t h, bool fullScreen) {
    if (game.displayFaults.failSetDisplayMode || !SetupFrame(game, w, h, fullScreen)) {
        gStatus.SetCode(ST_SET_DISPLAY_MODE);
        return 0;
    }
    return 1;
}

} // namespace

int Game::InitDirectDraw() {
    if (displayFaults.failInitDirectDraw) {
        gStatus.SetCode(ST_DD_CREATE);
        return 0;
    }
    directDrawReady = 1;
    return 1;
}

void Game::ReleaseDirectDraw() {
    ReleaseSurfaces();
    DestroyRenderer();
    directDrawReady = 0;
}

void Game::ReleaseSurfaces() {
    gDisplay.frame.clear();
    gDisplay.frame.shrink_to_fit();
    DestroyTexture();
}

int Game::CanUseWindowMode() { return 1; }
int Game::HasWindowMode(int32_t w, int32_t h, int32_t bpp) { return IsKnownMode(w, h, bpp); }
int Game::HasFullScreenMode(int32_t w, int32_t h, int32_t bpp) { return IsKnownMode(w, h, bpp); }
int Game::HasFullWindowMode(int32_t w, int32_t h, int32_t bpp) { return IsKnownMode(w, h, bpp); }

int Game::SetDisplayMode(int32_t w, int32_t h, int32_t, int) { return SetMode(*this, w, h, true); }
int Game::SetDisplayModeInWindow(int32_t w, int32_t h, int32_t, int) { return SetMode(*this, w, h, false); }
int Game::SetDisplayModeInFullWindow(int32_t w, int32_t h, int32_t, int) { return SetMode(*this, w, h, true); }

void Game::RestoreDisplaySettings() {
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(false);
}

void Game::ToggleWindowMode() {
    windowed = !windowed;
    if (!gDisplay.frame.empty()) SetMode(*this, width, height, !windowed);
}

void Game::OnDisplayChange() {}
void Game::OnActivateFullWindow() {}
void Game::OnDeactivateFullWindow() {}

void Game::ClearAllBuffers() {
    std::fill(gDisplay.frame.begin(), gDisplay.frame.end(), 0);
}

void Game::PresentAndSync() {
    ++presentedFrames;
    if (!gDisplay.texture || gDisplay.frame.empty()) return;
    SDL_UpdateTexture(gDisplay.texture, nullptr, gDisplay.frame.data(), width * 2);
    SDL_RenderClear(gDisplay.renderer);
    SDL_RenderCopy(gDisplay.renderer, gDisplay.texture, nullptr, nullptr);
    SDL_RenderPresent(gDisplay.renderer);
}

int Game::LockDrawSurface(SurfaceDesc* desc) {
    if (gDisplay.frame.empty()) return 0;
    desc->pixels = gDisplay.frame.data();
    desc->pitch = width * 2;
    desc->width = width;
    desc->height = height;
    desc->bitsPerPixel = 16;
    return 1;
}

void Game::UnlockDrawSurface() {}
