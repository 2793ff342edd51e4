// The display members of the Game object that bring a frame to the screen:
// the drawing surface's lock, the copy of the soft buffer over the dirty
// rectangles, flips and blits, and the frame counters with their overlay.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Geometry.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "gfx2d/GraphicServer.h"
#include "gfx2d/OverlayFont.h"
#include "os/Clock.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"

namespace {

using os::DisplayResult;

// A busy or lost surface is tried again at most this often, so a display
// that never recovers cannot hold the window thread.
constexpr int kMaxRetries = 16;

// The frame-rate overlay's rectangle in frame coordinates.
constexpr Rect kOverlayRect{10, 40, 130, 88};

void ToGameDesc(const os::SurfaceDesc& in, SurfaceDesc* out) {
    out->pixels = reinterpret_cast<uint16_t*>(in.pixels);
    out->pitch = in.pitch;
    out->width = in.width;
    out->height = in.height;
    out->bitsPerPixel = int32_t(in.format.bitCount);
}

} // namespace

// Windowed and soft-buffer presentation draw into the soft buffer. Full screen draws into the back
// buffer, but only while a primary exists. A null result makes LockDrawSurface fail.
os::Surface* Game::DrawSurface() const {
    if (windowed || softBufferMode) return softBuffer;
    return primary ? backBuffer : nullptr;
}

namespace {

// Locks with the retries on busy and lost surfaces; Ok or the last result.
DisplayResult LockWithRetries(Game& game, os::Surface* surface, os::SurfaceDesc* desc) {
    // A busy surface is tried again at once. A lost one is restored and then tried again, and the
    // loop gives up if the restore fails. Any other result goes straight back to the caller. After
    // 16 busy or lost tries the answer is Failed.
    for (int i = 0; i < kMaxRetries; ++i) {
        const DisplayResult r = game.directDraw->Lock(surface, desc);
        if (r == DisplayResult::WasStillDrawing) continue;
        if (r == DisplayResult::SurfaceLost) {
            if (!game.RestoreSurfaces()) return r;
            continue;
        }
        return r;
    }
    return DisplayResult::Failed;
}

} // namespace

int Game::LockDrawSurface(SurfaceDesc* desc) {
    os::Surface* surface = DrawSurface();
    // Only one surface may be locked at a time. The description stays in lockedDesc because
    // UnlockDrawSurface needs the soft buffer's pixels and size after the caller is done with
    // them.
    if (!surface || !directDraw || !desc || lockedSurface) return 0;
    if (LockWithRetries(*this, surface, &lockedDesc) != DisplayResult::Ok) return 0;
    lockedSurface = surface;
    ToGameDesc(lockedDesc, desc);
    return 1;
}

void Game::UnlockDrawSurface() {
    if (!lockedSurface || !directDraw) return;
    os::Surface* soft = lockedSurface;
    // The lock is cleared before any copying, so the state is released even when the back buffer
    // cannot be locked below.
    lockedSurface = nullptr;
    // Copying is needed only in full screen with a soft buffer and a back buffer. Every other case
    // simply releases the lock.
    if (windowed || !softBufferMode || soft != softBuffer || !primary || !backBuffer) {
        directDraw->Unlock(soft);
        return;
    }
    os::SurfaceDesc back{};
    if (LockWithRetries(*this, backBuffer, &back) == DisplayResult::Ok) {
        DirtyRectList& copy = gDirtyRects.CopyList();
        for (uint32_t i = 0; i < copy.Count(); ++i) {
            Rect r{};
            if (!copy.GetRect(&r, i)) continue;
            // Each dirty rectangle is clipped to both surfaces. For example, {-5, 10, 900, 700}
            // with an 800x600 back buffer and soft buffer becomes {0, 10, 800, 600}. A rectangle
            // left empty is skipped.
            r.left = std::max(r.left, 0);
            r.top = std::max(r.top, 0);
            r.right = std::min({r.right, back.width, lockedDesc.width});
            r.bottom = std::min({r.bottom, back.height, lockedDesc.height});
            if (r.left >= r.right || r.top >= r.bottom) continue;
            GraphicServer::CopyRect(back.pixels, back.pitch, lockedDesc.pixels, lockedDesc.pitch, &r, bitsPerPixel);
        }
        directDraw->Unlock(backBuffer);
    }
    // The soft buffer is unlocked even when the back buffer could not be locked. In that case no
    // dirty area reaches the back buffer.
    directDraw->Unlock(soft);
}

int Game::Present() {
    if (!directDraw || !primary) return 0;
    DisplayResult r = DisplayResult::Failed;
    // The windowed frame is blitted whole onto the primary at 0,0. Only a lost surface is retried
    // here, not a busy one.
    if (windowed) {
        if (!softBuffer) return 0;
        for (int i = 0; i < kMaxRetries; ++i) {
            r = directDraw->Blt(primary, 0, 0, softBuffer, nullptr);
            if (r == DisplayResult::SurfaceLost && RestoreSurfaces()) continue;
            break;
        }
        // A failed windowed blit returns before the frame is counted. In full screen, the frame is
        // counted whatever Flip returned.
        if (r != DisplayResult::Ok) return 0;
    } else {
        for (int i = 0; i < kMaxRetries; ++i) {
            r = directDraw->Flip(primary);
            if (r == DisplayResult::WasStillDrawing) continue;
            if (r == DisplayResult::SurfaceLost && RestoreSurfaces()) continue;
            break;
        }
    }
    CountPresentedFrame();
    return r == DisplayResult::Ok;
}

void Game::CountPresentedFrame() {
    ++frameCount;
    const uint32_t now = os::Clock::TimeGetTime();
    // The rate is updated once more than a second has passed. For example, 75 frames over 1250 ms
    // gives 75 * 1000 / 1250 = 60. Unsigned subtraction keeps the elapsed time right across a
    // clock wrap.
    if (now - lastFpsTime > 1000) {
        fps = (frameCount - framesAtLastFps) * 1000u / (now - lastFpsTime);
        lastFpsTime = now;
        framesAtLastFps = frameCount;
    }
    ++fpmFrameCount;
    lastPresentTime = os::Clock::TimeGetTime();
    // The count per minute is not scaled by the span. 3660 frames over 61000 ms reports 3660.
    if (lastPresentTime - lastFpmTime > 60000) {
        fpm = fpmFrameCount - framesAtLastFpm;
        lastFpmTime = lastPresentTime;
        framesAtLastFpm = fpmFrameCount;
    }
}

// The front image is copied into the back buffer before each flip, so the buffers end up holding
// the same picture. With triple buffering this is done twice, once for each buffer behind the
// front.
int Game::PresentAndSync() {
    if (windowed) return 1; // one buffer, nothing to bring in line
    if (!directDraw || !primary || !backBuffer) return 0;
    const os::DisplayRect all{0, 0, width, height};
    auto sync = [&] {
        const DisplayResult r = directDraw->Blt(backBuffer, 0, 0, primary, &all);
        // A lost surface is restored, but this attempt still counts as a failure.
        if (r == DisplayResult::SurfaceLost) RestoreSurfaces();
        return r == DisplayResult::Ok;
    };
    if (!sync()) return 0;
    if (tripleBuffer) {
        Present();
        if (!sync()) return 0;
    }
    Present();
    return 1;
}

int Game::ClearAllBuffers() {
    if (!directDraw) return 0;
    // Marking everything dirty makes a soft-buffer unlock copy the whole cleared frame to the back
    // buffer.
    gDirtyRects.MarkAll();
    SurfaceDesc desc;
    if (!LockDrawSurface(&desc)) return 0;
    // Only width times bytes per pixel is zeroed on each row, for example 640 * 2 bytes at 16
    // bits. Any pitch padding is left alone. Present and PresentAndSync then carry the black to
    // the other buffers.
    for (int32_t y = 0; y < desc.height; ++y)
        std::memset(reinterpret_cast<uint8_t*>(desc.pixels) + ptrdiff_t(y) * desc.pitch, 0,
                    size_t(desc.bitsPerPixel / 8) * size_t(desc.width));
    UnlockDrawSurface();
    Present();
    PresentAndSync();
    return 1;
}

void Game::ToggleFpsOverlay() {
    // The box is marked dirty both when the overlay turns on and when it turns off, so the area it
    // covers is redrawn either way. An urgent redraw makes the change show at once.
    const Rect r{kOverlayRect.left + WIDGET_COORD_BIAS, kOverlayRect.top + WIDGET_COORD_BIAS,
                 kOverlayRect.right + WIDGET_COORD_BIAS, kOverlayRect.bottom + WIDGET_COORD_BIAS};
    gDirtyRects.Current().Add(&r);
    fpsOverlayOn = !fpsOverlayOn;
    gMessageQueue.PostCode(EV_REDRAW_URGENT);
}

void Game::InvalidateFpsOverlay() {
    if (!fpsOverlayOn) return;
    const Rect r{kOverlayRect.left + WIDGET_COORD_BIAS, kOverlayRect.top + WIDGET_COORD_BIAS,
                 kOverlayRect.right + WIDGET_COORD_BIAS, kOverlayRect.bottom + WIDGET_COORD_BIAS};
    gDirtyRects.Current().Add(&r);
}

namespace {

// The frame-rate lines in yellow over a black shadow, clipped to their box.
void DrawFpsLines(const Game& game, uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, uint16_t yellow) {
    // Three lines are built: the mode, the rate per second, and the count per minute. The mode
    // line reads, for example, "640x480x16-15  2M" for double buffering in soft-buffer mode. The
    // last field of line three is the seconds since the count per minute was last updated.
    char lines[3][64];
    if (game.windowed)
        std::snprintf(lines[0], sizeof lines[0], "%dx%dx%d-%d  WIN", int(game.width), int(game.height),
                      int(game.bitsPerPixel), int(game.realBitsPerPixel));
    else
        std::snprintf(lines[0], sizeof lines[0], "%dx%dx%d-%d  %s%s", int(game.width), int(game.height),
                      int(game.bitsPerPixel), int(game.realBitsPerPixel), game.tripleBuffer ? "3" : "2",
                      game.softBufferMode ? "M" : "");
    std::snprintf(lines[1], sizeof lines[1], "FPS %03u  %05u", game.fps, game.frameCount);
    std::snprintf(lines[2], sizeof lines[2], "FPM %03u  %05u %u", game.fpm, game.fpmFrameCount,
                  (game.lastPresentTime - game.lastFpmTime) / 1000u);
    for (int i = 0; i < 3; ++i) {
        // Each line is drawn twice: once in black one pixel to the right as a shadow, then in
        // yellow over it.
        const int32_t y = kOverlayRect.top + i * kOverlayLineHeight;
        DrawOverlayText(pixels, pitch, width, height, 11, y, lines[i], 0, &kOverlayRect);
        DrawOverlayText(pixels, pitch, width, height, 10, y, lines[i], yellow, &kOverlayRect);
    }
}

} // namespace

void Game::DrawFpsOverlay() {
    // The overlay locks its target itself, so it is skipped while another lock is held.
    if (!fpsOverlayOn || !directDraw || lockedSurface) return;
    os::Surface* surface = windowed ? softBuffer : backBuffer;
    if (!surface) return;
    os::SurfaceDesc desc{};
    if (directDraw->Lock(surface, &desc) != DisplayResult::Ok) return;
    // Yellow in the display's format: full red and green, no blue.
    DrawFpsLines(*this, desc.pixels, desc.pitch, desc.width, desc.height,
                 uint16_t(desc.format.redMask | desc.format.greenMask));
    directDraw->Unlock(surface);
}

void Game::DrawFpsOverlayInto(uint8_t* pixels, int32_t pitch, int32_t w, int32_t h) const {
    // The caller's buffer comes with no pixel format, so a fixed 5-6-5 yellow is used.
    constexpr uint16_t kYellow565 = 0xFFE0;
    if (fpsOverlayOn) DrawFpsLines(*this, pixels, pitch, w, h, kYellow565);
}

int Game::LockScreenShotSurface(SurfaceDesc* desc) {
    // When a soft buffer holds the frame it is the image to capture. Otherwise the primary is
    // locked, and lockedSurface records it for UnlockScreenShotSurface.
    if (windowed || softBufferMode) return LockDrawSurface(desc);
    if (!directDraw || !primary || !desc || lockedSurface) return 0;
    if (LockWithRetries(*this, primary, &lockedDesc) != DisplayResult::Ok) return 0;
    lockedSurface = primary;
    ToGameDesc(lockedDesc, desc);
    return 1;
}

void Game::UnlockScreenShotSurface() {
    // A locked primary is released directly. Any other lock goes through UnlockDrawSurface, which
    // in soft-buffer mode also copies the dirty areas to the back buffer.
    if (lockedSurface && lockedSurface == primary && directDraw) {
        directDraw->Unlock(primary);
        lockedSurface = nullptr;
        return;
    }
    UnlockDrawSurface();
}
