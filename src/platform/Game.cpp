#include "platform/Game.h"

#include <cstring>

#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "gfx2d/GraphicServer.h"
#include "gfx2d/Surface.h"
#include "os/Display.h"
#include "platform/AcceleratorTables.h"
#include "platform/AudioSetUp.h"
#include "platform/CdPlayer.h"
#include "platform/DirtyRectSet.h"
#include "platform/FrameSizes.h"
#include "platform/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/RendererChoice.h"
#include "platform/Screen.h"
#include "platform/SoundSystem.h"
#include "platform/Startup.h"

void (*gAcceleratorsChanged)(uint32_t id) = nullptr;

namespace {

int32_t HeightOf(int32_t width) {
    for (const os::FrameSize& row : kFrameSizes)
        if (static_cast<int32_t>(row.width) == width) return static_cast<int32_t>(row.height);
    return 0;
}

bool IsKnownWidth(int32_t width) { return HeightOf(width) != 0; }

constexpr int32_t kFirstWidth = int32_t(kFirstFrame.width);
constexpr int32_t kFirstHeight = int32_t(kFirstFrame.height);

bool IsFirstFrame(int32_t w, int32_t h) { return w == kFirstWidth && h == kFirstHeight; }

// A stored size the display cannot give is replaced by the first frame's,
// which is stored, and the report says so.
void ReplaceStoredResolution(const char* presentation, int32_t* w, int32_t* h) {
    Report("A %s of %dx%d is not available: %dx%d is used and stored as \"Game Resolution\".", presentation, int(*w),
           int(*h), int(kFirstWidth), int(kFirstHeight));
    gSettings.WriteInt(setting::kGameResolution, kFirstWidth);
    *w = kFirstWidth;
    *h = kFirstHeight;
}

// Builds, runs and destroys one screen; 0 when it could not run.
int RunScreen(ScreenFactory factory, ScreenResult* result) {
    if (!factory) return 0;
    std::unique_ptr<Screen> screen = factory(result);
    if (!screen) return 0;
    return screen->Run();
}

// A screen that fails must say why, or the program would end on an error
// without a message box; where the graphics file refused what it needed,
// the message is to name the file.
void NoteFailedRun(Game& game) {
    if (!gStatus.IsError()) gStatus.SetCode(ST_SCREEN_GRAPHICS);
    if (GraphicServer::RefusedPartOfMetaset()) game.graphicsPartFailure = gStatus.GetCode();
}

} // namespace

Game::Game() { OnActivateFullWindow(); }

Game::~Game() {
    // Only a started platform has anything to release; AppMain has normally
    // shut it down already, so this does nothing then.
    if (initEntered && !shutDown) Shutdown();
}

int Game::Init() {
    // A fresh settings file gets every default read here written back: one
    // rewrite of the file instead of one per value.
    Settings::Batch batch(gSettings);
    graphicsSetFailure = 0;
    graphicsPartFailure = 0;
    initEntered = 1;
    Report("Game initialization...");
    if (!InitDirectDraw()) return 0;
    gDirtyRects.Reset();
    if (!InitDirectInput(1, 0, 1)) return 0;
    keyMessagesOn = 1;
    PrepareAudio();
    gSound.Init(22050);
    gSound.SetVolume(
            gSettings.ReadIntInRange(setting::kSoundVolume, SoundSystem::kFullVolume, 0, SoundSystem::kFullVolume));
    gSound.use3D = static_cast<uint32_t>(gSettings.ReadInt(setting::kUse3DSound, 0));
    gCdPlayer.SetEnabled(gSettings.ReadInt(setting::kPlayCdAudioMusic, 1));
    gCdPlayer.Init();
    Report("Game initialization completed.");
    return 1;
}

void Game::Shutdown() {
    Report("Game destruction ...");
    if (shutDown) return;
    shutDown = 1;
    ++releaseCount;
    ShutdownDirectInput();
    ReleaseDirectDraw();
    gSound.Shutdown();
    gCdPlayer.Stop();
}

int Game::RestoreSurfaces() {
    gSound.RestoreLost();
    return RestoreDisplaySurfaces();
}

void Game::SetAccelerators(uint32_t id) {
    gAccelerators = id ? FindAcceleratorTable(static_cast<int>(id & 0xFFFFu)) : nullptr;
    acceleratorId = id;
    if (gAcceleratorsChanged) gAcceleratorsChanged(id);
}

void Game::ChooseRenderer() {
    // "GameMode"/"Renderer": 0 is the software renderer.
    int32_t selected = gSettings.ReadInt(setting::kRenderer);
    if (selected > 0) {
        bool loaded = false;
        SettingsKey sub = OpenRendererKey(selected);
        if (sub) {
            char dll[Settings::kValueSize];
            gSettings.ReadString(sub, setting::name::kRendererLibrary, dll, kOpenGlLibraryName);
            if (std::strlen(dll) <= kMaxRendererNameLength && gOpenGl.loadLibrary && gOpenGl.loadLibrary(dll)) {
                loaded = true;
                gRendererChoice.SetOpenGlChosen(true);
                if (gOpenGl.readOptions) gOpenGl.readOptions(sub);
            } else if (std::strlen(dll) > kMaxRendererNameLength) {
                Report("Renderer library name too long: %.*s...", static_cast<int>(kMaxRendererNameLength), dll);
            }
            sub.Close();
        }
        if (!loaded) selected = 0;
    }
    if (selected == 0) {
        if (gOpenGl.unloadLibrary) gOpenGl.unloadLibrary();
        gRendererChoice.SetOpenGlChosen(false);
    }
    gSettings.WriteInt(setting::kRenderer, selected);
}

int Game::ChangeDisplayMode(int32_t w, int32_t h, int reinit, ScreenResult* result) {
    if (reinit) {
        ReleaseDirectDraw();
        if (!InitDirectDraw()) {
            result->SetCode(ST_DISPLAY_MODE);
            return 0;
        }
    }
    return SetModeWindowedOrFull(w, h, result, &Game::HasFullScreenMode, &Game::SetDisplayMode);
}

int Game::ChangeOpenGlDisplayMode(int32_t w, int32_t h, ScreenResult* result) {
    return SetModeWindowedOrFull(w, h, result, &Game::HasFullWindowMode, &Game::SetDisplayModeInFullWindow);
}

// Window mode when it is asked for and possible, else the full mode that
// hasMode and setMode stand for; a size the display lacks falls back to
// the first frame and is written back, as is a window mode the desktop
// refuses.
int Game::SetModeWindowedOrFull(int32_t w, int32_t h, ScreenResult* result, ModeQuery hasMode, ModeSetter setMode) {
    if (windowed) {
        // One rule for both renderers (the OpenGL window is made with the
        // display released, and the desktop is read from the backend).
        if (!CanUseWindowMode()) {
            const os::DesktopInfo desktop = ReadDesktop();
            Report("Window mode is not possible on the desktop (work area %dx%d, %u bits per pixel): full screen is "
                   "used and stored as \"Game In Window\".",
                   int(workArea.right - workArea.left), int(workArea.bottom - workArea.top),
                   unsigned(desktop.bitsPerPixel));
            gSettings.WriteInt(setting::kGameInWindow, 0);
        } else {
            if (!IsFirstFrame(w, h) && !HasWindowMode(w, h, 16)) ReplaceStoredResolution("window", &w, &h);
            if (SetDisplayModeInWindow(w, h, 16, 1)) return 1;
            ReleaseSurfaces();
        }
        windowed = 0;
        // The display was made for a window; full screen asks it for its
        // exclusive level first (the full window needs no display).
        if (directDraw && !SelectFullScreen()) {
            result->SetCode(ST_DISPLAY_MODE);
            return 0;
        }
    }
    if (!IsFirstFrame(w, h) && !(this->*hasMode)(w, h, 16)) ReplaceStoredResolution("full screen", &w, &h);
    if ((this->*setMode)(w, h, 16, 1)) return 1;
    // The program stops here, and its stop must say why: a failure that
    // left no status is a size the display does not offer, or a display
    // that could not be had.
    if (!gStatus.IsError()) {
        const bool offered = (this->*hasMode)(w, h, 16);
        gStatus.SetCode(offered ? ST_SET_DISPLAY_MODE : ST_DD_NO_MODE);
        Report("Display Mode %dx%dx16 %s.", int(w), int(h), offered ? "cannot be set" : "is not offered");
    }
    ReleaseSurfaces();
    result->SetCode(ST_DISPLAY_MODE);
    return 0;
}

void Game::LeaveOpenGlMode() {
    if (!windowed) RestoreDisplaySettings();
}

// A library that loads but gives no usable context on the window: the
// level runs with the software renderer, as after a failed load. The
// renderer's sub-key stays as it is.
void Game::FallBackToSoftware() {
    LeaveOpenGlMode();
    if (gOpenGl.unloadLibrary) gOpenGl.unloadLibrary();
    gRendererChoice.SetOpenGlChosen(false);
    gSettings.WriteInt(setting::kRenderer, 0);
    RecreateMainWindow(false);
    Report("OpenGL renderer not usable: the level runs with the software renderer.");
}

int Game::SwitchLevelToSoftware(ScreenResult* result) {
    FallBackToSoftware();
    return ChangeDisplayMode(width, height, 1, result);
}

uint32_t Game::StoredWindowChoice() { return gSettings.ReadInt(setting::kGameInWindow) != 0 ? 1 : 0; }

int Game::RunMainLoop() {
    ScreenResult result;
    while (!quitRequested) {
        uint32_t idle = 0;
        if (!PumpMessages(&idle)) break;
        result.SetCode(0);
        Report("Menu initialization ...");
        if (!ChangeDisplayMode(kFirstWidth, kFirstHeight, 0, &result)) return 0;
        SetAccelerators(kAccelMenu);
        if (!RunScreen(gPlatformServices.makeMenuScreen, &result)) {
            NoteFailedRun(*this);
            quitRequested = 1;
        }
        SetAccelerators(0);
        ReleaseSurfaces();
        if (result.GetCode() == ST_OK) quitRequested = 1;
        if (quitRequested || result.GetCode() != ST_START_LEVEL) continue;

        const uint32_t windowMode = StoredWindowChoice();
        // A width of no known size gives the first frame with a line; the
        // file keeps it.
        const int32_t levelWidth = gSettings.ReadIntAccepted(setting::kGameResolution, IsKnownWidth, kFirstWidth);
        const int32_t levelHeight = HeightOf(levelWidth);
        const uint32_t wasWindowed = windowed;
        windowed = windowMode;
        ChooseRenderer();
        bool openGl = gRendererChoice.OpenGlChosen();
        int reinit = wasWindowed != windowed;
        if (openGl) {
            openGlAttached = 0;
            ReleaseDirectDraw();
            if (RecreateMainWindow(true) && !ChangeOpenGlDisplayMode(levelWidth, levelHeight, &result)) return 0;
            if (!openGlAttached) {
                FallBackToSoftware();
                openGl = false;
                reinit = 1;
            }
        }
        if (!openGl && !ChangeDisplayMode(levelWidth, levelHeight, reinit, &result)) return 0;
        Report("Level initialization ...");
        SetAccelerators(kAccelLevel);
        int ran = RunScreen(gPlatformServices.makeLevelScreen, &result);
        if (!ran) NoteFailedRun(*this);
        // The level may have gone over to the software renderer.
        if (openGl && gRendererChoice.OpenGlChosen()) {
            LeaveOpenGlMode();
            if (gOpenGl.freeLevelObjects) gOpenGl.freeLevelObjects();
            if (gMainWindow && gMainWindow->IsGone()) {
                // A window gone under the program ends it: no window is
                // made anew for the menu, and the place kept is the gone one's.
                StoreWindowPlace();
                quitRequested = 1;
            } else {
                RecreateMainWindow(false);
                if (!InitDirectDraw()) {
                    gStatus.SetCode(ST_DD_CREATE);
                    ran = 0;
                }
            }
        }
        gRendererChoice.SetOpenGlChosen(false);
        SetAccelerators(0);
        ReleaseSurfaces();
        if (!ran || result.GetCode() == ST_OK) quitRequested = 1;
    }
    ReleaseDirectDraw();
    return 1;
}

Surface Game::DrawTargetOver(const SurfaceDesc& d) const {
    return Surface{
            reinterpret_cast<uint8_t*>(d.pixels), d.width, d.height, realBitsPerPixel, d.pitch, Rect{0, 0, 0, 0}, 0};
}
