// What the running level does with a message: the body and the sound
// environment are offered it first, then the level's own handling of the
// pointer, its life, the pause box and the console window; the renderer
// and view options, the zones and the recorder panel have their own files.
#include "core/MessageQueue.h"
#include "os/Clock.h"
#include "platform/CdPlayer.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/SoundSystem.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "sim/SoundEnvironment.h"
#include "widgets/ConsoleDialog.h"
#include "widgets/Dialog.h"

namespace {

constexpr uint32_t kConsoleOpenSound = 17;
constexpr uint32_t kConsoleCloseSound = 18;
constexpr uint32_t kEscapeDelayMs = 3;
constexpr uint32_t kFramePixmap = 3;

// Command ids of the accelerator tables and the messages the level posts
// for them; ids not listed go to the screen base.
struct CommandRow {
    uint32_t command;
    uint32_t message;
};

constexpr CommandRow kLevelCommands[] = {
        {40004, EV_PAUSE_BOX},
        {40006, EV_SCREENSHOT},
        {40012, EV_CYCLE_RENDERER_MODE},
        {40013, EV_TOGGLE_MOTION_BLUR},
        {40014, EV_VIEW_GROW},
        {40015, EV_VIEW_SHRINK},
        {40016, EV_CONSOLE},
        {40017, EV_ZOOM_IN},
        {40018, EV_ZOOM_OUT},
        {40019, EV_TOGGLE_VIS_SET},
        {40020, EV_CONSOLE_RECALL},
        {40021, EV_CONSOLE_HISTORY_PREV},
        {40022, EV_CONSOLE_HISTORY_NEXT},
        {40023, EV_CONSOLE_CLOSE},
        {40024, 322},
        {40025, EV_GAMMA_DOWN},
        {40026, EV_GAMMA_UP},
        {40027, EV_ZONE_0},
        {40028, EV_VIEWER_CLOSE},
        {40030, 1001},
        {40031, 1002},
        {40032, 1003},
        {40033, 1004},
        {40034, 1005},
        {40035, 1006},
        {40036, 1007},
        {40037, 1008},
        {40038, 1009},
        {40039, 1010},
        {40040, 1011},
        {40041, 1012},
        {40043, 1201},
        {40044, 1202},
        {40045, 1203},
        {40046, 1204},
        {40047, 1207},
        {40048, 1205},
        {40049, 1206},
        {40050, 1208},
        {40051, 1209},
        {40052, EV_REC_PANEL},
        {40053, EV_GAIN_DOWN},
        {40054, EV_GAIN_UP},
        {40055, 328},
        {40056, 329},
        {40057, 330},
        {40058, 331},
        {40059, 332},
        {40060, 333},
        {40061, 334},
        {40062, 335},
        {40063, 336},
        {40064, 337},
        {40065, 338},
        {40066, 339},
        {40075, 345},
        {40076, 346},
};

} // namespace

int LevelScreen::TranslateMenuCommand(uint32_t id) {
    for (const CommandRow& row : kLevelCommands) {
        if (row.command != id) continue;
        gMessageQueue.PostCode(row.message);
        return 1;
    }
    return TranslateMenuCommandBase(id);
}

int LevelScreen::OnEvent(const Message* m) {
    if (player && player->HandleEvent(m)) return 1;
    if (soundEnvironment && soundEnvironment->HandleEvent(m)) return 1;
    const uint32_t type = m->type;
    const int32_t state = recorder.GetState();
    // The panel takes the mouse only while the recorder stops or pauses.
    const bool panelListens = recorder.IsStoppedOrPaused();
    switch (type) {
        case EV_MOUSE_MOVE:
            pointerWidget.MoveBy(m->a, m->b);
            if (panelListens) OnPanelEvent(m);
            gMessageQueue.PostCode(EV_REDRAW_URGENT);
            return 1;
        case EV_LEFT_BUTTON:
            pointerWidget.SetButton1(static_cast<uint32_t>(m->a));
            if (panelListens) OnPanelEvent(m);
            return 1;
        case EV_RIGHT_BUTTON:
            pointerWidget.SetButton2(static_cast<uint32_t>(m->a));
            return 1;
        case EV_REFRESH:
            gDirtyRects.MarkAll();
            RenderFrame();
            gGame.PresentAndSync();
            gDirtyRects.Reset();
            return 1;
        case EV_POINTER_SHOW:
            return pointerMode ? Screen::OnEvent(m) : 1;
        case EV_POINTER_AT:
            return state == REC_PAUSE || pointerMode ? Screen::OnEvent(m) : 1;
        case EV_ESCAPE:
            // The result stays as it is, so the main loop shows the menu again.
            gMessageQueue.PostTimedCode(EV_QUIT_NOW, kEscapeDelayMs);
            return 1;
        case EV_LEVEL_START:
            gMessageQueue.PostCode(EV_REFRESH);
            pointerMode = 0;
            return 1;
        case EV_CD_START:
            gCdPlayer.PlayTrack(1);
            return 1;
        case EV_PAUSE_BOX:
            return RunModal(false);
        case EV_CONSOLE:
            return RunModal(true);
        case EV_VIEWER_CLOSE:
        case 1209:
        case EV_REC_SLIDER:
            return 1;
        default:
            break;
    }
    if (type == EV_ZONE_0 || (type >= EV_ZONE_1 && type <= EV_ZONE_12) || type == EV_MEDIA_PAGES)
        return OnMediaEvent(m);
    if (type >= EV_REC_PANEL && type < EV_REC_SLIDER) return OnPanelEvent(m);
    if (OnViewOption(type)) return 1;
    return Screen::OnEvent(m);
}

int LevelScreen::RunModal(bool isConsole) {
    if (pointerMode) return 1;
    pointerMode = 1;
    const uint32_t t0 = os::Clock::TimeGetTime();
    if (isConsole) gSound.Play(kConsoleOpenSound, 0, 0, 0, 1);
    EnterModal();
    Redraw();
    if (isConsole) {
        ConsoleDialog dialog(this, 20, 0, kFramePixmap, console.get());
        dialog.SetMessage(21);
        dialog.Run();
    } else {
        ConfirmDialog dialog(this, 18, 0, kFramePixmap);
        dialog.SetMessage(16);
        dialog.Run();
    }
    if (isConsole) gSound.Play(kConsoleCloseSound, 0, 0, 0, 1);
    LeaveModal();
    Redraw();
    ShiftTime(os::Clock::TimeGetTime() - t0);
    pointerMode = 0;
    return 1;
}
