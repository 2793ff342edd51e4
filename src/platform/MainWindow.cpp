#include "platform/MainWindow.h"

#include "core/MessageQueue.h"
#include "os/Clock.h"
#include "os/DefaultWindowProc.h"
#include "platform/CdPlayer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/Screen.h"

os::Window* gMainWindow = nullptr;
os::EventTranslator* gEventTranslator = nullptr;
int gAppActive = 1;
const os::AcceleratorTable* gAccelerators = nullptr;
uint32_t gQuitCode = 0;
int gRepaintPending = 0;

namespace {

using os::Msg;
using os::WindowMessage;

// The longest single wait of the inactive pump; it waits again after it.
constexpr uint32_t kInactiveWaitMs = 1000;

void PostMessage(uint32_t type, int32_t a, int32_t b = 0) {
    const Message m{type, a, b};
    gMessageQueue.Post(&m);
}

// What a focus change or a close request posts goes ahead of queued input:
// a screen that takes one message a turn would otherwise answer it only
// after every key typed before it.
void PostAheadMessage(uint32_t type, int32_t a = 0, int32_t b = 0) {
    const Message m{type, a, b};
    gMessageQueue.PostAhead(&m);
}

void SendDisplayEvent(int kind) {
    if (gCurrentScreen) gCurrentScreen->OnDisplayEvent(kind);
}

// The cursor strictly inside the frame as the window shows it (not on a
// bar around it); x, y become frame coordinates.
bool CursorInClient(int& x, int& y) {
    if (!gMainWindow || !gMainWindow->GetCursorPos(x, y)) return false;
    // GetCursorPos is window-relative: the drawing area starts at 0, 0.
    const os::FramePlacement placement = MainWindowPlacement();
    if (!placement.Shows(x, y)) return false;
    placement.ToFrame(x, y, &x, &y);
    return x > 0 && x < gGame.width && y > 0 && y < gGame.height;
}

// The cursor's place on the screen.
bool CursorOnScreen(int& x, int& y) {
    int overX = 0, overY = 0;
    if (!gMainWindow || !gMainWindow->GetCursorPos(overX, overY)) return false;
    const os::WindowRect client = gMainWindow->ClientRect();
    x = client.left + overX;
    y = client.top + overY;
    return true;
}

// The pointer goes to x, y of the frame, where the cursor stands: ahead of
// queued input, or after it.
void PutPointerAtCursor(int x, int y, bool ahead) {
    if (ahead)
        PostAheadMessage(EV_POINTER_AT, x, y);
    else
        PostMessage(EV_POINTER_AT, x, y);
    int screenX = 0, screenY = 0;
    if (CursorOnScreen(screenX, screenY)) gGame.restingCursor.PutAt(screenX, screenY);
}

// The window moved under a cursor that rests where the pointer was put at
// it (a window manager places a new window in its own time, after the
// pointer may have started from where the window stood before): the
// pointer goes to where the cursor stands over the window now.
void FollowRestingCursor() {
    int screenX = 0, screenY = 0, x = 0, y = 0;
    if (gAppActive && CursorOnScreen(screenX, screenY) && gGame.restingCursor.RestsAt(screenX, screenY) &&
        CursorInClient(x, y))
        PostAheadMessage(EV_POINTER_AT, x, y);
}

// Takes the mouse for the pointer, which then starts at x, y of the frame.
// A window without the focus refuses it, and the pointer stays as it was.
void TakeMouseAt(int x, int y) {
    gGame.SetMouseAcquired(1);
    gGame.SetKeyboardAcquired(1);
    if (gGame.MouseHeld()) PutPointerAtCursor(x, y, false);
}

// In a window, a mouse wished for that the device refused (the window had
// no focus yet when it was asked for, and its activation came before the
// frame was set, when no cursor could be over it) is taken as soon as the
// cursor stands over the frame, moving or not.
void TakeRefusedMouse() {
    int x = 0, y = 0;
    if (gGame.windowed && gAppActive && gGame.mouseAcquired && !gGame.MouseHeld() && CursorInClient(x, y))
        TakeMouseAt(x, y);
}

void Activate(uint32_t state) {
    const bool active = state != 0;
    gAppActive = active ? 1 : 0;
    if (active && gGame.minimisedForDepth) {
        gGame.SetMouseAcquired(1);
        gGame.SetKeyboardAcquired(1);
        gGame.LeaveWindowForDesktop();
    }
    if (gGame.windowed) {
        if (!active) {
            gGame.restingCursor.Moved();
            SendDisplayEvent(DISPLAY_DEACTIVATED);
            gGame.SetMouseAcquired(0);
            gGame.SetKeyboardAcquired(0);
        } else {
            SendDisplayEvent(DISPLAY_EXPOSED);
            int x = 0, y = 0;
            if (CursorInClient(x, y)) {
                PutPointerAtCursor(x, y, true);
                gGame.SetMouseAcquired(1);
                gGame.SetKeyboardAcquired(1);
            }
        }
    } else {
        gGame.SetMouseAcquired(active);
        gGame.SetKeyboardAcquired(active);
    }
    if (active) {
        gGame.OnActivateFullWindow();
        if (!gGame.windowed) {
            if (gGame.softBufferMode == 0)
                gGame.ClearAllBuffers();
            else
                gDirtyRects.Reset();
        }
        PostAheadMessage(EV_REFRESH);
        gCdPlayer.Resume();
    } else {
        gGame.OnDeactivateFullWindow();
        gCdPlayer.Pause();
    }
}

int32_t Default(const WindowMessage& msg) {
    return gEventTranslator ? os::DefaultWindowProc(*gEventTranslator, msg) : 0;
}

} // namespace

os::FramePlacement MainWindowPlacement() {
    const os::WindowSize size = gMainWindow ? gMainWindow->DrawableSize() : os::WindowSize{};
    return os::FramePlacement::Fit(gGame.width, gGame.height, size.width, size.height);
}

bool ScreenToFrame(int32_t x, int32_t y, int32_t* frameX, int32_t* frameY) {
    if (!gMainWindow) return false;
    const os::WindowRect client = gMainWindow->ClientRect();
    MainWindowPlacement().ToFrame(x - client.left, y - client.top, frameX, frameY);
    return true;
}

bool PointedToFrame(int32_t x, int32_t y, int32_t* frameX, int32_t* frameY) {
    if (!ScreenToFrame(x, y, frameX, frameY)) return false;
    if (!gGame.windowed) return true;
    // A device moved out stops on the edge it crossed; a mouse's steps push
    // on past it, and so does this, by more than any pointer's limits.
    const os::WindowRect client = gMainWindow->ClientRect();
    const int32_t past = gGame.width + gGame.height;
    const int32_t overX = x - client.left, overY = y - client.top;
    if (overX <= 0)
        *frameX = -past;
    else if (overX >= client.right - client.left - 1)
        *frameX = gGame.width + past;
    if (overY <= 0)
        *frameY = -past;
    else if (overY >= client.bottom - client.top - 1)
        *frameY = gGame.height + past;
    return true;
}

void ClearMessagesKeepingClose() {
    gMessageQueue.Clear();
    if (gEventTranslator && gEventTranslator->HasPendingClose()) PostAheadMessage(EV_QUIT);
}

void PostQuitMessage(uint32_t code) {
    if (gEventTranslator) gEventTranslator->Post({Msg::Quit, code, 0, 0});
}

int32_t MainWindowProc(const WindowMessage& msg) {
    switch (msg.id) {
        case Msg::Move:
            if (!gGame.windowed || !gMainWindow || gMainWindow->IsGone()) break;
            gGame.windowRect = gMainWindow->FrameRect();
            gGame.clientRect = gMainWindow->ClientRect();
            FollowRestingCursor();
            gMessageQueue.PostCode(EV_REFRESH);
            return 0;
        case Msg::Activate:
            Activate(msg.wParam);
            break;
        case Msg::Paint:
            if (gRepaintPending) {
                gRepaintPending = 0;
                SendDisplayEvent(DISPLAY_EXPOSED);
            }
            return 1;
        case Msg::Close:
            PostAheadMessage(EV_QUIT);
            return 1;
        case Msg::EraseBackground:
            gRepaintPending = 1;
            return 0;
        case Msg::SetCursor:
            if (!gGame.windowed) return 1;
            Activate(msg.wParam);
            break;
        case Msg::KeyDown:
            gGame.OnKeyDown(msg.wParam, msg.lParam);
            if (msg.wParam == os::VK_RETURN)
                gMessageQueue.PostCode(EV_ENTER);
            else if (msg.wParam == os::VK_ESCAPE)
                gMessageQueue.PostCode(EV_ESCAPE);
            else
                PostMessage(EV_KEY, static_cast<int32_t>(msg.wParam));
            break;
        case Msg::KeyUp:
            gGame.OnKeyUp(msg.wParam, msg.lParam);
            break;
        case Msg::Char:
            PostMessage(EV_CHAR, static_cast<int32_t>(msg.wParam));
            break;
        case Msg::SysKeyDown:
            // Alt+Enter is the window toggle's: Enter is no command with it.
            if (msg.wParam == os::VK_RETURN)
                gGame.OnKeyTaken(msg.wParam, msg.lParam);
            else
                gGame.OnKeyDown(msg.wParam, msg.lParam);
            if (msg.wParam == os::VK_MENU) return 1;
            break;
        case Msg::SysKeyUp:
            gGame.OnKeyUp(msg.wParam, msg.lParam);
            if (msg.wParam == os::VK_RETURN) gGame.ToggleWindowMode();
            break;
        case Msg::Command:
            if (gCurrentScreen && gCurrentScreen->TranslateMenuCommand(msg.wParam & 0xFFFFu)) return 0;
            break;
        case Msg::MouseMove: {
            gGame.restingCursor.Moved();
            // Not held is also a wish the device refused: the move takes it.
            int x = 0, y = 0;
            if (gAppActive && !gGame.MouseHeld() && CursorInClient(x, y)) TakeMouseAt(x, y);
            break;
        }
        case Msg::CdNotify:
            gCdPlayer.OnNotify(msg.wParam, msg.lParam);
            break;
        case Msg::DisplayChange:
            // Full screen follows the desktop too.
            gGame.OnDisplayChange();
            return 0;
        case Msg::ReacquireInput:
            gGame.ApplyMouseAcquired();
            gGame.ApplyKeyboardAcquired();
            break;
        default:
            break;
    }
    return Default(msg);
}

int PumpMessages(uint32_t* idle) {
    *idle = 0;
    // The end of a music track arrives as a notification of the music
    // device; every run loop pumps, so the CD player hears it in time.
    gCdPlayer.Poll();
    if (!gEventTranslator) return 1;
    for (;;) {
        // No event tells of every change of the desktop (a new screen size
        // does not come as one): a change seen is the display change.
        if (gGame.DesktopChanged()) gEventTranslator->Post({Msg::DisplayChange, 0, 0, 0});
        TakeRefusedMouse();
        WindowMessage msg;
        while (gEventTranslator->Take(msg)) {
            if (msg.id == Msg::Quit) {
                gQuitCode = msg.wParam;
                return 0;
            }
            if (gAccelerators) {
                if (const uint16_t command = os::MatchAccelerator(*gAccelerators, msg)) {
                    if (msg.id == Msg::KeyDown || msg.id == Msg::SysKeyDown) gGame.OnKeyTaken(msg.wParam, msg.lParam);
                    MainWindowProc({Msg::Command, command, 0, msg.modifiers});
                    continue;
                }
            }
            gEventTranslator->Translate(msg);
            MainWindowProc(msg);
        }
        // A pending close is answered at once, even while inactive, and so
        // is what waits ahead of the queue: a close request on its way
        // through a screen that takes one message a turn (the quit, then
        // the end of the screen) is done before the pump waits again.
        if (gAppActive || gEventTranslator->HasPendingClose() || gMessageQueue.AheadCount() > 0) return 1;
        const uint32_t start = os::Clock::TimeGetTime();
        gEventTranslator->Wait(kInactiveWaitMs);
        *idle += os::Clock::TimeGetTime() - start;
        // Music plays on while inactive: each wait (at most a second, or
        // until the bus ran dry) decodes what it played.
        gCdPlayer.Feed();
        if (gAppActive) return 1;
    }
}
