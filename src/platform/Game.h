// The platform object gGame: its life (Init, Shutdown), the accelerator
// table in use, the renderer and display mode chosen for a level, and the
// main loop that alternates the menu and the level. The display members
// live in the GameDisplay*.cpp files, the input members in GameInput.cpp.
// Some display names are the ones the engine's design gives these steps,
// kept from the display system it was written for. Here:
// - InitDirectDraw takes the installed backend's display, reads its modes
//   and the desktop, and readies it for the window or the full screen;
//   ReleaseDirectDraw lets it go;
// - directDraw is that display, an os::Display;
// - CreateFlipChain makes the full-screen primary with its back buffers;
// - clipper marks that the window primary exists: written, never read,
//   as nothing clips by it.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>

#include "os/Display.h"
#include "os/Window.h"
#include "platform/KeyTables.h"
#include "platform/RestingCursor.h"

namespace os {
class MouseDevice;
}

class ScreenResult;
class SettingsKey;
struct Surface;

// A drawing surface as the lock hands it out: the pitch may exceed
// width * 2, never assume otherwise.
struct SurfaceDesc {
    uint16_t* pixels = nullptr;
    int32_t pitch = 0; // bytes per row
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

// One row of a mode list: the depth rounded up to a multiple of 8 (16),
// the real depth (15 or 16); flags and frequency only in the full-window
// list.
struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t realBitsPerPixel = 0;
    uint32_t flags = 0;
    uint32_t frequency = 0;
};

constexpr uint32_t kMaxDisplayModes = 100;

// The full-screen modes, filled by the display enumeration.
struct FullScreenModeList {
    uint32_t count = 0;
    DisplayMode modes[kMaxDisplayModes];
};
extern FullScreenModeList gFullScreenModes;

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Life and the main loop.
    int Init();
    void Shutdown();
    int RestoreSurfaces();
    void SetAccelerators(uint32_t id);
    void ChooseRenderer();
    int ChangeDisplayMode(int32_t w, int32_t h, int reinit, ScreenResult* result);
    int ChangeOpenGlDisplayMode(int32_t w, int32_t h, ScreenResult* result);
    void LeaveOpenGlMode();
    void FallBackToSoftware();
    // The level's renderer turned out to be the software one after the
    // display was made for OpenGL: the display is made again for it.
    int SwitchLevelToSoftware(ScreenResult* result);
    int RunMainLoop();
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }

    // Display (GameDisplayModes.cpp, GameDisplayLifetime.cpp).
    int InitDirectDraw();
    void ReleaseDirectDraw();
    void ReleaseSurfaces();
    // A window's "XPosition"/"YPosition": its frame's corner now, or, for a
    // window gone under the program, the last place it was seen standing at;
    // an icon's place is not stored.
    void StoreWindowPlace();
    int DetectPixelFormat();
    int DetectVideoModes();
    // The one rule for a window of either renderer: the frame strictly
    // inside the work area, on a 16-bit desktop.
    int CanUseWindowMode(uint32_t* desktopDepth = nullptr);
    // "Game In Window" as every reader takes it: any number but 0 is a
    // window (1), so a stored 2 is the same choice as a stored 1; one that
    // is missing or no number is its one default's.
    static uint32_t StoredWindowChoice();
    // Full screen selected on the display made for a window: its exclusive
    // level. 1, or 0 with status 11 (or without a display). It clears the
    // status of the refused window it stands in for, and no other.
    int SelectFullScreen();
    // A window that the display refused: the status says why (11 or 15)
    // until a full screen takes the window's place.
    void RefuseWindow(uint32_t code);
    // The desktop as it is now: from the display, or, with the display
    // released (an OpenGL level), from the backend.
    os::DesktopInfo ReadDesktop();
    // Whether the desktop differs from the one seen at the last look (the
    // message pump looks now and then: no event tells of every change,
    // such as a new screen size). The first look only takes note.
    int DesktopChanged();
    int HasWindowMode(int32_t w, int32_t h, int32_t bpp);
    int HasFullScreenMode(int32_t w, int32_t h, int32_t bpp);
    int HasFullWindowMode(int32_t w, int32_t h, int32_t bpp);
    void GetFullScreenMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp);
    void GetWindowMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp);
    void GetFullWindowMode(uint32_t index, int32_t* w, int32_t* h, int32_t* bpp);
    int SetDisplayMode(int32_t w, int32_t h, int32_t bpp, int reload);
    int SetDisplayModeInWindow(int32_t w, int32_t h, int32_t bpp, int reload);
    int SetDisplayModeInFullWindow(int32_t w, int32_t h, int32_t bpp, int reload);
    int RestoreDisplaySettings();
    int LoadGraphicsSet();
    int ToggleWindowMode();
    int OnDisplayChange();
    // Full screen in place of the window the desktop no longer holds.
    int LeaveWindowForDesktop();
    void OnActivateFullWindow();
    void OnDeactivateFullWindow();
    os::DisplayResult CreateFlipChain(int backBuffers);
    int CreateSoftBuffer();
    // The display's part of RestoreSurfaces: 1 when every surface is usable.
    int RestoreDisplaySurfaces();
    os::Display* DisplayDevice() const { return directDraw; }
    os::Surface* DrawSurface() const;

    // Frame presentation (GameDisplayPresentation.cpp).
    int LockDrawSurface(SurfaceDesc* desc);
    // A locked drawing surface as the 2-D drawing target.
    Surface DrawTargetOver(const SurfaceDesc& desc) const;
    void UnlockDrawSurface();
    int Present();
    int PresentAndSync();
    int ClearAllBuffers();
    void ToggleFpsOverlay();
    void InvalidateFpsOverlay();
    void DrawFpsOverlay();
    // The frame-rate lines, when shown, into a 16-bit 5-6-5 picture of the
    // screen (the OpenGL frame's 2-D layers).
    void DrawFpsOverlayInto(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height) const;
    // Counts a frame shown by other means than Present (the OpenGL
    // renderer's buffer swap) for the frame-rate lines.
    void CountPresentedFrame();
    // What a screen shot reads: the front buffer in full screen without a
    // soft buffer (what is on screen), else the drawing surface. Locked
    // and unlocked here.
    int LockScreenShotSurface(SurfaceDesc* desc);
    void UnlockScreenShotSurface();

    // Input (GameInput.cpp).
    int InitDirectInput(int mouse, int keyboard, int joystick);
    void ShutdownDirectInput();
    // The key bindings from a settings section; a missing key takes the
    // row's default. Start-up reads the named action rows only (the unnamed
    // stay as they are); a controls set holds all rows, the unnamed ones
    // sharing one value name.
    enum class BindingRows { kNamed, kAll };
    void ReadBindings(const SettingsKey& section, BindingRows rows);
    // A controls set: "Reverse Mouse Direction Up/Down" and "Use Mouse
    // Control" (each kept when absent) and the key bindings of all rows.
    void ReadControls(const SettingsKey& section);
    // The input options the menu pages and the console change.
    void SetMouseSpeed(float speed) { mouseSpeed = speed; }
    void SetReverseMouseButtons(uint32_t on) { reverseMouseButtons = on; }
    void SetReverseMouseUpDown(uint32_t on) { reverseMouseUpDown = on; }
    void SetUseMouseControl(uint32_t on) { useMouseControl = on; }
    // Key `slot` (0 to 2) of action row `row`; 0 for none.
    void SetBindingKey(int32_t row, int slot, uint8_t key) { bindings[row].keys[slot] = key; }
    void SetMouseAcquired(int on);
    void SetKeyboardAcquired(int on);
    void ApplyMouseAcquired();
    void ApplyKeyboardAcquired();
    // The mouse is acquired as wished: mouseAcquired is only the wish, which
    // the device refuses while the window has no focus; with a device, its
    // own state says whether it was granted.
    int MouseHeld() const;
    int SetMouseAxisMode(int absolute);
    void PollMouse();
    int ReadMouse(float* dx, float* dy, int32_t* button1, int32_t* button2);
    void FlushMouse();
    void DiscardMouseState();
    int ReadKeyboard();
    int IsKeyDown(uint32_t code) const;
    int TakeKeyPress(uint32_t code);
    // Puts the mouse buttons read by ReadMouse into the key table's two
    // mouse keys, so that bindings to them see the buttons as keys.
    void SetMouseButtonKeys(int32_t button1, int32_t button2);
    void OnKeyDown(uint32_t vk, uint32_t lParam);
    void OnKeyUp(uint32_t vk, uint32_t lParam);
    // A key-down that an accelerator or the window toggle took: the key is
    // no command, and its repeats do not make it one, until it is pressed
    // afresh.
    void OnKeyTaken(uint32_t vk, uint32_t lParam);
    void ClearKeys();
    int32_t UnbindKey(uint32_t code, int32_t except);

    // Owned by the main loop.
    uint32_t quitRequested = 0;
    uint32_t shutDown = 0;
    uint32_t acceleratorId = 0;
    // Init was entered: only then has the destructor anything to release.
    uint32_t initEntered = 0;

    // Start-up switches for the buffer modes.
    uint32_t forceThreeBuffers = 0;
    uint32_t forceTwoBuffers = 0;
    uint32_t forceSoftBuffer = 0;
    uint32_t forceNoSoftBuffer = 0;

    // Display state.
    uint32_t windowed = 0;
    os::WindowRect clientRect{};
    os::WindowRect windowRect{};
    uint32_t minimisedForDepth = 0;
    // The full screen stands in for the window the desktop does not hold
    // now (at the display's start, or after a change: its icon activated, or
    // no icon granted): the person's choice of a window stays stored, and
    // the window comes back once the desktop holds it again.
    uint32_t fullScreenForDesktop = 0;
    // The status the last refused window set (0: none since), which only
    // the full screen in its place clears.
    uint32_t windowRefusal = 0;
    // The OpenGL renderer took the window at the last display change.
    uint32_t openGlAttached = 0;
    os::Display* directDraw = nullptr;
    // The display the installed backend's maker made for this start, when
    // directDraw is one: a member, so it stands until the release that the
    // destructor may still run has let go of it.
    std::unique_ptr<os::Display> ownedDisplay;
    os::Surface* primary = nullptr;
    os::Surface* backBuffer = nullptr;
    uint32_t clipper = 0; // 1 while the window primary exists: a mark, nothing clips by it
    os::Surface* softBuffer = nullptr;
    uint32_t tripleBuffer = 0;
    uint32_t softBufferMode = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 16;
    int32_t realBitsPerPixel = 16;
    // The status of the last failed load of the graphics metaset (0: it
    // loaded or was never tried), so the message at exit can name the file
    // whatever a later fallback set.
    uint32_t graphicsSetFailure = 0;
    // The status a screen stopped on because the graphics metaset refused a
    // part of itself (a damaged set), 0 for none: that message names the
    // file too.
    uint32_t graphicsPartFailure = 0;
    os::DisplayRect workArea{};
    // The desktop at the last look of DesktopChanged or OnDisplayChange,
    // and when DesktopChanged last looked.
    os::DesktopInfo seenDesktop{};
    uint32_t desktopSeen = 0;
    uint32_t desktopLookTime = 0;
    DisplayMode windowModes[kMaxDisplayModes];
    uint32_t windowModeCount = 0;
    DisplayMode fullWindowModes[kMaxDisplayModes];
    uint32_t fullWindowModeCount = 0;
    // The surface LockDrawSurface (or the screen-shot lock) locked, with
    // what the lock gave; null while nothing is locked.
    os::Surface* lockedSurface = nullptr;
    os::SurfaceDesc lockedDesc{};

    // Frame counters.
    uint32_t fps = 0;
    uint32_t frameCount = 0;
    uint32_t framesAtLastFps = 0;
    uint32_t lastFpsTime = 0;
    uint32_t fpm = 0;
    uint32_t fpmFrameCount = 0;
    uint32_t framesAtLastFpm = 0;
    uint32_t lastPresentTime = 0;
    uint32_t lastFpmTime = 0;
    uint32_t fpsOverlayOn = 0;

    // Input state.
    uint32_t reverseMouseButtons = 0;
    uint32_t reverseMouseUpDown = 0;
    uint32_t useMouseControl = 1;
    float mouseSpeed = 1.0f;
    // The range a stored "Mouse Speed" is brought into.
    static constexpr float kMinMouseSpeed = 0.5f, kMaxMouseSpeed = 2.0f;
    KeyBinding bindings[kActionRows] = {};
    uint32_t directInput = 0;               // the input layer is set up
    os::MouseDevice* mouseDevice = nullptr; // null: no mouse
    uint32_t mouseAcquired = 1;
    // Where the pointer was last put at the system cursor over the window.
    RestingCursor restingCursor;
    uint32_t keyboardAcquired = 0;
    uint8_t keyState[256] = {};
    std::bitset<256> keysTaken; // see OnKeyTaken
    uint32_t keyMessagesOn = 0;
    uint32_t playWithJoystick = 0;
    uint32_t joystickPresent = 0;
    int32_t joystickId = -1;
    // The options were read, so shutting down may write them back.
    uint32_t inputOptionsRead = 0;

    // How many times Shutdown released the platform (tests read it).
    uint32_t releaseCount = 0;

private:
    using ModeQuery = int (Game::*)(int32_t, int32_t, int32_t);
    using ModeSetter = int (Game::*)(int32_t, int32_t, int32_t, int);
    int SetModeWindowedOrFull(int32_t w, int32_t h, ScreenResult* result, ModeQuery hasMode, ModeSetter setMode);
};

extern Game gGame;

// Told of every change of the accelerator table in use (tests follow the
// sequence with it); null for nobody.
extern void (*gAcceleratorsChanged)(uint32_t id);
