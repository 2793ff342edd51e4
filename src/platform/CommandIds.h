// The command ids that the accelerator tables produce and the screens
// translate into messages. The numbers are those of the accelerator
// resources and stay as they are.
#pragma once
#include <cstdint>

enum CommandId : uint16_t {
    CMD_QUIT = 40001,
    CMD_MENU_UP = 40002,
    CMD_MENU_DOWN = 40003,
    CMD_PAUSE_BOX = 40004,
    CMD_TOGGLE_FPS_OVERLAY = 40005,
    CMD_SCREENSHOT = 40006,
    CMD_FOCUS_NEXT = 40007,
    CMD_FOCUS_PREV = 40008,
    CMD_PAGE_DOWN = 40009,
    CMD_PAGE_UP = 40010,
    CMD_UNUSED_CTRL_ALT_A = 40011, // bound, translated by no screen
    CMD_CYCLE_RENDERER_MODE = 40012,
    CMD_TOGGLE_MOTION_BLUR = 40013,
    CMD_VIEW_GROW = 40014,
    CMD_VIEW_SHRINK = 40015,
    CMD_CONSOLE = 40016,
    CMD_ZOOM_IN = 40017,
    CMD_ZOOM_OUT = 40018,
    CMD_TOGGLE_VIS_SET = 40019,
    CMD_CONSOLE_RECALL = 40020,
    CMD_CONSOLE_HISTORY_PREV = 40021,
    CMD_CONSOLE_HISTORY_NEXT = 40022,
    CMD_CONSOLE_CLOSE = 40023,
    CMD_UNUSED_F8 = 40024, // posts a message that changes nothing
    CMD_GAMMA_DOWN = 40025,
    CMD_GAMMA_UP = 40026,
    CMD_ZONE_0 = 40027,
    CMD_VIEWER_CLOSE = 40028,
    CMD_ESCAPE = 40029, // translated, bound by no table
    CMD_ZONE_1 = 40030,
    CMD_ZONE_2 = 40031,
    CMD_ZONE_3 = 40032,
    CMD_ZONE_4 = 40033,
    CMD_ZONE_5 = 40034,
    CMD_ZONE_6 = 40035,
    CMD_ZONE_7 = 40036,
    CMD_ZONE_8 = 40037,
    CMD_ZONE_9 = 40038,
    CMD_ZONE_10 = 40039,
    CMD_ZONE_11 = 40040,
    CMD_ZONE_12 = 40041,
    CMD_TOGGLE_WARP_BORDER = 40042,
    CMD_REC_RECORD = 40043,
    CMD_REC_PLAY = 40044,
    CMD_REC_PAUSE = 40045,
    CMD_REC_STOP = 40046,
    CMD_REC_CLEAR = 40047,
    CMD_REC_REWIND = 40048,
    CMD_REC_FAST_FORWARD = 40049,
    CMD_REC_LOOP = 40050,
    CMD_REC_KEY_I = 40051, // posts a message nothing handles
    CMD_REC_PANEL = 40052,
    CMD_GAIN_DOWN = 40053,
    CMD_GAIN_UP = 40054,
    CMD_UNUSED_ALT_I = 40055, // posts a message that changes nothing
    CMD_GL_CYCLE_FILTER = 40056,
    CMD_GL_TOGGLE_DITHER = 40057,
    CMD_UNUSED_CTRL_ALT_T = 40058, // posts a message that changes nothing
    CMD_UNUSED_CTRL_ALT_X = 40059, // posts a message that changes nothing
    CMD_GL_SHOW_LIGHTING_METHOD = 40060,
    CMD_GL_CYCLE_MATRIX_METHOD = 40061,
    CMD_GL_CYCLE_VERTEX_METHOD = 40062,
    CMD_GL_TOGGLE_FAST_PERSPECTIVE = 40063,
    CMD_GL_TOGGLE_MIPMAP = 40064,
    CMD_GL_TOGGLE_LIGHTING = 40065,
    CMD_GL_TOGGLE_SKY = 40066,
    CMD_SAVE_GL_OPTIONS = 40070,
    // The current renderer's adjustable value: +1, -1, +0.1, -0.1 (every
    // screen's base translation).
    CMD_RENDER_VALUE_UP = 40071,
    CMD_RENDER_VALUE_DOWN = 40072,
    CMD_RENDER_VALUE_UP_FINE = 40073,
    CMD_RENDER_VALUE_DOWN_FINE = 40074,
    CMD_VISIT_MODELS_CTRL_T = 40075,
    CMD_VISIT_MODELS_CTRL_ALT_T = 40076, // bound behind CMD_UNUSED_CTRL_ALT_T on the same key: no key reaches it
};
