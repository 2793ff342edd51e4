// The display members of the Game object that make, change and release the
// three presentations (full screen with its flip chain and optional soft
// buffer, window, full window), and answer the desktop's changes.
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "gfx2d/GraphicServer.h"
#include "os/Clock.h"
#include "platform/DirtyRectSet.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/MainWindow.h"
#include "platform/RendererChoice.h"
#include "platform/Screen.h"
#include "platform/Startup.h"
#include "platform/WindowPlacement.h"

namespace {

using os::DisplayResult;

// The rectangles are the last place the window was seen at: a window gone
// has none to give.
void RefreshWindowRects(Game& game) {
    if (!gMainWindow || gMainWindow->IsGone()) return;
    game.windowRect = gMainWindow->FrameRect();
    game.clientRect = gMainWindow->ClientRect();
}

// The OpenGL renderer binds to the window once it is sized and placed.
void AttachOpenGl(Game& game) {
    game.openGlAttached = gOpenGl.attachWindow && gOpenGl.attachWindow(gMainWindow, InstalledBackend().gl) ? 1 : 0;
}

void ApplySize(Game& game, int32_t w, int32_t h, int32_t bpp, int* reload) {
    if (w) game.width = w;
    if (h) game.height = h;
    if (bpp) game.bitsPerPixel = bpp;
    if (!w || !h || !bpp) *reload = 1;
}

void FinishToggle(Game& game) {
    if (gCurrentScreen) gCurrentScreen->OnDisplayEvent(DISPLAY_NEW_SURFACES);
    gMessageQueue.RemoveType(EV_REDRAW);
    gMessageQueue.RemoveType(EV_REDRAW_URGENT);
    // The new display's first picture does not wait behind queued input.
    gMessageQueue.PostAheadCode(EV_REFRESH);
    gMessageQueue.PostAheadCode(EV_POINTER_SHOW);
    // A full screen that stands in for the window is no choice of the person's.
    gSettings.WriteInt(setting::kGameInWindow, int32_t(game.windowed || game.fullScreenForDesktop));
}

// The dirty rectangles start over for the new surfaces, whose pixel format
// is read back from them.
void StartOnNewSurfaces(Game& game, uint32_t softBuffer) {
    gDirtyRects.SetModes(game.tripleBuffer, softBuffer);
    gDirtyRects.SetSize(uint32_t(game.width), uint32_t(game.height));
    gDirtyRects.Reset();
    game.realBitsPerPixel = game.DetectPixelFormat();
}

// The end every mode setting shares: the graphics set is loaded again when
// reload asks for it, and the report says how the setting went.
int FinishModeSetting(Game& game, int reload, const char* mode) {
    if (reload && !game.LoadGraphicsSet()) {
        Report("%s setting error.", mode);
        return 0;
    }
    Report("%s set correctly.", mode);
    return 1;
}

} // namespace

int Game::InitDirectDraw() {
    Report("DirectDraw initialization ...");
    windowRefusal = 0;
    // A display left from an earlier start is not reused.
    if (directDraw) ReleaseSurfaces();
    directDraw = nullptr;
    ownedDisplay.reset();
    const os::Backend& backend = InstalledBackend();
    if (backend.display) {
        directDraw = backend.display;
    } else if (backend.makeDisplay) {
        ownedDisplay = backend.makeDisplay(gMainWindow, ProgramFrameSizes());
        directDraw = ownedDisplay.get();
    }
    if (!directDraw) {
        gStatus.SetCode(ST_DD_CREATE);
        Report("DirectDraw creation error.");
        Report("Direct Draw initialization error.");
        return 0;
    }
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
    windowed = StoredWindowChoice();
    // Where the desktop cannot hold the window now, the full screen stands
    // in for it.
    fullScreenForDesktop = 0;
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
            RefuseWindow(ST_DD_COOPERATIVE);
            Report("DirectDraw set cooperative level error.");
        }
    }
    if (!done && !SelectFullScreen()) {
        Report("Direct Draw initialization error.");
        return 0;
    }
    Report("DirectDraw initialization completed.");
    return 1;
}

int Game::SelectFullScreen() {
    Report("DirectDraw fullscreen mode selected.");
    windowed = 0;
    if (!directDraw) return 0;
    const uint32_t refusal = windowRefusal;
    windowRefusal = 0;
    if (directDraw->SetCooperativeLevel(os::CooperativeLevel::Exclusive) != DisplayResult::Ok) {
        gStatus.SetCode(ST_DD_COOPERATIVE);
        Report("DirectDraw set cooperative level error.");
        return 0;
    }
    // A refused window is behind us once full screen can be had; any other
    // status (a screen's failure, on the way back from it) stays to be shown.
    if (refusal && gStatus.GetCode() == refusal) gStatus.SetCode(ST_OK);
    return 1;
}

void Game::RefuseWindow(uint32_t code) {
    gStatus.SetCode(code);
    windowRefusal = code;
}

void Game::ReleaseDirectDraw() {
    gSettings.WriteInt(setting::kGameInWindow, int32_t(windowed || fullScreenForDesktop));
    ReleaseSurfaces();
    if (directDraw) directDraw->RestoreDisplayMode();
    directDraw = nullptr;
    ownedDisplay.reset();
    GraphicServer::CloseMetaset();
}

void Game::ReleaseSurfaces() {
    ClearAllBuffers();
    if (!directDraw) return;
    StoreWindowPlace();
    if (lockedSurface) directDraw->Unlock(lockedSurface);
    lockedSurface = nullptr;
    directDraw->Release(primary);
    primary = nullptr;
    backBuffer = nullptr;
    directDraw->Release(softBuffer);
    softBuffer = nullptr;
    clipper = 0;
}

void Game::StoreWindowPlace() {
    // An icon, or a window over the whole screen, stands nowhere as the
    // window: its place was stored as it went there.
    if (!windowed || minimisedForDepth || !gMainWindow || !gMainWindow->IsOpen() || gMainWindow->IsFullscreenDesktop())
        return;
    // What the system still holds of a gone window (its client area's
    // corner, no frame around it) would move the next one by the frame.
    const bool gone = gMainWindow->IsGone();
    if (gone && windowRect.right <= windowRect.left) return;
    const os::WindowRect frame = gone ? windowRect : gMainWindow->FrameRect();
    gSettings.WriteInt(setting::kWindowX, frame.left);
    gSettings.WriteInt(setting::kWindowY, frame.top);
}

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
        if (backBuffers == 2)
            for (const ErrorName& e : kNames)
                if (e.code == r) Report("%s", e.name);
        primary = nullptr;
        return r;
    }
    backBuffer = directDraw->BackBuffer(primary);
    if (!backBuffer) {
        directDraw->Release(primary);
        primary = nullptr;
        return DisplayResult::Failed;
    }
    tripleBuffer = backBuffers == 2 ? 1 : 0;
    return DisplayResult::Ok;
}

int Game::CreateSoftBuffer() {
    if (directDraw->CreateSoftBuffer(width, height, &softBuffer) == DisplayResult::Ok) {
        softBufferMode = 1;
        return 1;
    }
    softBufferMode = 0;
    softBuffer = nullptr;
    return 0;
}

int Game::SetDisplayMode(int32_t w, int32_t h, int32_t bpp, int reload) {
    Report("Display Mode setting ...");
    ApplySize(*this, w, h, bpp, &reload);
    realBitsPerPixel = bitsPerPixel;
    tripleBuffer = gSettings.ReadInt(setting::kTripleBuffer, 1) ? 1 : 0;
    if (forceTwoBuffers) {
        tripleBuffer = 0;
        Report("2Buffer Mode forced.");
    }
    if (forceThreeBuffers) {
        tripleBuffer = 1;
        Report("3Buffer Mode forced.");
    }
    softBufferMode = gSettings.ReadInt(setting::kSoftBuffer, 1) ? 1 : 0;
    if (forceSoftBuffer) {
        softBufferMode = 1;
        Report("SoftBuffer Mode forced.");
    }
    if (forceNoSoftBuffer) {
        softBufferMode = 0;
        Report("No SoftBuffer Mode forced.");
    }
    if (!directDraw || !HasFullScreenMode(width, height, bitsPerPixel)) return 0;
    auto surfacesFailed = [] {
        gStatus.SetCode(ST_SURFACES);
        Report("Display Mode setting error.");
        return 0;
    };
    // Where the window stays should the full screen not be granted.
    PlaceMainWindow(directDraw->Desktop().workArea);
    if (directDraw->SetDisplayMode(uint32_t(width), uint32_t(height), uint32_t(bitsPerPixel)) != DisplayResult::Ok) {
        gStatus.SetCode(ST_SET_DISPLAY_MODE);
        Report("SetDisplayMode error");
        Report("Display Mode setting error.");
        return 0;
    }
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(true);
    if (tripleBuffer) {
        const DisplayResult r = CreateFlipChain(2);
        if (r != DisplayResult::Ok) {
            tripleBuffer = 0;
            if (r != DisplayResult::OutOfMemory) return surfacesFailed();
        }
    }
    if (!tripleBuffer && CreateFlipChain(1) != DisplayResult::Ok) return surfacesFailed();
    if (softBufferMode && !CreateSoftBuffer()) return surfacesFailed();
    StartOnNewSurfaces(*this, softBufferMode);
    RefreshWindowRects(*this);
    return FinishModeSetting(*this, reload, "Display Mode");
}

int Game::SetDisplayModeInWindow(int32_t w, int32_t h, int32_t bpp, int reload) {
    Report("Window Mode setting ...");
    ApplySize(*this, w, h, bpp, &reload);
    realBitsPerPixel = bitsPerPixel;
    const os::DisplayRect work = ReadDesktop().workArea;
    uint32_t depth = 16;
    if (!CanUseWindowMode(&depth)) return 0;
    fullScreenForDesktop = 0;
    if (directDraw) directDraw->RestoreDisplayMode();
    bitsPerPixel = realBitsPerPixel = int32_t(depth);
    if (gMainWindow) {
        gMainWindow->SetFullscreenDesktop(false);
        gMainWindow->SetClientSize(width, height);
    }
    PlaceMainWindow(work);
    RefreshWindowRects(*this);
    if (!gRendererChoice.OpenGlChosen() && directDraw) {
        auto failed = [this](uint32_t code) {
            RefuseWindow(code);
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
        StartOnNewSurfaces(*this, 1);
    } else {
        bitsPerPixel = realBitsPerPixel = 16;
        if (gRendererChoice.OpenGlChosen()) AttachOpenGl(*this);
    }
    return FinishModeSetting(*this, reload, "Window Mode");
}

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
    ReleaseDirectDraw();
    if (gMainWindow) {
        gMainWindow->SetClientSize(width, height);
        // The display is gone: the work area is the one last read.
        PlaceMainWindow(workArea);
        gMainWindow->SetFullscreenDesktop(true);
    }
    RefreshWindowRects(*this);
    if (gRendererChoice.OpenGlChosen()) AttachOpenGl(*this);
    return FinishModeSetting(*this, reload, "Window Mode");
}

int Game::RestoreDisplaySettings() {
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(false);
    Report("Full Window Mode resetting ...");
    return 1;
}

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
    GraphicServer::CloseMetaset();
    if (!record) {
        Report("WAD not selected, error.");
        return 0;
    }
    Report("%s", gBmpSetPath);
    if (!GraphicServer::OpenMetaset(record, gBmpSetPath)) {
        gStatus.SetCode(ST_PIXSERVER_OPEN);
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
    if (gRendererChoice.OpenGlChosen()) {
        if (!windowed) {
            // Checked before the full window is left, so a refusal keeps it.
            workArea = ReadDesktop().workArea;
            if (!CanUseWindowMode()) {
                gMessageQueue.PostAheadCode(EV_WINDOW_MODE_FAILED);
                return 0;
            }
            RestoreDisplaySettings();
        }
        windowed = !windowed;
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
            if (SetDisplayModeInWindow(0, 0, 0, 0)) {
                FinishToggle(*this);
                return 1;
            }
            Report("SetDisplayModeInWindow Error.");
            windowed = 0;
            ReleaseSurfaces();
        } else {
            RefuseWindow(ST_DD_COOPERATIVE);
            Report("DirectDraw set cooperative level error.");
        }
        fullScreen = true;
    }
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
    // An icon that waits for its activation, unless the desktop holds the
    // window again: then it comes back as it was left.
    const bool backFromIcon = minimisedForDepth != 0;
    if (backFromIcon) {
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
        // Where it stands now is where it comes back to.
        StoreWindowPlace();
        if (!gMainWindow || !gMainWindow->Minimize()) return false;
        minimisedForDepth = 1;
        return true;
    };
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
    if (gMainWindow) {
        // A window back from an icon goes where it stood before (stored as
        // it went), not where the window manager brings it back, which may
        // be partly off the screen.
        if (!backFromIcon) StoreWindowPlace();
        // Still on the work area, which may have shrunk under it.
        PlaceMainWindow(workArea);
        RefreshWindowRects(*this);
    }
    Report("Display bit deep changed.");
    const int d = DetectPixelFormat();
    if (d == realBitsPerPixel) return 1;
    bitsPerPixel = int32_t(depth);
    realBitsPerPixel = d;
    ReleaseSurfaces();
    bool ok = true;
    if (directDraw && directDraw->SetCooperativeLevel(os::CooperativeLevel::Normal) != DisplayResult::Ok) {
        RefuseWindow(ST_DD_COOPERATIVE);
        Report("DirectDraw set cooperative level error.");
        ok = false;
    }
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

int Game::LeaveWindowForDesktop() {
    fullScreenForDesktop = 1;
    // An icon's place is stored as none of the window's on the way.
    const int done = ToggleWindowMode();
    minimisedForDepth = 0;
    if (windowed) fullScreenForDesktop = 0;
    return done;
}

void Game::OnActivateFullWindow() {
    if (!gRendererChoice.OpenGlChosen() || windowed) return;
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(true);
    RefreshWindowRects(*this);
}

void Game::OnDeactivateFullWindow() {
    if (!gRendererChoice.OpenGlChosen() || windowed) return;
    if (gMainWindow) gMainWindow->SetFullscreenDesktop(false);
}
