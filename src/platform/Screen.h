// The base of the top-level screens (menu and level): the default handling
// of the messages that mean the same to every screen, the screen shot, the
// fallback accelerator commands and the display events. Exactly one screen
// is live at a time; it is gCurrentScreen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Geometry.h"
#include "core/MessageQueue.h"

class ScreenResult;

// What the window and the display tell the live screen (OnDisplayEvent).
enum DisplayEvent : int {
    DISPLAY_DEACTIVATED = 1,  // the window lost the focus: the pointer hides, a redraw
    DISPLAY_EXPOSED = 2,      // activated or painted: the shown buffer is redrawn whole
    DISPLAY_REFRESH = 3,      // every buffer redrawn and presented
    DISPLAY_NEW_SURFACES = 4, // a new display: the screen loads its pictures afresh
};

// What a screen asks of its mouse pointer. The pointer widget implements
// it; until a screen has one, the pointer calls are skipped.
class ScreenPointer {
public:
    virtual ~ScreenPointer() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void Invalidate() = 0;
    virtual void MoveBy(int32_t dx, int32_t dy) = 0;
    virtual void MoveToScreen(int32_t x, int32_t y) = 0;
    // Where its hot point stands on the screen.
    virtual Point ScreenPlace() const = 0;
    virtual void SetButton1(int32_t state) = 0;
    virtual void SetButton2(int32_t state) = 0;
};

// Writes the picture of a screen shot into an open file: rows top-down,
// source depth 16 (the display's format) or 32 (B, G, R, A). False when
// nothing was written. The BMP writer plugs in here; without one a screen
// shot writes no file.
using ScreenShotWriter = bool (*)(void* file, const void* pixels, int32_t pitch, int32_t width, int32_t height,
                                  int32_t sourceDepth, int32_t fileDepth);
extern ScreenShotWriter gScreenShotWriter;

// The number of the next screen shot. The settings keep it from run to
// run; while they cannot take it (a read-only file, a full disk) it is kept
// here as well, so that each shot of the run gets a number of its own.
class ScreenShotCounter {
public:
    // The number to try first, given the one the settings hold now.
    int32_t First(int32_t stored) const { return held_ && stored == stored_ ? next_ : stored; }
    // Shot n was written when the settings held stored; saved: they took n + 1.
    void Taken(int32_t stored, int32_t n, bool saved) {
        held_ = !saved;
        stored_ = stored;
        next_ = n + 1;
    }

private:
    bool held_ = false; // the settings did not take next_
    int32_t stored_ = 0, next_ = 0;
};
extern ScreenShotCounter gScreenShotCounter;

// What one run loop does in its turns (see Screen::RunTurns). Every turn:
// pump the window messages (the loop ends when they report the window's quit
// message), poll, then take up to perTurn queued messages, each into a local
// record, and hand them to dispatch while running holds, then afterMessages
// with the milliseconds the pump waited. The turns go on while running holds.
struct TurnLoop {
    static constexpr uint32_t kEveryMessage = UINT32_MAX;

    uint32_t perTurn = 1;
    std::function<bool()> running;
    std::function<void(const Message&)> dispatch;
    std::function<void()> poll;                         // may be empty
    std::function<void(uint32_t idleMs)> afterMessages; // may be empty
};

class Screen {
public:
    static constexpr size_t kTemplateSize = 256;
    static constexpr size_t kMaxShotName = 127;
    // The widest field of the template's "%d": one that alone fills a name.
    static constexpr size_t kMaxShotWidth = kMaxShotName;

    explicit Screen(ScreenResult* result);
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual int OnEvent(const Message* m);
    virtual int TranslateMenuCommand(uint32_t id) = 0;
    virtual int Init();
    virtual int Done();
    virtual int Run();
    virtual int Redraw() { return 1; }
    virtual void ShiftTime(uint32_t idleMs);
    virtual void OnDisplayEvent(int kind);
    virtual void OnPointerMove(const Message* m);
    virtual void OnLeftButton(const Message* m);
    virtual void OnRightButton(const Message* m);

    // The turns of every run loop, the dialogs' included; false when the
    // window's quit message ended them.
    static bool RunTurns(const TurnLoop& loop);
    // A screen's run loop: turns until quitFlag is set, handing perTurn
    // messages to OnEvent and the idle milliseconds to ShiftTime; then, while
    // the screen goes on, afterMessages (its frame, redraw or wait).
    bool RunScreenTurns(uint32_t perTurn, std::function<void()> poll, std::function<void()> afterMessages);

    // The fallback of every derived TranslateMenuCommand.
    int TranslateMenuCommandBase(uint32_t id);
    // The pointer position the last screen left ("MenuMousePosition"), kept
    // on a display of w by h pixels, pointerMargin inside its right and
    // bottom edges. The pointer starts there.
    Point StoredPointerPosition(int32_t w, int32_t h);
    // Keeps the pointer position at the end of a screen on a display of w by
    // h pixels, in the range StoredPointerPosition reads. A pointer that no
    // input moved (it stands where it started, or where the resting cursor
    // put it) keeps the position read: the program's own placing of the
    // system cursor never changes what is stored.
    void StorePointerPosition(Point at, int32_t w, int32_t h) const;
    // The screen shot of EV_SCREENSHOT from the display's surface; 1 when a
    // file was written whole. It takes the first number from the counter at
    // whose name nothing stands yet (no file, folder, FIFO or link: the shot
    // is a new file, never written over anything or through a link); a file
    // cut short (a full disk) is removed and its number not counted.
    int TakeScreenShot();
    // The same from an OpenGL frame read back before its swap: the game
    // screen's width x height pixels, rows bottom-up in R, G, B, A (empty:
    // the read failed).
    int TakeScreenShot(std::vector<uint8_t> rgba, int32_t width, int32_t height);
    // Under OpenGL the shot waits for the next frame's presentation: the
    // screen that presents asks the renderer for the frame before the swap
    // and hands it to the shot.
    uint32_t shotPending = 0;

    ScreenResult* result;
    ScreenPointer* pointer = nullptr;
    uint32_t quitFlag = 0;
    uint32_t pointerMargin = 30;
    char screenshotTemplate[kTemplateSize] = {};

private:
    // The position StoredPointerPosition read, and where the pointer was
    // last put other than by input (there, or at the resting cursor).
    Point pointerRead_{0, 0};
    Point pointerPlaced_{0, 0};
    // The largest stored pointer position on a display of w by h pixels.
    Point StoredPointerMost(int32_t w, int32_t h) const;
    // Writes the next numbered shot file: from frame (an OpenGL read-back,
    // turned top-down in place) or, for null, from the display's surface.
    int ShootScreen(std::vector<uint8_t>* frame, int32_t frameWidth, int32_t frameHeight);
};

extern Screen* gCurrentScreen;

// Whether a screen-shot template may serve as a format: exactly one "%d"
// (flags and a width up to Screen::kMaxShotWidth allowed) and otherwise
// only "%%".
bool IsScreenShotTemplate(const char* text);
// The file name of screen shot n; false (out empty) when the template is
// not a usable format or the name is longer than 127 characters.
bool FormatScreenShotName(const char* templ, int32_t n, char* out, size_t outSize);
