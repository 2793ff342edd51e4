// The display members of the Game object: mode lists, the three
// presentations (full screen with a flip chain of two or three buffers and
// an optional soft buffer, window, full window for the OpenGL renderer),
// the drawing surface's lock, the copy of the soft buffer over the dirty
// rectangles, flips and blits, and the frame counters with their overlay.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "gfx2d/GraphicServer.h"
#include "os/Clock.h"
#include "os/OverlayFont.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"
#include "platform/RendererChoice.h"
#include "platform/Screen.h"
#include "platform/Startup.h"
#include "platform/WindowPlacement.h"

// Builds and keeps the display the game draws on: three mode lists read from the installed
// backend's display, the choice between a window, a full screen with a flip chain and an optional
// soft buffer, and a full window for the OpenGL renderer, and the switches between them as the
// person or the desktop asks. InitDirectDraw takes the display and picks window or full screen; a
// SetDisplayMode* call then makes the surfaces and loads the graphics set for the chosen depth.
// ToggleWindowMode and OnDisplayChange release surfaces and call those setters again. Frames are
// drawn through LockDrawSurface and UnlockDrawSurface and shown by Present, which also feeds the
// frame counters that the overlay prints.
FullScreenModeList gFullScreenModes;

namespace {

using os::DisplayResult;

// A busy or lost surface is tried again at most this often, so a display
// that never recovers cannot hold the window thread.
constexpr int kMaxRetries = 16;

// The frame-rate overlay's rectangle in frame coordinates.
constexpr Rect kOverlayRect{10, 40, 130, 88};

// How often the message pump looks at the desktop, in milliseconds: often
// enough that a new screen size is answered at once to a person, seldom
// enough that the looks cost nothing.
constexpr uint32_t kDesktopLookMs = 250;

// Only the screen size, depth and work area are compared; the last DesktopInfo field (ReadDesktop
// fills it with 60 when it has nothing to ask) is left out, so a change in that field alone is
// never reported by DesktopChanged.
bool SameDesktop(const os::DesktopInfo& a, const os::DesktopInfo& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.workArea.left == b.workArea.left && a.workArea.top == b.workArea.top &&
           a.workArea.right == b.workArea.right && a.workArea.bottom == b.workArea.bottom;
}

// A size is accepted only when os::kFrameSizes lists it exactly; the depth is checked by each
// caller.
bool IsAcceptedSize(uint32_t w, uint32_t h) {
    return std::any_of(std::begin(os::kFrameSizes), std::end(os::kFrameSizes),
                       [&](const os::FrameSize& s) { return s.width == w && s.height == h; });
}

// A window of this frame on the work area: strictly inside it, so the
// window path and the window list offered to the user agree.
bool WindowFits(int32_t w, int32_t h, const os::DisplayRect& work) { return w < work.right && h < work.bottom; }

// Linear search of the first count rows; all three of width, height and depth must match, so a
// 15-bit real depth still matches 16 through its rounded bitsPerPixel.
bool ListHas(const DisplayMode* modes, uint32_t count, int32_t w, int32_t h, int32_t bpp) {
    for (uint32_t i = 0; i < count; ++i)
        if (int32_t(modes[i].width) == w && int32_t(modes[i].height) == h && int32_t(modes[i].bitsPerPixel) == bpp)
            return true;
    return false;
}

// Null outputs are skipped, so a caller may ask for only the fields it needs.
void CopyRow(const DisplayMode& row, int32_t* w, int32_t* h, int32_t* bpp) {
    if (w) *w = int32_t(row.width);
    if (h) *h = int32_t(row.height);
    if (bpp) *bpp = int32_t(row.bitsPerPixel);
}

// Appends a mode of the enumeration; 0 stops it (the list is full).
int EnumDisplayModesCallback(const os::VideoMode& mode) {
    // Returning 0 here ends DetectVideoModes' loop; a rejected mode returns 1 so the loop goes on.
    // Only 16-bit modes of an accepted size are kept, always stored as depth 16 and real depth 16.
    if (gFullScreenModes.count >= kMaxDisplayModes) return 0;
    if (!IsAcceptedSize(mode.width, mode.height) || mode.bitsPerPixel != 16) return 1;
    gFullScreenModes.modes[gFullScreenModes.count++] = {mode.width, mode.height, 16, 16, 0, 0};
    Report("Mode %dx%dx%d detected", int(mode.width), int(mode.height), 16);
    return 1;
}

// The lock's byte pointer is reinterpreted as 16-bit pixels; the pitch stays in bytes, so row y
// starts at pixels plus y * pitch bytes.
void ToGameDesc(const os::SurfaceDesc& in, SurfaceDesc* out) {
    out->pixels = reinterpret_cast<uint16_t*>(in.pixels);
    out->pitch = in.pitch;
    out->width = in.width;
    out->height = in.height;
    out->bitsPerPixel = int32_t(in.format.bitCount);
}

// With no main window the stored rectangles keep their last values.
void RefreshWindowRects(Game& game) {
    if (!gMainWindow) return;
    game.windowRect = gMainWindow->FrameRect();
    game.clientRect = gMainWindow->ClientRect();
}

// The OpenGL renderer binds to the window once it is sized and placed.
void AttachOpenGl(Game& game) {
    // openGlAttached is 1 only when the attach hook exists and it succeeded for this window.
    game.openGlAttached = gOpenGl.attachWindow && gOpenGl.attachWindow(gMainWindow, InstalledBackend().gl) ? 1 : 0;
}

// A zero argument keeps the current value, and any zero also forces a reload: ToggleWindowMode
// passes (0, 0, 0, 0), so the size is kept and the graphics set is loaded again for the new depth.
void ApplySize(Game& game, int32_t w, int32_t h, int32_t bpp, int* reload) {
    if (w) game.width = w;
    if (h) game.height = h;
    if (bpp) game.bitsPerPixel = bpp;
    if (!w || !h || !bpp) *reload = 1;
}

// Ends every successful toggle: screens learn of new surfaces, pending redraws are dropped because
// the new surfaces get a full refresh, and the stored window choice is rewritten.
void FinishToggle(Game& game) {
    if (gCurrentScreen) gCurrentScreen->OnDisplayEvent(DISPLAY_NEW_SURFACES);
    gMessageQueue.RemoveType(EV_REDRAW);
    gMessageQueue.RemoveType(EV_REDRAW_URGENT);
    // The new display's first picture does not wait behind queued input.
    gMessageQueue.PostAheadCode(EV_REFRESH);
    gMessageQueue.PostAheadCode(EV_POINTER_SHOW);
    // A full screen that stands in for the window is no choice of the person's.
    gSettings.WriteInt("GameMode", "Game In Window", int32_t(game.windowed || game.fullScreenForDesktop));
}

} // namespace

// --- Modes -----------------------------------------------------------------

int Game::DetectPixelFormat() {
    // Without a display, a primary, a readable format or a 16-bit count, the depth already known
    // is kept rather than guessed.
    os::PixelFormat format{};
    if (!directDraw || !primary || directDraw->GetPixelFormat(primary, &format) != DisplayResult::Ok ||
        format.bitCount != 16)
        return realBitsPerPixel;
    // A green mask of five bits starting at bit 5 is the 5-5-5 layout; any other 16-bit mask is
    // taken as 5-6-5.
    if (format.greenMask == 0x3E0) {
        Report("15 bit mode detected");
        return 15;
    }
    Report("16 bit mode detected");
    return 16;
}

// Rebuilds the window list from the desktop, the full-window list from the display settings and
// the full-screen list from the display modes, each from zero; workArea is updated only on a
// 16-bit desktop.
int Game::DetectVideoModes() {
    Report("Video Mode Detection");
    Report("--------------------");
    const os::DesktopInfo desktop = directDraw->Desktop();
    windowModeCount = 0;
    // Window modes exist only on a 16-bit desktop; on any other depth the window list stays empty,
    // so HasWindowMode is then false for every size.
    if (desktop.bitsPerPixel == 16) {
        workArea = desktop.workArea;
        for (const os::FrameSize& s : os::kFrameSizes) {
            if (!WindowFits(int32_t(s.width), int32_t(s.height), workArea)) continue;
            windowModes[windowModeCount++] = {s.width, s.height, 16, 0, 0, 0};
            Report("Window Mode %dx%dx%d detected", int(s.width), int(s.height), 16);
        }
    }
    fullWindowModeCount = 0;
    os::DisplaySetting setting{};
    for (uint32_t i = 0; directDraw->EnumDisplaySettings(i, &setting); ++i) {
        if (!IsAcceptedSize(setting.width, setting.height)) continue;
        if (setting.bitsPerPixel != 15 && setting.bitsPerPixel != 16) continue;
        // Rounds up to whole bytes: 15 and 16 both become 16, so a 15-bit and a 16-bit setting of
        // one size share a row.
        const uint32_t rounded = (setting.bitsPerPixel + 7) / 8 * 8;
        DisplayMode* listed = nullptr;
        // Looks for a row of the same size and rounded depth; the frequency is not part of the
        // key, so several refresh rates of one size give one row.
        for (uint32_t k = 0; k < fullWindowModeCount; ++k) {
            DisplayMode& row = fullWindowModes[k];
            if (row.width == setting.width && row.height == setting.height && row.bitsPerPixel == rounded) listed = &row;
        }
        if (listed) {
            // A 16-bit setting met after a 15-bit row of the same size only writes a report; the
            // row keeps its first real depth, flags and frequency.
            if (listed->realBitsPerPixel == 15 && setting.bitsPerPixel == 16) {
                Report("Mode modification");
                Report("Full Window Mode %dx%dx%d detected  realbpp %d", int(listed->width), int(listed->height),
                       int(listed->bitsPerPixel), int(listed->realBitsPerPixel));
            }
            continue;
        }
        // Past kMaxDisplayModes further settings are skipped, but the loop still runs to the end
        // of the enumeration.
        if (fullWindowModeCount >= kMaxDisplayModes) continue;
        fullWindowModes[fullWindowModeCount++] = {setting.width,        setting.height, rounded,
                                                  setting.bitsPerPixel, setting.flags,  setting.frequency};
        Report("Full Window Mode %dx%dx%d detected  realbpp %d   freq %d", int(setting.width), int(setting.height),
               int(rounded), int(setting.bitsPerPixel), int(setting.frequency));
    }
    // The return value tells only whether the backend's mode enumeration succeeded; InitDirectDraw
    // judges by gFullScreenModes.count instead, so an empty but successful enumeration still fails
    // there.
    gFullScreenModes.count = 0;
    std::vector<os::VideoMode> modes;
    const DisplayResult r = directDraw->EnumDisplayModes(&modes);
    if (r == DisplayResult::Ok)
        for (const os::VideoMode& mode : modes)
            if (!EnumDisplayModesCallback(mode)) break;
    return r == DisplayResult::Ok;
}

// The three Has*Mode queries differ only in the list searched; they are passed as ModeQuery member
// pointers to SetModeWindowedOrFull.
int Game::HasFullScreenMode(int32_t w, int32_t h, int32_t bpp) {
    return ListHas(gFullScreenModes.modes, gFullScreenModes.count, w, h, bpp);
}
int Game::HasWindowMode(int32_t w, int32_t h, int32_t bpp) { return ListHas(windowModes, windowModeCount, w, h, bpp); }
int Game::HasFullWindowMode(int32_t w, int32_t h, int32_t bpp) {
    return ListHas(fullWindowModes, fullWindowModeCount, w, h, bpp);
}

// An index past the list leaves all three outputs untouched, so callers should fill them before
// asking.
void Game::GetFullScreenMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp) {
    if (index < gFullScreenModes.count) CopyRow(gFullScreenModes.modes[index], w, h, bpp);
}
void Game::GetWindowMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp) {
    if (index < windowModeCount) CopyRow(windowModes[index], w, h, bpp);
}
void Game::GetFullWindowMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp) {
    if (index < fullWindowModeCount) CopyRow(fullWindowModes[index], w, h, bpp);
}

// Uses the current width and height against the stored workArea, which callers refresh first
// (ToggleWindowMode, OnDisplayChange). When the frame does not fit, *desktopDepth is not written,
// which is why callers start it at 16.
int Game::CanUseWindowMode(uint32_t* desktopDepth) {
    if (!WindowFits(width, height, workArea)) return 0;
    const uint32_t depth = ReadDesktop().bitsPerPixel;
    if (desktopDepth) *desktopDepth = depth;
    return depth == 16;
}

// The display is asked first, then the backend's shared display, then its desktop hook; the last
// resort builds the answer from the stored work area with depth 16, so it always reports a usable
// depth.
os::DesktopInfo Game::ReadDesktop() {
    if (directDraw) return directDraw->Desktop();
    const os::Backend& backend = InstalledBackend();
    if (backend.display) return backend.display->Desktop();
    if (backend.desktop && gMainWindow) return backend.desktop(gMainWindow);
    // Nothing to ask: the desktop as it was last read.
    return {workArea.right - workArea.left, workArea.bottom - workArea.top, 16, workArea, 60};
}

// Looks at most once every kDesktopLookMs; the unsigned subtraction stays right across a wrap of
// the clock. The first look only records the desktop and returns 0.
int Game::DesktopChanged() {
    const uint32_t now = os::Clock::TimeGetTime();
    if (desktopSeen && now - desktopLookTime < kDesktopLookMs) return 0;
    desktopLookTime = now;
    const os::DesktopInfo desktop = ReadDesktop();
    const bool changed = desktopSeen && !SameDesktop(desktop, seenDesktop);
    seenDesktop = desktop;
    desktopSeen = 1;
    return changed ? 1 : 0;
}

// --- Life of the display ---------------------------------------------------

int Game::InitDirectDraw() {
    Report("DirectDraw initialization ...");
    // A display left from an earlier start is not reused.
    if (directDraw) ReleaseSurfaces();
    directDraw = nullptr;
    ownedDisplay.reset();
    const os::Backend& backend = InstalledBackend();
    // A display the backend already holds is borrowed; only one from makeDisplay is owned, and
    // then ownedDisplay keeps it alive.
    if (backend.display) {
        directDraw = backend.display;
    } else if (backend.makeDisplay) {
        ownedDisplay = backend.makeDisplay(gMainWindow);
        directDraw = ownedDisplay.get();
    }
    if (!directDraw) {
        gStatus.SetCode(ST_DD_CREATE);
        Report("DirectDraw creation error.");
        Report("Direct Draw initialization error.");
        return 0;
    }
    // Its result is not checked; an empty full-screen list below is what fails the start, since
    // full screen is always the fallback.
    DetectVideoModes();
    if (gFullScreenModes.count == 0) {
        gStatus.SetCode(ST_DD_NO_MODE);
        Report("DirectDraw mode detection error. No mode detected.");
        Report("Direct Draw initialization error.");
        return 0;
    }
    // The desktop the display is made for: changes are looked for from here.
    seenDesktop = directDraw->Desktop();
    desktopSeen = 1;
    desktopLookTime = os::Clock::TimeGetTime();
    workArea = seenDesktop.workArea;
    windowed = StoredWindowChoice(1);
    // Where the desktop cannot hold the window now, the full screen stands
    // in for it.
    fullScreenForDesktop = 0;
    // The window the person chose is remembered in fullScreenForDesktop, so OnDisplayChange can
    // bring it back when the desktop holds it; FinishToggle and ReleaseDirectDraw store it as a
    // window choice meanwhile.
    if (!CanUseWindowMode()) {
        fullScreenForDesktop = windowed;
        windowed = 0;
    }
    bool done = false;
    if (windowed) {
        Report("DirectDraw Window mode selected.");
        if (directDraw->SetCooperativeLevel(os::CooperativeLevel::Normal) == DisplayResult::Ok) {
            done = true;
        } else {
            gStatus.SetCode(ST_DD_COOPERATIVE);
            Report("DirectDraw set cooperative level error.");
        }
    }
    // A refused normal level falls to full screen; SelectFullScreen's success then clears the
    // ST_DD_COOPERATIVE status set just above.
    if (!done && !SelectFullScreen()) {
        Report("Direct Draw initialization error.");
        return 0;
    }
    Report("DirectDraw initialization completed.");
    return 1;
}

// windowed is cleared before the display check, so even a failed call leaves the game in
// full-screen state.
int Game::SelectFullScreen() {
    Report("DirectDraw fullscreen mode selected.");
    windowed = 0;
    if (!directDraw) return 0;
    if (directDraw->SetCooperativeLevel(os::CooperativeLevel::Exclusive) != DisplayResult::Ok) {
        gStatus.SetCode(ST_DD_COOPERATIVE);
        Report("DirectDraw set cooperative level error.");
        return 0;
    }
    // A refused window (status 11 or 15) is behind us once full screen can be had.
    gStatus.SetCode(ST_OK);
    return 1;
}

// The choice is stored before anything is released. Surfaces go before the mode is restored, and
// the pointer is dropped before ownedDisplay is reset, so a borrowed display is never destroyed
// here. Closing the metaset means a later display must load the graphics set again.
void Game::ReleaseDirectDraw() {
    gSettings.WriteInt("GameMode", "Game In Window", int32_t(windowed || fullScreenForDesktop));
    ReleaseSurfaces();
    if (directDraw) directDraw->RestoreDisplayMode();
    directDraw = nullptr;
    ownedDisplay.reset();
    GraphicServer::CloseMetaset();
}

void Game::ReleaseSurfaces() {
    // Runs while the surfaces still exist, so the screen is blank before they go; with no display
    // it does nothing and returns 0.
    ClearAllBuffers();
    if (!directDraw) return;
    // Only a window that is still open has its frame corner stored; in full screen the stored
    // place is left as it was.
    if (windowed && gMainWindow && gMainWindow->IsOpen()) {
        const os::WindowRect frame = gMainWindow->FrameRect();
        gSettings.WriteInt("GameMode", "XPosition", frame.left);
        gSettings.WriteInt("GameMode", "YPosition", frame.top);
    }
    // A surface still locked is unlocked before release, so no surface is released while locked.
    if (lockedSurface) directDraw->Unlock(lockedSurface);
    lockedSurface = nullptr;
    directDraw->Release(primary);
    primary = nullptr;
    // backBuffer came from BackBuffer(primary) and is only dropped here, not released on its own.
    backBuffer = nullptr;
    directDraw->Release(softBuffer);
    softBuffer = nullptr;
    clipper = 0;
}

// Surfaces not yet made are skipped, and no display counts as all usable; the first failed restore
// gives 0 and leaves the other surface unrestored.
int Game::RestoreDisplaySurfaces() {
    if (!directDraw) return 1;
    for (os::Surface* s : {primary, softBuffer})
        if (s && directDraw->Restore(s) != DisplayResult::Ok) return 0;
    return 1;
}

// A flip chain of one primary and backBuffers back buffers. Only the
// three-buffer attempt names its failure in the report: its out-of-memory
// result is the expected one on small displays, before the fallback to two.
os::DisplayResult Game::CreateFlipChain(int backBuffers) {
    // Maps the two memory results to the names printed in the report.
    struct ErrorName {
        DisplayResult code;
        const char* name;
    };
    static constexpr ErrorName kNames[] = {
        {DisplayResult::OutOfMemory, "DDERR_OUTOFMEMORY"},
        {DisplayResult::OutOfVideoMemory, "DDERR_OUTOFVIDEOMEMORY"},
    };
    const DisplayResult r = directDraw->CreateFlipChain(backBuffers, &primary);
    if (r != DisplayResult::Ok) {
        // backBuffers == 2 is the three-buffer attempt, the only one whose failure is named.
        if (backBuffers == 2)
            for (const ErrorName& e : kNames)
                if (e.code == r) Report("%s", e.name);
        primary = nullptr;
        return r;
    }
    // A chain without a reachable back buffer is released whole and reported as Failed, so primary
    // and backBuffer are either both set or both null.
    backBuffer = directDraw->BackBuffer(primary);
    if (!backBuffer) {
        directDraw->Release(primary);
        primary = nullptr;
        return DisplayResult::Failed;
    }
    // tripleBuffer follows the chain actually made, not the one asked for.
    tripleBuffer = backBuffers == 2 ? 1 : 0;
    return DisplayResult::Ok;
}

// The soft buffer takes the current width and height; on failure softBufferMode drops to 0 so
// DrawSurface no longer returns it.
int Game::CreateSoftBuffer() {
    if (directDraw->CreateSoftBuffer(width, height, &softBuffer) == DisplayResult::Ok) {
        softBufferMode = 1;
        return 1;
    }
    softBufferMode = 0;
    softBuffer = nullptr;
    return 0;
}

// The stored settings give the buffer modes first and the start-up switches then override them;
// because the "three" and "no soft buffer" switches are applied last, they win when both of a pair
// are set.
int Game::SetDisplayMode(int32_t w, int32_t h, int32_t bpp, int reload) {
    Report("Display Mode setting ...");
    ApplySize(*this, w, h, bpp, &reload);
    realBitsPerPixel = bitsPerPixel;
    tripleBuffer = gSettings.ReadInt("GameMode", "Variant 2:1", 1) ? 1 : 0;
    if (forceTwoBuffers) {
        tripleBuffer = 0;
        Report("2Buffer Mode forced.");
    }
    if (forceThreeBuffers) {
        tripleBuffer = 1;
        Report("3Buffer Mode forced.");
    }
    softBufferMode = gSettings.ReadInt("GameMode", "SoftBuffer Variant", 1) ? 1 : 0;
    if (forceSoftBuffer) {
        softBufferMode = 1;
        Report("SoftBuffer Mode forced.");
    }
    if (forceNoSoftBuffer) {
        softBufferMode = 0;
        Report("No SoftBuffer Mode forced.");
    }
    // A size and depth not in the full-screen list fail here before anything is changed, and
    // without setting a status.
    if (!directDraw || !HasFullScreenMode(width, height, bitsPerPixel)) return 0;
    auto surfacesFailed = [] {
        gStatus.SetCode(ST_SURFACES);
        Report("Display Mode setting error.");
        return 0;
    };
    // Where the window stays should the full screen not be granted.
    PlaceMainWindow(directDraw->Desktop().workArea);
    // On failure the window has already been placed on the work area, so it stays usable.
    if (directDraw->SetDisplayMode(uint32_t(width), uint32_t(height), uint32_t(bitsPerPixel)) != DisplayResult::Ok) {
        gStatus.SetCode(ST_SET_DISPLAY_MODE);
        Report("SetDisplayMode error");
        Report("Display Mode setting error.");
        return 0;
    }
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(true);
    // Only an out-of-memory result for three buffers falls back to two; any other failure ends the
    // mode setting with ST_SURFACES.
    if (tripleBuffer) {
        const DisplayResult r = CreateFlipChain(2);
        if (r != DisplayResult::Ok) {
            tripleBuffer = 0;
            if (r != DisplayResult::OutOfMemory) return surfacesFailed();
        }
    }
    if (!tripleBuffer && CreateFlipChain(1) != DisplayResult::Ok) return surfacesFailed();
    if (softBufferMode && !CreateSoftBuffer()) return surfacesFailed();
    // The dirty-rectangle sets learn the buffer count, soft buffer use and size, then start empty
    // for the new surfaces.
    gDirtyRects.SetModes(tripleBuffer, softBufferMode);
    gDirtyRects.SetSize(uint32_t(width), uint32_t(height));
    gDirtyRects.Reset();
    // Read after the surfaces exist, since DetectPixelFormat needs the primary.
    realBitsPerPixel = DetectPixelFormat();
    RefreshWindowRects(*this);
    if (reload && !LoadGraphicsSet()) {
        Report("Display Mode setting error.");
        return 0;
    }
    Report("Display Mode set correctly.");
    return 1;
}

// Makes the window for either renderer; only the software one gets a window primary and soft
// buffer from the display.
int Game::SetDisplayModeInWindow(int32_t w, int32_t h, int32_t bpp, int reload) {
    Report("Window Mode setting ...");
    ApplySize(*this, w, h, bpp, &reload);
    realBitsPerPixel = bitsPerPixel;
    // The work area is read before CanUseWindowMode, which tests against the stored workArea; this
    // fresh one is used for placement.
    const os::DisplayRect work = ReadDesktop().workArea;
    uint32_t depth = 16;
    // On refusal nothing has changed yet: the display mode, surfaces and fullScreenForDesktop are
    // all as before.
    if (!CanUseWindowMode(&depth)) return 0;
    fullScreenForDesktop = 0;
    if (directDraw) directDraw->RestoreDisplayMode();
    // A window draws at the desktop depth, 16 here since CanUseWindowMode passed; the software
    // path later refines the real depth from the primary.
    bitsPerPixel = realBitsPerPixel = int32_t(depth);
    if (gMainWindow) {
        gMainWindow->SetFullscreenDesktop(false);
        gMainWindow->SetClientSize(width, height);
    }
    PlaceMainWindow(work);
    RefreshWindowRects(*this);
    if (!gRendererChoice.OpenGlChosen() && directDraw) {
        auto failed = [](uint32_t code) {
            gStatus.SetCode(code);
            Report("Window Mode setting error.");
            return 0;
        };
        if (directDraw->CreateWindowPrimary(width, height, &primary) != DisplayResult::Ok) {
            primary = nullptr;
            return failed(ST_SURFACES);
        }
        backBuffer = nullptr;
        if (!CreateSoftBuffer()) return failed(ST_SURFACES);
        // The window primary's clipper clips nothing: it is only noted.
        clipper = 1;
        // A window always uses the soft buffer, so the mode is given as 1 whatever softBufferMode
        // held.
        gDirtyRects.SetModes(tripleBuffer, 1);
        gDirtyRects.SetSize(uint32_t(width), uint32_t(height));
        gDirtyRects.Reset();
        realBitsPerPixel = DetectPixelFormat();
    } else {
        // The OpenGL path makes no display surfaces; its depths are fixed at 16.
        bitsPerPixel = realBitsPerPixel = 16;
        if (gRendererChoice.OpenGlChosen()) AttachOpenGl(*this);
    }
    if (reload && !LoadGraphicsSet()) {
        Report("Window Mode setting error.");
        return 0;
    }
    Report("Window Mode set correctly.");
    return 1;
}

// The first listed row of the asked size supplies both depths, whatever its real depth; without a
// row both stay 16.
int Game::SetDisplayModeInFullWindow(int32_t w, int32_t h, int32_t bpp, int reload) {
    Report("Full Window Mode setting ...");
    ApplySize(*this, w, h, bpp, &reload);
    bitsPerPixel = realBitsPerPixel = 16;
    const DisplayMode* row = nullptr;
    for (uint32_t i = 0; i < fullWindowModeCount && !row; ++i)
        if (int32_t(fullWindowModes[i].width) == width && int32_t(fullWindowModes[i].height) == height)
            row = &fullWindowModes[i];
    if (row) {
        bitsPerPixel = int32_t(row->bitsPerPixel);
        realBitsPerPixel = int32_t(row->realBitsPerPixel);
    }
    // The display is released for the OpenGL renderer; this also writes the window choice and
    // closes the metaset, so a reload is needed to draw again.
    ReleaseDirectDraw();
    if (gMainWindow) {
        gMainWindow->SetClientSize(width, height);
        // The display is gone: the work area is the one last read.
        PlaceMainWindow(workArea);
        gMainWindow->SetFullscreenDesktop(true);
    }
    RefreshWindowRects(*this);
    if (gRendererChoice.OpenGlChosen()) AttachOpenGl(*this);
    if (reload && !LoadGraphicsSet()) {
        Report("Window Mode setting error.");
        return 0;
    }
    Report("Window Mode set correctly.");
    return 1;
}

// Only ends the full-window desktop state of the main window; it always returns 1.
int Game::RestoreDisplaySettings() {
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(false);
    Report("Full Window Mode resetting ...");
    return 1;
}

// Record 1 is the 15-bit set and record 2 the 16-bit one; any other real depth loads nothing and
// returns 0.
int Game::LoadGraphicsSet() {
    Report("WAD loading ...");
    int32_t record = 0;
    if (realBitsPerPixel == 15) {
        record = 1;
        Report("Set 640x15 selected");
    } else if (realBitsPerPixel == 16) {
        record = 2;
        Report("Set 640x16 selected");
    }
    // The open metaset is closed first, so every failure path leaves none open.
    GraphicServer::CloseMetaset();
    if (!record) {
        Report("WAD not selected, error.");
        return 0;
    }
    Report("%s", gBmpSetPath);
    if (!GraphicServer::OpenMetaset(record, gBmpSetPath)) {
        gStatus.SetCode(ST_PIXSERVER_OPEN);
        // graphicsSetFailure keeps the status for the exit message even if a later fallback
        // overwrites gStatus; a successful load clears it.
        graphicsSetFailure = ST_PIXSERVER_OPEN;
        Report("PixServer initialization error.");
        return 0;
    }
    if (!GraphicServer::IsMetasetOpen()) {
        gStatus.SetCode(ST_PIXSERVER_CORRUPT);
        graphicsSetFailure = ST_PIXSERVER_CORRUPT;
        Report("PixServer Validation error.");
        return 0;
    }
    graphicsSetFailure = 0;
    return 1;
}

int Game::ToggleWindowMode() {
    // OpenGL toggles move between window and full window without the display's cooperative levels.
    if (gRendererChoice.OpenGlChosen()) {
        if (!windowed) {
            // Checked before the full window is left, so a refusal keeps it.
            workArea = ReadDesktop().workArea;
            // The refusal is posted ahead of queued input and the full window stays as it was.
            if (!CanUseWindowMode()) {
                gMessageQueue.PostAheadCode(EV_WINDOW_MODE_FAILED);
                return 0;
            }
            RestoreDisplaySettings();
        }
        windowed = !windowed;
        // A window that cannot be made falls through to the full window within the same call.
        if (windowed && !SetDisplayModeInWindow(0, 0, 0, 0)) {
            Report("SetDisplayModeInWindow Error.");
            windowed = 0;
        }
        if (!windowed && !SetDisplayModeInFullWindow(0, 0, 0, 0)) {
            Report("SetDisplayModeInFullWindow Error.");
            return 0;
        }
        FinishToggle(*this);
        return 1;
    }
    // Software path: leaving full screen is checked first, so a refusal never releases a working
    // flip chain.
    if (!windowed) {
        // Whether window mode is possible is known before the full screen
        // is left, so a refusal leaves a working full screen.
        if (!directDraw) return 0;
        workArea = directDraw->Desktop().workArea;
        if (!CanUseWindowMode()) {
            gMessageQueue.PostAheadCode(EV_WINDOW_MODE_FAILED);
            windowed = 0;
            return 0;
        }
    }
    const uint32_t fromFullScreen = !windowed;
    ReleaseSurfaces();
    // The desktop's own mode is restored before the work area is read again, as the full-screen
    // mode may differ from it.
    if (fromFullScreen && directDraw) {
        directDraw->RestoreDisplayMode();
        workArea = directDraw->Desktop().workArea;
    }
    windowed = !windowed;
    bool fullScreen = !windowed;
    if (windowed) {
        Report("DirectDraw Window mode selected.");
        if (!directDraw) return 0;
        if (directDraw->SetCooperativeLevel(os::CooperativeLevel::Normal) == DisplayResult::Ok) {
            // On success the toggle is finished here; a failed window releases what it made and
            // falls to full screen below.
            if (SetDisplayModeInWindow(0, 0, 0, 0)) {
                FinishToggle(*this);
                return 1;
            }
            Report("SetDisplayModeInWindow Error.");
            windowed = 0;
            ReleaseSurfaces();
        } else {
            gStatus.SetCode(ST_DD_COOPERATIVE);
            Report("DirectDraw set cooperative level error.");
        }
        fullScreen = true;
    }
    // SelectFullScreen clears any earlier status of a refused window; the zeros keep the size and
    // force a reload of the graphics set.
    if (fullScreen) {
        if (!SelectFullScreen()) return 0;
        if (!SetDisplayMode(0, 0, 0, 0)) {
            Report("SetDisplayMode Error.");
            return 0;
        }
    }
    FinishToggle(*this);
    return 1;
}

// Answers a change of the desktop for both renderers and all three states: full screen, an icon
// waiting for its activation, and a window.
int Game::OnDisplayChange() {
    // Either renderer's window: an OpenGL level has released the display,
    // and the desktop is read from the backend then.
    const os::DesktopInfo desktop = ReadDesktop();
    seenDesktop = desktop;
    desktopSeen = 1;
    workArea = desktop.workArea;
    uint32_t depth = 16;
    const auto comesBack = [&] {
        Report("A %dx%d window fits the desktop again (work area %dx%d): it comes back as a window.", int(width),
               int(height), int(workArea.right - workArea.left), int(workArea.bottom - workArea.top));
    };
    if (!windowed) {
        // A full screen standing in for the person's window turns back into that window once the
        // desktop holds it.
        if (fullScreenForDesktop && CanUseWindowMode(&depth)) {
            comesBack();
            return ToggleWindowMode();
        }
        // Full screen follows the screen, with or without a window manager:
        // it covers the new one, the frame fitted into it.
        if (gMainWindow) gMainWindow->SetFullscreenDesktop(true);
        RefreshWindowRects(*this);
        if (gCurrentScreen) gCurrentScreen->OnDisplayEvent(DISPLAY_REFRESH);
        return 1;
    }
    // An icon stays an icon while the desktop still cannot hold the window; otherwise it is
    // restored and repainted, and the checks below run for it as a window.
    if (minimisedForDepth) {
        // An icon that waits for its activation, unless the desktop holds
        // the window again: then it comes back as it was left.
        if (!CanUseWindowMode(&depth)) return 1;
        comesBack();
        minimisedForDepth = 0;
        if (gMainWindow) gMainWindow->Restore();
        gMessageQueue.PostAheadCode(EV_REFRESH);
    }
    // The window goes to an icon whose next activation switches to full
    // screen; where no icon is granted, to that full screen at once, so the
    // picture is never cut off by the screen's edge.
    auto iconify = [this] {
        if (!gMainWindow || !gMainWindow->Minimize()) return false;
        minimisedForDepth = 1;
        return true;
    };
    // A window that no longer fits goes to an icon or, where none is granted, straight to full
    // screen; either way the call returns 1.
    if (!CanUseWindowMode(&depth)) {
        const bool iconified = iconify();
        Report("A %dx%d window is not possible on the desktop now (work area %dx%d, %u bits per pixel): %s", int(width),
               int(height), int(workArea.right - workArea.left), int(workArea.bottom - workArea.top),
               unsigned(desktop.bitsPerPixel),
               iconified ? "it is minimised and goes full screen when activated."
                         : "no minimise is granted, so it goes full screen over the desktop.");
        if (!iconified) LeaveWindowForDesktop();
        return 1;
    }
    // The place is stored before re-placing, so the stored corner is where the person left the
    // window.
    if (gMainWindow) {
        const os::WindowRect frame = gMainWindow->FrameRect();
        gSettings.WriteInt("GameMode", "XPosition", frame.left);
        gSettings.WriteInt("GameMode", "YPosition", frame.top);
        // Still on the work area, which may have shrunk under it.
        PlaceMainWindow(workArea);
        RefreshWindowRects(*this);
    }
    Report("Display bit deep changed.");
    const int d = DetectPixelFormat();
    // A real depth unchanged means the surfaces still match, and nothing is made again.
    if (d == realBitsPerPixel) return 1;
    bitsPerPixel = int32_t(depth);
    realBitsPerPixel = d;
    ReleaseSurfaces();
    bool ok = true;
    if (directDraw && directDraw->SetCooperativeLevel(os::CooperativeLevel::Normal) != DisplayResult::Ok) {
        gStatus.SetCode(ST_DD_COOPERATIVE);
        Report("DirectDraw set cooperative level error.");
        ok = false;
    }
    // When the depth cannot be corrected the window is given up the same way as one that does not
    // fit.
    if (!ok || !SetDisplayModeInWindow(0, 0, 0, 0)) {
        Report("Can't correct pixel bit deep.");
        if (!iconify()) LeaveWindowForDesktop();
        return 0;
    }
    Report("Pixel bit deep corrected.");
    if (gCurrentScreen) {
        gCurrentScreen->OnDisplayEvent(DISPLAY_NEW_SURFACES);
        gCurrentScreen->OnDisplayEvent(DISPLAY_REFRESH);
    }
    return 1;
}

// The flag is set before the toggle so FinishToggle stores the person's window choice; if the
// toggle ends windowed anyway, the flag is cleared again.
int Game::LeaveWindowForDesktop() {
    minimisedForDepth = 0;
    fullScreenForDesktop = 1;
    const int done = ToggleWindowMode();
    if (windowed) fullScreenForDesktop = 0;
    return done;
}

// Only the OpenGL full window follows activation; windows and software full screens are left
// alone.
void Game::OnActivateFullWindow() {
    if (!gRendererChoice.OpenGlChosen() || windowed) return;
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(true);
    RefreshWindowRects(*this);
}

void Game::OnDeactivateFullWindow() {
    if (!gRendererChoice.OpenGlChosen() || windowed) return;
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(false);
}

// --- Frame presentation ------------------------------------------------------

os::Surface* Game::DrawSurface() const {
    // Drawing goes to the soft buffer in a window or soft-buffer mode, otherwise to the back
    // buffer; without a primary there is no target.
    if (windowed || softBufferMode) return softBuffer;
    return primary ? backBuffer : nullptr;
}

namespace {

// Locks with the retries on busy and lost surfaces; Ok or the last result.
DisplayResult LockWithRetries(Game& game, os::Surface* surface, os::SurfaceDesc* desc) {
    // A busy surface is retried at once; a lost one is retried only after RestoreSurfaces
    // succeeds. After kMaxRetries tries the result is Failed.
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

// Only one surface may be locked at a time: a second lock while one is held returns 0.
int Game::LockDrawSurface(SurfaceDesc* desc) {
    os::Surface* surface = DrawSurface();
    if (!surface || !directDraw || !desc || lockedSurface) return 0;
    if (LockWithRetries(*this, surface, &lockedDesc) != DisplayResult::Ok) return 0;
    lockedSurface = surface;
    ToGameDesc(lockedDesc, desc);
    return 1;
}

// lockedSurface is cleared first, so a failing copy below cannot leave it marked locked.
void Game::UnlockDrawSurface() {
    if (!lockedSurface || !directDraw) return;
    os::Surface* soft = lockedSurface;
    lockedSurface = nullptr;
    // Only a full-screen soft buffer with a flip chain needs its dirty rectangles brought to the
    // back buffer; in every other case the lock is just released.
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
            // Each rectangle is clipped to both surfaces, so a rectangle reaching past either one
            // is cut rather than written out of bounds; an empty result is skipped.
            r.left = std::max(r.left, 0);
            r.top = std::max(r.top, 0);
            r.right = std::min({r.right, back.width, lockedDesc.width});
            r.bottom = std::min({r.bottom, back.height, lockedDesc.height});
            if (r.left >= r.right || r.top >= r.bottom) continue;
            GraphicServer::CopyRect(back.pixels, back.pitch, lockedDesc.pixels, lockedDesc.pitch, &r, bitsPerPixel);
        }
        directDraw->Unlock(backBuffer);
    }
    directDraw->Unlock(soft);
}

// A window copies the soft buffer onto the primary at 0,0; a full screen flips the chain. Frames
// are counted even when the result failed.
int Game::Present() {
    if (!directDraw || !primary) return 0;
    DisplayResult r = DisplayResult::Failed;
    if (windowed) {
        if (!softBuffer) return 0;
        for (int i = 0; i < kMaxRetries; ++i) {
            r = directDraw->Blt(primary, 0, 0, softBuffer, nullptr);
            // A lost primary is retried only after a successful restore; any other result ends the
            // loop.
            if (r == DisplayResult::SurfaceLost && RestoreSurfaces()) continue;
            break;
        }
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

// fps is frames per elapsed milliseconds times 1000: 75 frames over 1250 ms give 60. It is
// refreshed only after more than a second has passed.
void Game::CountPresentedFrame() {
    ++frameCount;
    const uint32_t now = os::Clock::TimeGetTime();
    if (now - lastFpsTime > 1000) {
        fps = (frameCount - framesAtLastFps) * 1000u / (now - lastFpsTime);
        lastFpsTime = now;
        framesAtLastFps = frameCount;
    }
    ++fpmFrameCount;
    lastPresentTime = os::Clock::TimeGetTime();
    // fpm is the count of frames in the last window of more than 60 seconds, not a rate scaled to
    // a minute.
    if (lastPresentTime - lastFpmTime > 60000) {
        fpm = fpmFrameCount - framesAtLastFpm;
        lastFpmTime = lastPresentTime;
        framesAtLastFpm = fpmFrameCount;
    }
}

// Copies the front buffer into the back buffer and presents, so every buffer of the chain holds
// the same picture; three buffers need two copies and two presents.
int Game::PresentAndSync() {
    if (windowed) return 1; // one buffer, nothing to bring in line
    if (!directDraw || !primary || !backBuffer) return 0;
    const os::DisplayRect all{0, 0, width, height};
    auto sync = [&] {
        const DisplayResult r = directDraw->Blt(backBuffer, 0, 0, primary, &all);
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

// Marks the whole frame dirty first so the unlock copies all of it; each row clears width times
// bytes per pixel, never the pitch padding. Clearing then presents and synchronises every buffer.
int Game::ClearAllBuffers() {
    if (!directDraw) return 0;
    gDirtyRects.MarkAll();
    SurfaceDesc desc;
    if (!LockDrawSurface(&desc)) return 0;
    for (int32_t y = 0; y < desc.height; ++y)
        std::memset(reinterpret_cast<uint8_t*>(desc.pixels) + ptrdiff_t(y) * desc.pitch, 0,
                    size_t(desc.bitsPerPixel / 8) * size_t(desc.width));
    UnlockDrawSurface();
    Present();
    PresentAndSync();
    return 1;
}

// The overlay's box is marked dirty in both directions, so switching it off redraws what it
// covered; the bias moves it into the dirty set's coordinates.
void Game::ToggleFpsOverlay() {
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
    // The first line names the mode: full screen at 640x480 with real depth 15, three buffers and
    // a soft buffer reads "640x480x16-15  3M".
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
    const os::DisplayRect clip{kOverlayRect.left, kOverlayRect.top, kOverlayRect.right, kOverlayRect.bottom};
    // Each line is drawn in black one pixel to the right, then in yellow over it, both clipped to
    // the overlay box.
    for (int i = 0; i < 3; ++i) {
        const int32_t y = kOverlayRect.top + i * os::kOverlayLineHeight;
        os::DrawOverlayText(pixels, pitch, width, height, 11, y, lines[i], 0, &clip);
        os::DrawOverlayText(pixels, pitch, width, height, 10, y, lines[i], yellow, &clip);
    }
}

} // namespace

// Skipped while a surface is locked, so it never locks a second surface; it draws onto the surface
// that is shown next.
void Game::DrawFpsOverlay() {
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
    // Yellow in 5-6-5: full red and green bits, no blue.
    constexpr uint16_t kYellow565 = 0xFFE0;
    if (fpsOverlayOn) DrawFpsLines(*this, pixels, pitch, w, h, kYellow565);
}

// With a soft buffer or a window the drawing surface is what the screen shows, so the ordinary
// lock is used.
int Game::LockScreenShotSurface(SurfaceDesc* desc) {
    if (windowed || softBufferMode) return LockDrawSurface(desc);
    if (!directDraw || !primary || !desc || lockedSurface) return 0;
    if (LockWithRetries(*this, primary, &lockedDesc) != DisplayResult::Ok) return 0;
    lockedSurface = primary;
    ToGameDesc(lockedDesc, desc);
    return 1;
}

// A locked primary is released here; any other lock goes through UnlockDrawSurface, which in
// soft-buffer mode also copies the dirty rectangles.
void Game::UnlockScreenShotSurface() {
    if (lockedSurface && lockedSurface == primary && directDraw) {
        directDraw->Unlock(primary);
        lockedSurface = nullptr;
        return;
    }
    UnlockDrawSurface();
}
