// What the running level does with a message: the body and the sound
// environment are offered it first, then the level's own handling of the
// pointer, its life, the pause box and the console window; the renderer
// and view options, the zones and the recorder panel have their own files.
#include "core/AssetIds.h"
#include "core/MessageQueue.h"
#include "os/Clock.h"
#include "platform/CdPlayer.h"
#include "platform/CommandIds.h"
#include "platform/DirtyRectSet.h"
#include "platform/Game.h"
#include "platform/SoundSystem.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "sim/SoundEnvironment.h"
#include "widgets/ConsoleDialog.h"
#include "widgets/Dialog.h"

namespace {

constexpr uint32_t kEscapeDelayMs = 3;

// Command ids of the accelerator tables and the messages the level posts
// for them; ids not listed go to the screen base.
struct CommandRow {
    uint32_t command;
    uint32_t message;
};

constexpr CommandRow kLevelCommands[] = {
        {CMD_PAUSE_BOX, EV_PAUSE_BOX},
        {CMD_SCREENSHOT, EV_SCREENSHOT},
        {CMD_CYCLE_RENDERER_MODE, EV_CYCLE_RENDERER_MODE},
        {CMD_TOGGLE_MOTION_BLUR, EV_TOGGLE_MOTION_BLUR},
        {CMD_VIEW_GROW, EV_VIEW_GROW},
        {CMD_VIEW_SHRINK, EV_VIEW_SHRINK},
        {CMD_CONSOLE, EV_CONSOLE},
        {CMD_ZOOM_IN, EV_ZOOM_IN},
        {CMD_ZOOM_OUT, EV_ZOOM_OUT},
        {CMD_TOGGLE_VIS_SET, EV_TOGGLE_VIS_SET},
        {CMD_CONSOLE_RECALL, EV_CONSOLE_RECALL},
        {CMD_CONSOLE_HISTORY_PREV, EV_CONSOLE_HISTORY_PREV},
        {CMD_CONSOLE_HISTORY_NEXT, EV_CONSOLE_HISTORY_NEXT},
        {CMD_CONSOLE_CLOSE, EV_CONSOLE_CLOSE},
        {CMD_UNUSED_F8, EV_UNUSED_F8},
        {CMD_GAMMA_DOWN, EV_GAMMA_DOWN},
        {CMD_GAMMA_UP, EV_GAMMA_UP},
        {CMD_ZONE_0, EV_ZONE_0},
        {CMD_VIEWER_CLOSE, EV_VIEWER_CLOSE},
        {CMD_ZONE_1, EV_ZONE_1},
        {CMD_ZONE_2, EV_ZONE_2},
        {CMD_ZONE_3, EV_ZONE_3},
        {CMD_ZONE_4, EV_ZONE_4},
        {CMD_ZONE_5, EV_ZONE_5},
        {CMD_ZONE_6, EV_ZONE_6},
        {CMD_ZONE_7, EV_ZONE_7},
        {CMD_ZONE_8, EV_ZONE_8},
        {CMD_ZONE_9, EV_ZONE_9},
        {CMD_ZONE_10, EV_ZONE_10},
        {CMD_ZONE_11, EV_ZONE_11},
        {CMD_ZONE_12, EV_ZONE_12},
        {CMD_REC_RECORD, EV_REC_RECORD},
        {CMD_REC_PLAY, EV_REC_PLAY},
        {CMD_REC_PAUSE, EV_REC_PAUSE},
        {CMD_REC_STOP, EV_REC_STOP},
        {CMD_REC_CLEAR, EV_REC_CLEAR},
        {CMD_REC_REWIND, EV_REC_REWIND},
        {CMD_REC_FAST_FORWARD, EV_REC_FAST_FORWARD},
        {CMD_REC_LOOP, EV_REC_LOOP},
        {CMD_REC_KEY_I, EV_REC_KEY_I},
        {CMD_REC_PANEL, EV_REC_PANEL},
        {CMD_GAIN_DOWN, EV_GAIN_DOWN},
        {CMD_GAIN_UP, EV_GAIN_UP},
        {CMD_UNUSED_ALT_I, EV_UNUSED_ALT_I},
        {CMD_GL_CYCLE_FILTER, EV_GL_CYCLE_FILTER},
        {CMD_GL_TOGGLE_DITHER, EV_GL_TOGGLE_DITHER},
        {CMD_UNUSED_CTRL_ALT_T, EV_UNUSED_CTRL_ALT_T},
        {CMD_UNUSED_CTRL_ALT_X, EV_UNUSED_CTRL_ALT_X},
        {CMD_GL_SHOW_LIGHTING_METHOD, EV_GL_SHOW_LIGHTING_METHOD},
        {CMD_GL_CYCLE_MATRIX_METHOD, EV_GL_CYCLE_MATRIX_METHOD},
        {CMD_GL_CYCLE_VERTEX_METHOD, EV_GL_CYCLE_VERTEX_METHOD},
        {CMD_GL_TOGGLE_FAST_PERSPECTIVE, EV_GL_TOGGLE_FAST_PERSPECTIVE},
        {CMD_GL_TOGGLE_MIPMAP, EV_GL_TOGGLE_MIPMAP},
        {CMD_GL_TOGGLE_LIGHTING, EV_GL_TOGGLE_LIGHTING},
        {CMD_GL_TOGGLE_SKY, EV_GL_TOGGLE_SKY},
        {CMD_VISIT_MODELS_CTRL_T, EV_VISIT_MODELS_CTRL_T},
        {CMD_VISIT_MODELS_CTRL_ALT_T, EV_VISIT_MODELS_CTRL_ALT_T},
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
        // Before the start message the pointer mode is only the level's
        // first turn: nothing holds the pointer, so it stays hidden (the
        // window's first activation must not leave it over the view).
        case EV_POINTER_SHOW:
            return started && pointerMode ? Screen::OnEvent(m) : 1;
        case EV_POINTER_AT:
            return started && (state == REC_PAUSE || pointerMode) ? Screen::OnEvent(m) : 1;
        case EV_ESCAPE:
            // The result stays as it is, so the main loop shows the menu again.
            gMessageQueue.PostTimedCode(EV_QUIT_NOW, kEscapeDelayMs);
            return 1;
        case EV_LEVEL_START:
            gMessageQueue.PostCode(EV_REFRESH);
            pointerMode = 0;
            started = true;
            return 1;
        case EV_CD_START:
            gCdPlayer.PlayTrack(1);
            return 1;
        case EV_PAUSE_BOX:
            return RunModal(false);
        case EV_CONSOLE:
            return RunModal(true);
        case EV_VIEWER_CLOSE:
        case EV_REC_KEY_I:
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

int32_t LevelScreen::CdStartLeft() const {
    uint32_t left = 0;
    return gMessageQueue.TimedDelayOf(EV_CD_START, &left) ? int32_t(left) : -1;
}

void LevelScreen::RepostCdStart(int32_t msLeft) {
    if (msLeft < 0) return;
    gMessageQueue.RemoveTimedType(EV_CD_START);
    gMessageQueue.PostTimedCode(EV_CD_START, uint32_t(msLeft));
}

int LevelScreen::RunModal(bool isConsole) {
    if (pointerMode) return 1;
    pointerMode = 1;
    const uint32_t t0 = os::Clock::TimeGetTime();
    const int32_t cdLeft = CdStartLeft();
    if (isConsole) gSound.Play(asset::kConsoleOpenSound, 0, 0, 0, 1);
    EnterModal();
    Redraw();
    if (isConsole) {
        ConsoleDialog dialog(this, 20, 0, asset::kFramePixmap, console.get());
        dialog.SetMessage(21);
        dialog.Run();
    } else {
        ConfirmDialog dialog(this, 18, 0, asset::kFramePixmap);
        dialog.SetMessage(16);
        dialog.Run();
    }
    if (isConsole) gSound.Play(asset::kConsoleCloseSound, 0, 0, 0, 1);
    LeaveModal();
    Redraw();
    ShiftTime(os::Clock::TimeGetTime() - t0);
    RepostCdStart(cdLeft);
    pointerMode = 0;
    return 1;
}
