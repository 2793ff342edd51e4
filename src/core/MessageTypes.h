// Every message number of the program, one row each: its name, its number
// (or the first and last of a run, each end named), and the queues it can
// sit in; the names and the check that the numbers one screen's queue can
// hold differ both come from the rows. The numbers of every screen mean the
// same everywhere; every other number means something only to its screen,
// page, dialog or object, so the menu and the level reuse the same ranges.
// A dialog removes the pending messages of its numbers, and would remove a
// level's message of the same number too: a new number is a new row in its
// library's section, where the compiler checks it. A name is never written
// by hand outside the rows; SAME gives a row's number a second name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

// clang-format off
#define ZOR_MESSAGE_ROWS(ONE, RUN, SAME)                                                                             \
    /* ---------------------------------------------------------------- platform */                                  \
    /* Every screen's. */                                                                                            \
    ONE(EV_QUIT, 100, kEveryQueue)                                                                                   \
    ONE(EV_ESCAPE, 101, kEveryQueue)                                                                                 \
    ONE(EV_ENTER, 102, kEveryQueue)                                                                                  \
    ONE(EV_FOCUS_NEXT, 103, kEveryQueue)                                                                             \
    ONE(EV_FOCUS_PREV, 104, kEveryQueue)                                                                             \
    ONE(EV_KEY, 105, kEveryQueue)  /* a = virtual-key code */                                                        \
    ONE(EV_CHAR, 106, kEveryQueue) /* a = character (Windows-1250) */                                                \
    ONE(EV_QUIT_NOW, 107, kEveryQueue)                                                                               \
    ONE(EV_REDRAW_URGENT, 108, kEveryQueue) /* held in the urgent slot */                                            \
    ONE(EV_REDRAW, 109, kEveryQueue)                                                                                 \
    ONE(EV_MOUSE_MOVE, 110, kEveryQueue)   /* a, b = scaled dx, dy */                                                \
    ONE(EV_LEFT_BUTTON, 111, kEveryQueue)  /* a = 0x80 pressed, 0 released */                                        \
    ONE(EV_RIGHT_BUTTON, 112, kEveryQueue) /* as EV_LEFT_BUTTON */                                                   \
    ONE(EV_REFRESH, 113, kEveryQueue)                                                                                \
    ONE(EV_SOUND_DONE, 114, kEveryQueue) /* a = sound id */                                                          \
    ONE(EV_POINTER_SHOW, 117, kEveryQueue)                                                                           \
    ONE(EV_POINTER_HIDE, 118, kEveryQueue)                                                                           \
    ONE(EV_POINTER_AT, 119, kEveryQueue) /* a, b = client coordinates */                                             \
    ONE(EV_POINTER_TO, 120, kEveryQueue) /* a, b = frame place a device that gives positions points at */            \
    ONE(EV_WINDOW_MODE_FAILED, 122, kEveryQueue)                                                                     \
    ONE(EV_SCREENSHOT, 123, kEveryQueue)                                                                             \
    ONE(EV_TOGGLE_WINDOW, 124, kEveryQueue)                                                                          \
    ONE(EV_SAVE_GL_OPTIONS, 340, kEveryQueue)                                                                        \
    /* The current renderer's adjustable value stepped by +1, -1, +0.1, -0.1. */                                     \
    ONE(EV_RENDER_VALUE_UP, 341, kEveryQueue)                                                                        \
    ONE(EV_RENDER_VALUE_DOWN, 342, kEveryQueue)                                                                      \
    ONE(EV_RENDER_VALUE_UP_FINE, 343, kEveryQueue)                                                                   \
    ONE(EV_RENDER_VALUE_DOWN_FINE, 344, kEveryQueue)                                                                 \
    /* The level's renderer and view options. They are the platform's */                                             \
    /* because the screen base posts two of them for every screen and the */                                         \
    /* OpenGL renderer, which the level does not link, handles its own. */                                           \
    ONE(EV_CYCLE_RENDERER_MODE, 312, kLevelQueue)                                                                    \
    ONE(EV_TOGGLE_MOTION_BLUR, 313, kLevelQueue)                                                                     \
    ONE(EV_VIEW_GROW, 314, kLevelQueue)                                                                              \
    ONE(EV_VIEW_SHRINK, 315, kLevelQueue)                                                                            \
    ONE(EV_VIEW_GROW_DONE, 316, kLevelQueue)                                                                         \
    ONE(EV_VIEW_SHRINK_DONE, 317, kLevelQueue)                                                                       \
    ONE(EV_ZOOM_IN, 319, kLevelQueue)                                                                                \
    ONE(EV_ZOOM_OUT, 320, kLevelQueue)                                                                               \
    ONE(EV_TOGGLE_VIS_SET, 321, kLevelQueue)                                                                         \
    ONE(EV_UNUSED_F8, 322, kLevelQueue) /* changes nothing */                                                        \
    ONE(EV_GAMMA_DOWN, 323, kLevelQueue)                                                                             \
    ONE(EV_GAMMA_UP, 324, kLevelQueue)                                                                               \
    ONE(EV_TOGGLE_WARP_BORDER, 325, kLevelQueue)                                                                     \
    ONE(EV_GAIN_DOWN, 326, kLevelQueue)                                                                              \
    ONE(EV_GAIN_UP, 327, kLevelQueue)                                                                                \
    ONE(EV_UNUSED_ALT_I, 328, kLevelQueue) /* changes nothing */                                                     \
    /* The EV_GL_ rows are the OpenGL renderer's options; with the */                                                \
    /* software renderer they change nothing. */                                                                     \
    ONE(EV_GL_CYCLE_FILTER, 329, kLevelQueue)                                                                        \
    ONE(EV_GL_TOGGLE_DITHER, 330, kLevelQueue)                                                                       \
    ONE(EV_UNUSED_CTRL_ALT_T, 331, kLevelQueue) /* changes nothing */                                                \
    ONE(EV_UNUSED_CTRL_ALT_X, 332, kLevelQueue) /* changes nothing */                                                \
    ONE(EV_GL_SHOW_LIGHTING_METHOD, 333, kLevelQueue)                                                                \
    ONE(EV_GL_CYCLE_MATRIX_METHOD, 334, kLevelQueue)                                                                 \
    ONE(EV_GL_CYCLE_VERTEX_METHOD, 335, kLevelQueue)                                                                 \
    ONE(EV_GL_TOGGLE_FAST_PERSPECTIVE, 336, kLevelQueue)                                                             \
    ONE(EV_GL_TOGGLE_MIPMAP, 337, kLevelQueue)                                                                       \
    ONE(EV_GL_TOGGLE_LIGHTING, 338, kLevelQueue)                                                                     \
    ONE(EV_GL_TOGGLE_SKY, 339, kLevelQueue)                                                                          \
    /* Both visit every loaded model with an empty action. */                                                        \
    ONE(EV_VISIT_MODELS_CTRL_T, 345, kLevelQueue)                                                                    \
    ONE(EV_VISIT_MODELS_CTRL_ALT_T, 346, kLevelQueue)                                                                \
    /* ----------------------------------------------------------------- widgets */                                  \
    /* The dialogs' and the page viewer's, its hot spots above every other */                                        \
    /* number. The level runs dialogs. */                                                                            \
    ONE(EV_DIALOG_START, 301, kLevelQueue)                                                                           \
    ONE(EV_DIALOG_CANCEL, 302, kLevelQueue)                                                                          \
    ONE(EV_DIALOG_NO, 303, kLevelQueue)                                                                              \
    ONE(EV_DIALOG_OK, 304, kLevelQueue)                                                                              \
    ONE(EV_DIALOG_YES, 305, kLevelQueue)                                                                             \
    ONE(EV_DIALOG_CLOSE, 306, kLevelQueue)                                                                           \
    ONE(EV_CONSOLE_RECALL, 500, kLevelQueue)                                                                         \
    ONE(EV_CONSOLE_HISTORY_NEXT, 501, kLevelQueue)                                                                   \
    ONE(EV_CONSOLE_HISTORY_PREV, 502, kLevelQueue)                                                                   \
    ONE(EV_CONSOLE_CLOSE, 600, kLevelQueue)                                                                          \
    ONE(EV_VIEWER_CLOSE, 801, kLevelQueue)                                                                           \
    ONE(EV_VIEWER_SLIDE_OUT, 803, kLevelQueue)                                                                       \
    /* A number of its own: the level's CD start, due while a page may slide */                                      \
    /* in, is 802, and a page that closes removes every pending slide-in. */                                         \
    ONE(EV_VIEWER_SLIDE_IN, 804, kLevelQueue)                                                                        \
    ONE(EV_EDIT_FOCUSED, 1000, kLevelQueue)                                                                          \
    /* A hot spot leading to page n posts EV_HOT_SPOT_BASE + n, between the */                                       \
    /* base and the end; the two bounds are kept free as well. */                                                    \
    RUN(EV_HOT_SPOT_BASE, 32768, EV_HOT_SPOT_END, 36864, kLevelQueue)                                                \
    /* --------------------------------------------------------------------- sim */                                  \
    /* The level's own. */                                                                                           \
    ONE(EV_LEVEL_START, 300, kLevelQueue)                                                                            \
    ONE(EV_PAUSE_BOX, 307, kLevelQueue)                                                                              \
    ONE(EV_CONSOLE, 318, kLevelQueue)                                                                                \
    ONE(EV_ZONE_0, 800, kLevelQueue)                                                                                 \
    ONE(EV_CD_START, 802, kLevelQueue)                                                                               \
    ONE(EV_ZONE_1, 1001, kLevelQueue)                                                                                \
    ONE(EV_ZONE_2, 1002, kLevelQueue)                                                                                \
    ONE(EV_ZONE_3, 1003, kLevelQueue)                                                                                \
    ONE(EV_ZONE_4, 1004, kLevelQueue)                                                                                \
    ONE(EV_ZONE_5, 1005, kLevelQueue)                                                                                \
    ONE(EV_ZONE_6, 1006, kLevelQueue)                                                                                \
    ONE(EV_ZONE_7, 1007, kLevelQueue)                                                                                \
    ONE(EV_ZONE_8, 1008, kLevelQueue)                                                                                \
    ONE(EV_ZONE_9, 1009, kLevelQueue)                                                                                \
    ONE(EV_ZONE_10, 1010, kLevelQueue)                                                                               \
    ONE(EV_ZONE_11, 1011, kLevelQueue)                                                                               \
    ONE(EV_ZONE_12, 1012, kLevelQueue)                                                                               \
    ONE(EV_MEDIA_PAGES, 1100, kLevelQueue)                                                                           \
    /* The recorder panel's; the recorder posts some of them itself. */                                              \
    ONE(EV_REC_PANEL, 1200, kLevelQueue)                                                                             \
    ONE(EV_REC_RECORD, 1201, kLevelQueue)                                                                            \
    ONE(EV_REC_PLAY, 1202, kLevelQueue)                                                                              \
    ONE(EV_REC_PAUSE, 1203, kLevelQueue)                                                                             \
    ONE(EV_REC_STOP, 1204, kLevelQueue)                                                                              \
    ONE(EV_REC_REWIND, 1205, kLevelQueue)                                                                            \
    ONE(EV_REC_FAST_FORWARD, 1206, kLevelQueue)                                                                      \
    ONE(EV_REC_CLEAR, 1207, kLevelQueue)                                                                             \
    ONE(EV_REC_LOOP, 1208, kLevelQueue)                                                                              \
    ONE(EV_REC_KEY_I, 1209, kLevelQueue) /* bound to key I of the panel table; nothing handles it */                 \
    ONE(EV_REC_SLIDER, 1210, kLevelQueue)                                                                            \
    /* The sound environment's. */                                                                                   \
    ONE(EV_AMBIENT_RANDOM, 700, kLevelQueue) /* a = range in ms, b = base in ms */                                   \
    ONE(EV_AMBIENT_REAPPLY, 701, kLevelQueue)                                                                        \
    RUN(EV_AMBIENT_RAMP, 702, EV_AMBIENT_RAMP_LAST, 705, kLevelQueue) /* 702 + row, a = row 0..3 */                  \
    /* -------------------------------------------------------------------- menu */                                  \
    /* The menu's pages', reusing the level's ranges. */                                                             \
    ONE(MEV_START, 200, kMenuQueue)                                                                                  \
    ONE(MEV_CONFIGURATION, 203, kMenuQueue)                                                                          \
    ONE(MEV_ABOUT, 204, kMenuQueue)                                                                                  \
    ONE(MEV_QUIT, 205, kMenuQueue)                                                                                   \
    ONE(MEV_QUIT_YES, 206, kMenuQueue)                                                                               \
    /* 207 is the back button: on the main page's sub-pages it leads to the */                                       \
    /* main page, on the option pages to the configuration page. */                                                  \
    ONE(MEV_BACK_TO_MAIN, 207, kMenuQueue)                                                                           \
    SAME(MEV_BACK_TO_CONFIGURATION, MEV_BACK_TO_MAIN)                                                                \
    ONE(MEV_MAIN_MENU, 208, kMenuQueue) /* the option pages' second closing button: to the main page */              \
    ONE(MEV_CONTROLS, 300, kMenuQueue)                                                                               \
    ONE(MEV_MOUSE_CONTROL, 301, kMenuQueue)                                                                          \
    ONE(MEV_MOUSE_UP_DOWN, 302, kMenuQueue)                                                                          \
    /* The controls page's rows: the run holds the first ten, MEV_ROW_SWIM_UP */                                     \
    /* the eleventh. */                                                                                              \
    ONE(MEV_ROW_SWIM_UP, 312, kMenuQueue)                                                                            \
    RUN(MEV_ROW_FIRST, 313, MEV_ROW_LAST, 322, kMenuQueue)                                                           \
    ONE(MEV_CAPTURE_POLL, 326, kMenuQueue)                                                                           \
    ONE(MEV_KEY_DEFAULTS, 327, kMenuQueue)                                                                           \
    ONE(MEV_VIDEO, 400, kMenuQueue)                                                                                  \
    RUN(MEV_FULL_SCREEN_FIRST, 401, MEV_FULL_SCREEN_LAST, 408, kMenuQueue)                                           \
    RUN(MEV_WINDOW_FIRST, 409, MEV_WINDOW_LAST, 416, kMenuQueue)                                                     \
    ONE(MEV_TRIPLE_BUFFER, 417, kMenuQueue)                                                                          \
    ONE(MEV_SOFT_BUFFER, 418, kMenuQueue)                                                                            \
    ONE(MEV_SOUND, 500, kMenuQueue)                                                                                  \
    ONE(MEV_CD_MUSIC, 501, kMenuQueue)                                                                               \
    ONE(MEV_EFFECTS_VOLUME, 502, kMenuQueue)                                                                         \
    ONE(MEV_CD_VOLUME, 503, kMenuQueue)                                                                              \
    /* The three sample rates, in the order of the page's buttons. */                                                \
    ONE(MEV_RATE_11K, 504, kMenuQueue)                                                                               \
    ONE(MEV_RATE_22K, 505, kMenuQueue)                                                                               \
    ONE(MEV_RATE_44K, 506, kMenuQueue)                                                                               \
    ONE(MEV_SOUND_3D, 507, kMenuQueue)                                                                               \
    ONE(MEV_MOUSE, 600, kMenuQueue)                                                                                  \
    ONE(MEV_REVERSE_BUTTONS, 601, kMenuQueue)                                                                        \
    ONE(MEV_MOUSE_SPEED, 602, kMenuQueue)                                                                            \
    ONE(MEV_RENDERER, 700, kMenuQueue)                                                                               \
    ONE(MEV_SOFTWARE_RENDERER, 701, kMenuQueue)                                                                      \
    ONE(MEV_VIEW_SIZE, 705, kMenuQueue)                                                                              \
    RUN(MEV_RENDERER_FIRST, 750, MEV_RENDERER_LAST, 799, kMenuQueue)                                                 \
    ONE(MEV_OPENED, 800, kMenuQueue)                                                                                 \
    ONE(MEV_GOODBYE_TIMER, 801, kMenuQueue)                                                                          \
    ONE(MEV_START_LEVEL, 803, kMenuQueue)                                                                            \
    ONE(MEV_CHOOSE_FILE, 900, kMenuQueue)                                                                            \
    ONE(MEV_CAMERA_PHYSICS, 901, kMenuQueue)                                                                         \
    ONE(MEV_CHARACTER_PHYSICS, 902, kMenuQueue)                                                                      \
    RUN(MEV_FILE_FIRST, 1000, MEV_FILE_LAST, 1100, kMenuQueue)                                                       \
    ONE(MEV_FILE_CHOSEN, 1101, kMenuQueue)                                                                           \
    ONE(MEV_FILE_START, 1102, kMenuQueue)
// clang-format on

#define ZOR_MESSAGE_NAME(name, number, queues) constexpr uint32_t name = number;
#define ZOR_MESSAGE_RUN_NAMES(firstName, first, lastName, last, queues) \
    constexpr uint32_t firstName = first;                               \
    constexpr uint32_t lastName = last;
#define ZOR_MESSAGE_SAME_NAME(name, other) constexpr uint32_t name = other;
ZOR_MESSAGE_ROWS(ZOR_MESSAGE_NAME, ZOR_MESSAGE_RUN_NAMES, ZOR_MESSAGE_SAME_NAME)
#undef ZOR_MESSAGE_NAME
#undef ZOR_MESSAGE_RUN_NAMES
#undef ZOR_MESSAGE_SAME_NAME

namespace message_numbers {

// The queues a number can sit in: the level's holds every screen's
// messages, the view options, its own, its recorder panel's and sound
// environment's, and those of the dialogs it runs; the menu's holds every
// screen's and its pages'.
enum Queue : uint32_t { kLevelQueue = 1, kMenuQueue = 2, kEveryQueue = kLevelQueue | kMenuQueue };

// One row's numbers, first to last, and its queues.
struct Row {
    uint32_t first;
    uint32_t last;
    uint32_t queues;
};

#define ZOR_MESSAGE_ROW(name, number, queues) Row{number, number, queues},
#define ZOR_MESSAGE_RUN_ROW(firstName, first, lastName, last, queues) Row{first, last, queues},
#define ZOR_MESSAGE_NO_ROW(name, other)
inline constexpr Row kRows[] = {ZOR_MESSAGE_ROWS(ZOR_MESSAGE_ROW, ZOR_MESSAGE_RUN_ROW, ZOR_MESSAGE_NO_ROW)};
#undef ZOR_MESSAGE_ROW
#undef ZOR_MESSAGE_RUN_ROW
#undef ZOR_MESSAGE_NO_ROW

// The first number of a row of the queue that another row of the queue
// also holds, or of a run that ends before it starts; 0 when there is none.
constexpr uint32_t SharedNumber(Queue queue) {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& a = kRows[i];
        if (!(a.queues & queue)) continue;
        if (a.first > a.last) return a.first;
        for (size_t j = i + 1; j < std::size(kRows); ++j) {
            const Row& b = kRows[j];
            if ((b.queues & queue) && a.first <= b.last && b.first <= a.last)
                return a.first > b.first ? a.first : b.first;
        }
    }
    return 0;
}

// A failure shows the number: "the comparison reduces to '(802 == 0)'".
static_assert(SharedNumber(kLevelQueue) == 0, "two messages of the level's queue share a number, or a run is empty");
static_assert(SharedNumber(kMenuQueue) == 0, "two messages of the menu's queue share a number, or a run is empty");

} // namespace message_numbers
