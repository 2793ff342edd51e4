// Every message number of the program, by the library whose code consumes
// it, and the check that the numbers one screen's queue can hold differ.
// The numbers of every screen mean the same everywhere; every other number
// means something only to its screen, page, dialog or object, so the menu
// and the level reuse the same ranges. A dialog removes the pending
// messages of its numbers, and would remove a level's message of the same
// number too: a new number goes into its library's section below and into
// the table of the queues it can sit in, where the compiler checks it.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

// ---------------------------------------------------------------- platform
// Every screen's: 100 to 124, and 340 to 344.
constexpr uint32_t EV_QUIT = 100;
constexpr uint32_t EV_ESCAPE = 101;
constexpr uint32_t EV_ENTER = 102;
constexpr uint32_t EV_FOCUS_NEXT = 103;
constexpr uint32_t EV_FOCUS_PREV = 104;
constexpr uint32_t EV_KEY = 105;  // a = virtual-key code
constexpr uint32_t EV_CHAR = 106; // a = character (Windows-1250)
constexpr uint32_t EV_QUIT_NOW = 107;
constexpr uint32_t EV_REDRAW_URGENT = 108; // held in the urgent slot
constexpr uint32_t EV_REDRAW = 109;
constexpr uint32_t EV_MOUSE_MOVE = 110;   // a, b = scaled dx, dy
constexpr uint32_t EV_LEFT_BUTTON = 111;  // a = 0x80 pressed, 0 released
constexpr uint32_t EV_RIGHT_BUTTON = 112; // as EV_LEFT_BUTTON
constexpr uint32_t EV_REFRESH = 113;
constexpr uint32_t EV_SOUND_DONE = 114; // a = sound id
constexpr uint32_t EV_POINTER_SHOW = 117;
constexpr uint32_t EV_POINTER_HIDE = 118;
constexpr uint32_t EV_POINTER_AT = 119; // a, b = client coordinates
constexpr uint32_t EV_WINDOW_MODE_FAILED = 122;
constexpr uint32_t EV_SCREENSHOT = 123;
constexpr uint32_t EV_TOGGLE_WINDOW = 124;
constexpr uint32_t EV_SAVE_GL_OPTIONS = 340;
// The current renderer's adjustable value stepped by +1, -1, +0.1, -0.1.
constexpr uint32_t EV_RENDER_VALUE_UP = 341;
constexpr uint32_t EV_RENDER_VALUE_DOWN = 342;
constexpr uint32_t EV_RENDER_VALUE_UP_FINE = 343;
constexpr uint32_t EV_RENDER_VALUE_DOWN_FINE = 344;

// The level's renderer and view options: 312 to 346, less the level's
// console (318) and every screen's 340 to 344. They are the platform's
// because the screen base posts two of them for every screen and the
// OpenGL renderer, which the level does not link, handles its own.
constexpr uint32_t EV_CYCLE_RENDERER_MODE = 312;
constexpr uint32_t EV_TOGGLE_MOTION_BLUR = 313;
constexpr uint32_t EV_VIEW_GROW = 314;
constexpr uint32_t EV_VIEW_SHRINK = 315;
constexpr uint32_t EV_VIEW_GROW_DONE = 316;
constexpr uint32_t EV_VIEW_SHRINK_DONE = 317;
constexpr uint32_t EV_ZOOM_IN = 319;
constexpr uint32_t EV_ZOOM_OUT = 320;
constexpr uint32_t EV_TOGGLE_VIS_SET = 321;
constexpr uint32_t EV_UNUSED_F8 = 322; // changes nothing
constexpr uint32_t EV_GAMMA_DOWN = 323;
constexpr uint32_t EV_GAMMA_UP = 324;
constexpr uint32_t EV_TOGGLE_WARP_BORDER = 325;
constexpr uint32_t EV_GAIN_DOWN = 326;
constexpr uint32_t EV_GAIN_UP = 327;
constexpr uint32_t EV_UNUSED_ALT_I = 328; // changes nothing
// 329, 330 and 333 to 339: the OpenGL renderer's options; with the
// software renderer they change nothing.
constexpr uint32_t EV_GL_CYCLE_FILTER = 329;
constexpr uint32_t EV_GL_TOGGLE_DITHER = 330;
constexpr uint32_t EV_UNUSED_CTRL_ALT_T = 331; // changes nothing
constexpr uint32_t EV_UNUSED_CTRL_ALT_X = 332; // changes nothing
constexpr uint32_t EV_GL_SHOW_LIGHTING_METHOD = 333;
constexpr uint32_t EV_GL_CYCLE_MATRIX_METHOD = 334;
constexpr uint32_t EV_GL_CYCLE_VERTEX_METHOD = 335;
constexpr uint32_t EV_GL_TOGGLE_FAST_PERSPECTIVE = 336;
constexpr uint32_t EV_GL_TOGGLE_MIPMAP = 337;
constexpr uint32_t EV_GL_TOGGLE_LIGHTING = 338;
constexpr uint32_t EV_GL_TOGGLE_SKY = 339;
// Both visit every loaded model with an empty action.
constexpr uint32_t EV_VISIT_MODELS_CTRL_T = 345;
constexpr uint32_t EV_VISIT_MODELS_CTRL_ALT_T = 346;

// ---------------------------------------------------------------- widgets
// The dialogs': 301 to 306, 500 to 502, 600, 801, 803, 804 and 1000; the
// page viewer's hot spots above all the others, 32769 to 36863.
constexpr uint32_t EV_DIALOG_START = 301;
constexpr uint32_t EV_DIALOG_CANCEL = 302;
constexpr uint32_t EV_DIALOG_NO = 303;
constexpr uint32_t EV_DIALOG_OK = 304;
constexpr uint32_t EV_DIALOG_YES = 305;
constexpr uint32_t EV_DIALOG_CLOSE = 306;
constexpr uint32_t EV_CONSOLE_RECALL = 500;
constexpr uint32_t EV_CONSOLE_HISTORY_NEXT = 501;
constexpr uint32_t EV_CONSOLE_HISTORY_PREV = 502;
constexpr uint32_t EV_CONSOLE_CLOSE = 600;
constexpr uint32_t EV_VIEWER_CLOSE = 801;
constexpr uint32_t EV_VIEWER_SLIDE_OUT = 803;
// A number of its own: the level's CD start, due while a page may slide in,
// is 802, and a page that closes removes every pending slide-in.
constexpr uint32_t EV_VIEWER_SLIDE_IN = 804;
constexpr uint32_t EV_EDIT_FOCUSED = 1000;
// A hot spot leading to page n posts EV_HOT_SPOT_BASE + n, below the end.
constexpr uint32_t EV_HOT_SPOT_BASE = 32768;
constexpr uint32_t EV_HOT_SPOT_END = 36864;

// ---------------------------------------------------------------- sim
// The level's own: 300, 307, 318, 800, 802, 1001 to 1012 and 1100.
constexpr uint32_t EV_LEVEL_START = 300;
constexpr uint32_t EV_PAUSE_BOX = 307;
constexpr uint32_t EV_CONSOLE = 318;
constexpr uint32_t EV_ZONE_0 = 800;
constexpr uint32_t EV_CD_START = 802;
constexpr uint32_t EV_ZONE_1 = 1001;
constexpr uint32_t EV_ZONE_2 = 1002;
constexpr uint32_t EV_ZONE_3 = 1003;
constexpr uint32_t EV_ZONE_4 = 1004;
constexpr uint32_t EV_ZONE_5 = 1005;
constexpr uint32_t EV_ZONE_6 = 1006;
constexpr uint32_t EV_ZONE_7 = 1007;
constexpr uint32_t EV_ZONE_8 = 1008;
constexpr uint32_t EV_ZONE_9 = 1009;
constexpr uint32_t EV_ZONE_10 = 1010;
constexpr uint32_t EV_ZONE_11 = 1011;
constexpr uint32_t EV_ZONE_12 = 1012;
constexpr uint32_t EV_MEDIA_PAGES = 1100;

// The recorder panel's, 1200 to 1210; the recorder posts some of them itself.
constexpr uint32_t EV_REC_PANEL = 1200;
constexpr uint32_t EV_REC_RECORD = 1201;
constexpr uint32_t EV_REC_PLAY = 1202;
constexpr uint32_t EV_REC_PAUSE = 1203;
constexpr uint32_t EV_REC_STOP = 1204;
constexpr uint32_t EV_REC_REWIND = 1205;
constexpr uint32_t EV_REC_FAST_FORWARD = 1206;
constexpr uint32_t EV_REC_CLEAR = 1207;
constexpr uint32_t EV_REC_LOOP = 1208;
constexpr uint32_t EV_REC_KEY_I = 1209; // bound to key I of the panel table; nothing handles it
constexpr uint32_t EV_REC_SLIDER = 1210;

// The sound environment's, 700 to 705.
constexpr uint32_t EV_AMBIENT_RANDOM = 700; // a = range in ms, b = base in ms
constexpr uint32_t EV_AMBIENT_REAPPLY = 701;
constexpr uint32_t EV_AMBIENT_RAMP = 702; // 702 + row, a = row 0..3

// ---------------------------------------------------------------- menu
// The menu's pages': 200 to 1102, the level's ranges again.
constexpr uint32_t MEV_START = 200;
constexpr uint32_t MEV_CONFIGURATION = 203;
constexpr uint32_t MEV_ABOUT = 204;
constexpr uint32_t MEV_QUIT = 205;
constexpr uint32_t MEV_QUIT_YES = 206;
// 207 is the back button: on the main page's sub-pages it leads to the
// main page, on the option pages to the configuration page.
constexpr uint32_t MEV_BACK_TO_MAIN = 207;
constexpr uint32_t MEV_BACK_TO_CONFIGURATION = 207;
constexpr uint32_t MEV_MAIN_MENU = 208; // the option pages' second closing button: to the main page
constexpr uint32_t MEV_CONTROLS = 300;
constexpr uint32_t MEV_MOUSE_CONTROL = 301;
constexpr uint32_t MEV_MOUSE_UP_DOWN = 302;
// The controls page's rows: 313 to 322 the first ten, 312 the eleventh.
constexpr uint32_t MEV_ROW_SWIM_UP = 312;
constexpr uint32_t MEV_ROW_FIRST = 313;
constexpr uint32_t MEV_ROW_LAST = MEV_ROW_FIRST + 9;
constexpr uint32_t MEV_CAPTURE_POLL = 326;
constexpr uint32_t MEV_KEY_DEFAULTS = 327;
constexpr uint32_t MEV_VIDEO = 400;
constexpr uint32_t MEV_FULL_SCREEN_FIRST = 401;
constexpr uint32_t MEV_WINDOW_FIRST = 409;
constexpr uint32_t MEV_WINDOW_LAST = 416;
constexpr uint32_t MEV_TRIPLE_BUFFER = 417;
constexpr uint32_t MEV_SOFT_BUFFER = 418;
constexpr uint32_t MEV_SOUND = 500;
constexpr uint32_t MEV_CD_MUSIC = 501;
constexpr uint32_t MEV_EFFECTS_VOLUME = 502;
constexpr uint32_t MEV_CD_VOLUME = 503;
constexpr uint32_t MEV_RATE_11K = 504; // 505 the middle rate
constexpr uint32_t MEV_RATE_44K = 506;
constexpr uint32_t MEV_SOUND_3D = 507;
constexpr uint32_t MEV_MOUSE = 600;
constexpr uint32_t MEV_REVERSE_BUTTONS = 601;
constexpr uint32_t MEV_MOUSE_SPEED = 602;
constexpr uint32_t MEV_RENDERER = 700;
constexpr uint32_t MEV_SOFTWARE_RENDERER = 701;
constexpr uint32_t MEV_VIEW_SIZE = 705;
constexpr uint32_t MEV_RENDERER_FIRST = 750;
constexpr uint32_t MEV_RENDERER_LAST = 799;
constexpr uint32_t MEV_OPENED = 800;
constexpr uint32_t MEV_GOODBYE_TIMER = 801;
constexpr uint32_t MEV_START_LEVEL = 803;
constexpr uint32_t MEV_CHOOSE_FILE = 900;
constexpr uint32_t MEV_CAMERA_PHYSICS = 901;
constexpr uint32_t MEV_CHARACTER_PHYSICS = 902;
constexpr uint32_t MEV_FILE_FIRST = 1000;
constexpr uint32_t MEV_FILE_LAST = 1100;
constexpr uint32_t MEV_FILE_CHOSEN = 1101;
constexpr uint32_t MEV_FILE_START = 1102;

// ---------------------------------------------------------------- the queues
namespace message_numbers {

// One number, or a run of them from first to last.
struct Range {
    constexpr Range(uint32_t n) : first(n), last(n) {}
    constexpr Range(uint32_t f, uint32_t l) : first(f), last(l) {}
    uint32_t first;
    uint32_t last;
};

// Each library's numbers, every name listed, so that a changed value is
// checked where it now lies.
inline constexpr Range kEveryScreen[] = {EV_QUIT,
                                         EV_ESCAPE,
                                         EV_ENTER,
                                         EV_FOCUS_NEXT,
                                         EV_FOCUS_PREV,
                                         EV_KEY,
                                         EV_CHAR,
                                         EV_QUIT_NOW,
                                         EV_REDRAW_URGENT,
                                         EV_REDRAW,
                                         EV_MOUSE_MOVE,
                                         EV_LEFT_BUTTON,
                                         EV_RIGHT_BUTTON,
                                         EV_REFRESH,
                                         EV_SOUND_DONE,
                                         EV_POINTER_SHOW,
                                         EV_POINTER_HIDE,
                                         EV_POINTER_AT,
                                         EV_WINDOW_MODE_FAILED,
                                         EV_SCREENSHOT,
                                         EV_TOGGLE_WINDOW,
                                         EV_SAVE_GL_OPTIONS,
                                         EV_RENDER_VALUE_UP,
                                         EV_RENDER_VALUE_DOWN,
                                         EV_RENDER_VALUE_UP_FINE,
                                         EV_RENDER_VALUE_DOWN_FINE};
inline constexpr Range kViewOptions[] = {EV_CYCLE_RENDERER_MODE,
                                         EV_TOGGLE_MOTION_BLUR,
                                         EV_VIEW_GROW,
                                         EV_VIEW_SHRINK,
                                         EV_VIEW_GROW_DONE,
                                         EV_VIEW_SHRINK_DONE,
                                         EV_ZOOM_IN,
                                         EV_ZOOM_OUT,
                                         EV_TOGGLE_VIS_SET,
                                         EV_UNUSED_F8,
                                         EV_GAMMA_DOWN,
                                         EV_GAMMA_UP,
                                         EV_TOGGLE_WARP_BORDER,
                                         EV_GAIN_DOWN,
                                         EV_GAIN_UP,
                                         EV_UNUSED_ALT_I,
                                         EV_GL_CYCLE_FILTER,
                                         EV_GL_TOGGLE_DITHER,
                                         EV_UNUSED_CTRL_ALT_T,
                                         EV_UNUSED_CTRL_ALT_X,
                                         EV_GL_SHOW_LIGHTING_METHOD,
                                         EV_GL_CYCLE_MATRIX_METHOD,
                                         EV_GL_CYCLE_VERTEX_METHOD,
                                         EV_GL_TOGGLE_FAST_PERSPECTIVE,
                                         EV_GL_TOGGLE_MIPMAP,
                                         EV_GL_TOGGLE_LIGHTING,
                                         EV_GL_TOGGLE_SKY,
                                         EV_VISIT_MODELS_CTRL_T,
                                         EV_VISIT_MODELS_CTRL_ALT_T};
inline constexpr Range kDialogs[] = {
        EV_DIALOG_START,     EV_DIALOG_CANCEL,        EV_DIALOG_NO,
        EV_DIALOG_OK,        EV_DIALOG_YES,           EV_DIALOG_CLOSE,
        EV_CONSOLE_RECALL,   EV_CONSOLE_HISTORY_NEXT, EV_CONSOLE_HISTORY_PREV,
        EV_CONSOLE_CLOSE,    EV_VIEWER_CLOSE,         EV_VIEWER_SLIDE_IN,
        EV_VIEWER_SLIDE_OUT, EV_EDIT_FOCUSED,         {EV_HOT_SPOT_BASE + 1, EV_HOT_SPOT_END - 1}};
inline constexpr Range kLevel[] = {EV_LEVEL_START,          EV_PAUSE_BOX,  EV_CONSOLE, EV_ZONE_0, EV_CD_START,
                                   {EV_ZONE_1, EV_ZONE_12}, EV_MEDIA_PAGES};
inline constexpr Range kRecorderPanel[] = {EV_REC_PANEL, EV_REC_RECORD, EV_REC_PLAY,         EV_REC_PAUSE,
                                           EV_REC_STOP,  EV_REC_REWIND, EV_REC_FAST_FORWARD, EV_REC_CLEAR,
                                           EV_REC_LOOP,  EV_REC_KEY_I,  EV_REC_SLIDER};
inline constexpr Range kSoundEnvironment[] = {
        EV_AMBIENT_RANDOM, EV_AMBIENT_REAPPLY, {EV_AMBIENT_RAMP, EV_AMBIENT_RAMP + 3}};
// 207 once: both back buttons are the one button.
inline constexpr Range kMenu[] = {MEV_START,
                                  MEV_CONFIGURATION,
                                  MEV_ABOUT,
                                  MEV_QUIT,
                                  MEV_QUIT_YES,
                                  MEV_BACK_TO_MAIN,
                                  MEV_MAIN_MENU,
                                  MEV_CONTROLS,
                                  MEV_MOUSE_CONTROL,
                                  MEV_MOUSE_UP_DOWN,
                                  MEV_ROW_SWIM_UP,
                                  {MEV_ROW_FIRST, MEV_ROW_LAST},
                                  MEV_CAPTURE_POLL,
                                  MEV_KEY_DEFAULTS,
                                  MEV_VIDEO,
                                  {MEV_FULL_SCREEN_FIRST, MEV_WINDOW_FIRST - 1},
                                  {MEV_WINDOW_FIRST, MEV_WINDOW_LAST},
                                  MEV_TRIPLE_BUFFER,
                                  MEV_SOFT_BUFFER,
                                  MEV_SOUND,
                                  MEV_CD_MUSIC,
                                  MEV_EFFECTS_VOLUME,
                                  MEV_CD_VOLUME,
                                  {MEV_RATE_11K, MEV_RATE_44K},
                                  MEV_SOUND_3D,
                                  MEV_MOUSE,
                                  MEV_REVERSE_BUTTONS,
                                  MEV_MOUSE_SPEED,
                                  MEV_RENDERER,
                                  MEV_SOFTWARE_RENDERER,
                                  MEV_VIEW_SIZE,
                                  {MEV_RENDERER_FIRST, MEV_RENDERER_LAST},
                                  MEV_OPENED,
                                  MEV_GOODBYE_TIMER,
                                  MEV_START_LEVEL,
                                  MEV_CHOOSE_FILE,
                                  MEV_CAMERA_PHYSICS,
                                  MEV_CHARACTER_PHYSICS,
                                  {MEV_FILE_FIRST, MEV_FILE_LAST},
                                  MEV_FILE_CHOSEN,
                                  MEV_FILE_START};

// True when no two numbers of the groups fall together.
constexpr bool Distinct(std::initializer_list<std::span<const Range>> groups) {
    for (auto g = groups.begin(); g != groups.end(); ++g)
        for (size_t i = 0; i < g->size(); ++i) {
            const Range& a = (*g)[i];
            if (a.first > a.last) return false;
            for (auto h = g; h != groups.end(); ++h)
                for (size_t j = h == g ? i + 1 : 0; j < h->size(); ++j) {
                    const Range& b = (*h)[j];
                    if (a.first <= b.last && b.first <= a.last) return false;
                }
        }
    return true;
}

// The level's queue holds every screen's messages, the view options, its
// own, its recorder panel's and sound environment's, and those of the
// dialogs it runs; the menu's holds every screen's and its pages'.
static_assert(Distinct({kEveryScreen, kViewOptions, kLevel, kRecorderPanel, kSoundEnvironment, kDialogs}),
              "two messages of the level's queue share a number");
static_assert(Distinct({kEveryScreen, kMenu}), "two messages of the menu's queue share a number");

} // namespace message_numbers
