// Every message number the level screen's queue can hold: those every
// screen shares, the view options, the level's own, its recorder panel's and
// sound environment's, and those of the dialogs it runs. They must all
// differ, checked here when the level is compiled: a dialog that removes
// the pending messages of one of its numbers would otherwise remove the
// level's too. The hot spots' numbers lie above every one of them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/MessageTypes.h"
#include "platform/ViewOptionMessages.h"
#include "sim/LevelScreen.h"
#include "sim/Recorder.h"
#include "sim/SoundEnvironment.h"
#include "widgets/Dialog.h"

namespace level_messages {

inline constexpr uint32_t kNumbers[] = {
        // Every screen's.
        EV_QUIT, EV_ESCAPE, EV_ENTER, EV_FOCUS_NEXT, EV_FOCUS_PREV, EV_KEY, EV_CHAR, EV_QUIT_NOW, EV_REDRAW_URGENT,
        EV_REDRAW, EV_MOUSE_MOVE, EV_LEFT_BUTTON, EV_RIGHT_BUTTON, EV_REFRESH, EV_SOUND_DONE, EV_POINTER_SHOW,
        EV_POINTER_HIDE, EV_POINTER_AT, EV_WINDOW_MODE_FAILED, EV_SCREENSHOT, EV_TOGGLE_WINDOW, EV_SAVE_GL_OPTIONS,
        EV_RENDER_VALUE_UP, EV_RENDER_VALUE_DOWN, EV_RENDER_VALUE_UP_FINE, EV_RENDER_VALUE_DOWN_FINE,
        // The view options.
        EV_CYCLE_RENDERER_MODE, EV_TOGGLE_MOTION_BLUR, EV_VIEW_GROW, EV_VIEW_SHRINK, EV_VIEW_GROW_DONE,
        EV_VIEW_SHRINK_DONE, EV_ZOOM_IN, EV_ZOOM_OUT, EV_TOGGLE_VIS_SET, EV_UNUSED_F8, EV_GAMMA_DOWN, EV_GAMMA_UP,
        EV_TOGGLE_WARP_BORDER, EV_GAIN_DOWN, EV_GAIN_UP, EV_UNUSED_ALT_I, EV_GL_CYCLE_FILTER, EV_GL_TOGGLE_DITHER,
        EV_UNUSED_CTRL_ALT_T, EV_UNUSED_CTRL_ALT_X, EV_GL_SHOW_LIGHTING_METHOD, EV_GL_CYCLE_MATRIX_METHOD,
        EV_GL_CYCLE_VERTEX_METHOD, EV_GL_TOGGLE_FAST_PERSPECTIVE, EV_GL_TOGGLE_MIPMAP, EV_GL_TOGGLE_LIGHTING,
        EV_GL_TOGGLE_SKY, EV_VISIT_MODELS_CTRL_T, EV_VISIT_MODELS_CTRL_ALT_T,
        // The level's own.
        EV_LEVEL_START, EV_PAUSE_BOX, EV_CONSOLE, EV_ZONE_0, EV_CD_START, EV_ZONE_1, EV_ZONE_2, EV_ZONE_3, EV_ZONE_4,
        EV_ZONE_5, EV_ZONE_6, EV_ZONE_7, EV_ZONE_8, EV_ZONE_9, EV_ZONE_10, EV_ZONE_11, EV_ZONE_12, EV_MEDIA_PAGES,
        // The recorder panel's.
        EV_REC_PANEL, EV_REC_RECORD, EV_REC_PLAY, EV_REC_PAUSE, EV_REC_STOP, EV_REC_REWIND, EV_REC_FAST_FORWARD,
        EV_REC_CLEAR, EV_REC_LOOP, EV_REC_KEY_I, EV_REC_SLIDER,
        // The sound environment's: a ramp per row, 0 to 3.
        EV_AMBIENT_RANDOM, EV_AMBIENT_REAPPLY, EV_AMBIENT_RAMP, EV_AMBIENT_RAMP + 1, EV_AMBIENT_RAMP + 2,
        EV_AMBIENT_RAMP + 3,
        // The dialogs'.
        EV_DIALOG_START, EV_DIALOG_CANCEL, EV_DIALOG_NO, EV_DIALOG_OK, EV_DIALOG_YES, EV_DIALOG_CLOSE,
        EV_CONSOLE_RECALL, EV_CONSOLE_HISTORY_NEXT, EV_CONSOLE_HISTORY_PREV, EV_CONSOLE_CLOSE, EV_VIEWER_CLOSE,
        EV_VIEWER_SLIDE_IN, EV_VIEWER_SLIDE_OUT, EV_EDIT_FOCUSED};

constexpr bool AllDistinct() {
    constexpr size_t n = sizeof kNumbers / sizeof kNumbers[0];
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (kNumbers[i] == kNumbers[j]) return false;
    return true;
}

constexpr bool AllBelowHotSpots() {
    for (uint32_t n : kNumbers)
        if (n > EV_HOT_SPOT_BASE) return false;
    return true;
}

static_assert(AllDistinct(), "two messages of the level's queue share a number");
static_assert(AllBelowHotSpots(), "a message of the level's queue has a hot spot's number");

} // namespace level_messages
