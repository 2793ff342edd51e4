/*
 * Builds the constant key tables of each context (menu, level, dialog, recorder panel) at compile
 * time. The level and recorder tables are joined from runs that share one run of kept level keys.
 * FindAcceleratorTable hands out a table by its id.
 */
#include "platform/AcceleratorTables.h"

#include "platform/CommandIds.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using namespace os; // the entry type, its flags and the virtual-key codes

// Short names for the flag bits keep each row on one line; CA is Ctrl and Alt in one value. Rows
// without V name their key by a character such as '-' instead.
constexpr uint8_t V = kAccelVirtKey;
constexpr uint8_t S = kAccelShift;
constexpr uint8_t C = kAccelCtrl;
constexpr uint8_t A = kAccelAlt;
constexpr uint8_t CA = kAccelCtrl | kAccelAlt;

// Rows are flags, key, command; the table is used as written, seven rows.
constexpr AccelEntry kMenu[] = {
        {V | A, VK_Q, CMD_QUIT},     {V, VK_UP, CMD_MENU_UP},
        {V, VK_DOWN, CMD_MENU_DOWN}, {V | CA, VK_F, CMD_TOGGLE_FPS_OVERLAY},
        {V, VK_F4, CMD_SCREENSHOT},  {V, VK_NEXT, CMD_PAGE_DOWN},
        {V, VK_PRIOR, CMD_PAGE_UP},
};

// One table of runs of rows, each run in its order.
template <size_t... N>
constexpr std::array<AccelEntry, (N + ...)> Join(const AccelEntry (&... runs)[N]) {
    // The array starts value-initialized; each run is copied in order, std::copy's return placing
    // the next run just after it. For kLevel that is 11 + 18 + 22 = 51 rows.
    std::array<AccelEntry, (N + ...)> rows{};
    auto at = rows.begin();
    ((at = std::copy(runs, runs + N, at)), ...);
    return rows;
}

// The level's keys that its recorder panel keeps, in the level's order:
// the visible set, F8, gamma, the zones and the warp border.
constexpr AccelEntry kKeptLevelKeys[] = {
        {V, VK_F3, CMD_TOGGLE_VIS_SET}, {V, VK_F8, CMD_UNUSED_F8}, {A, '+', CMD_GAMMA_DOWN},
        {A, '-', CMD_GAMMA_UP},         {V, VK_F1, CMD_ZONE_0},    {V, VK_1, CMD_ZONE_1},
        {V, VK_2, CMD_ZONE_2},          {V, VK_3, CMD_ZONE_3},     {V, VK_4, CMD_ZONE_4},
        {V, VK_5, CMD_ZONE_5},          {V, VK_6, CMD_ZONE_6},     {V, VK_7, CMD_ZONE_7},
        {V, VK_8, CMD_ZONE_8},          {V, VK_9, CMD_ZONE_9},     {V, VK_0, CMD_ZONE_10},
        {0, '-', CMD_ZONE_11},          {0, '=', CMD_ZONE_12},     {V, VK_BACK, CMD_TOGGLE_WARP_BORDER},
};

// The level's keys before the kept ones and after them.
constexpr AccelEntry kLevelFirst[] = {
        {V, VK_P, CMD_PAUSE_BOX},
        {V | CA, VK_F, CMD_TOGGLE_FPS_OVERLAY},
        {V, VK_F4, CMD_SCREENSHOT},
        {V | CA, VK_A, CMD_UNUSED_CTRL_ALT_A},
        {V, VK_F5, CMD_CYCLE_RENDERER_MODE},
        {V, VK_F6, CMD_TOGGLE_MOTION_BLUR},
        {V, VK_F10, CMD_VIEW_GROW},
        {V, VK_F9, CMD_VIEW_SHRINK},
        {0, '`', CMD_CONSOLE},
        {V | CA, VK_1, CMD_ZOOM_IN},
        {V | CA, VK_2, CMD_ZOOM_OUT},
};

// Alt+R leads this run; the recorder's own table ends with the same key on the same command.
constexpr AccelEntry kLevelLast[] = {
        {V | A, VK_R, CMD_REC_PANEL},
        {V | C, VK_ADD, CMD_GAIN_DOWN},
        {V | C, VK_SUBTRACT, CMD_GAIN_UP},
        {V | A, VK_I, CMD_UNUSED_ALT_I},
        {V | CA, VK_B, CMD_GL_CYCLE_FILTER},
        {V | CA, VK_D, CMD_GL_TOGGLE_DITHER},
        {V | C, VK_T, CMD_VISIT_MODELS_CTRL_T},
        {V | CA, VK_T, CMD_UNUSED_CTRL_ALT_T},
        {V | CA, VK_T, CMD_VISIT_MODELS_CTRL_ALT_T},
        {V | CA, VK_X, CMD_UNUSED_CTRL_ALT_X},
        {V | CA, VK_L, CMD_GL_SHOW_LIGHTING_METHOD},
        {V | CA, VK_M, CMD_GL_CYCLE_MATRIX_METHOD},
        {V | CA, VK_V, CMD_GL_CYCLE_VERTEX_METHOD},
        {V | CA, VK_P, CMD_GL_TOGGLE_FAST_PERSPECTIVE},
        {V | CA, VK_I, CMD_GL_TOGGLE_MIPMAP},
        {V | CA, VK_J, CMD_GL_TOGGLE_LIGHTING},
        {V | CA, VK_S, CMD_GL_TOGGLE_SKY},
        {V | C, VK_R, CMD_SAVE_GL_OPTIONS},
        {V | A, VK_INSERT, CMD_RENDER_VALUE_UP},
        {V | A, VK_DELETE, CMD_RENDER_VALUE_DOWN},
        {V | A, VK_HOME, CMD_RENDER_VALUE_UP_FINE},
        {V | A, VK_END, CMD_RENDER_VALUE_DOWN_FINE},
};

// kKeptLevelKeys is one array, so a row changed there reaches both this table and kRecorder, at
// the same place after each first run.
constexpr auto kLevel = Join(kLevelFirst, kKeptLevelKeys, kLevelLast);

// The dialog's Up and Down step through the console history rather than a menu, and Alt+Space
// closes the viewer.
constexpr AccelEntry kDialog[] = {
        {V, VK_F4, CMD_SCREENSHOT},        {V, VK_TAB, CMD_FOCUS_NEXT},          {V | S, VK_TAB, CMD_FOCUS_PREV},
        {V | C, VK_E, CMD_CONSOLE_RECALL}, {V, VK_UP, CMD_CONSOLE_HISTORY_PREV}, {V, VK_DOWN, CMD_CONSOLE_HISTORY_NEXT},
        {0, '`', CMD_CONSOLE_CLOSE},       {V | A, VK_SPACE, CMD_VIEWER_CLOSE},
};

// The recorder panel keeps only some of the level's keys: before the kept
// ones stand the screen shot, renderer and view keys and its own zoom keys
// (F11, F12), after them its buttons' keys and Alt+R, which closes it.
constexpr AccelEntry kRecorderFirst[] = {
        {V, VK_F4, CMD_SCREENSHOT}, {V | CA, VK_A, CMD_UNUSED_CTRL_ALT_A}, {V, VK_F5, CMD_CYCLE_RENDERER_MODE},
        {V, VK_F10, CMD_VIEW_GROW}, {V, VK_F9, CMD_VIEW_SHRINK},           {V, VK_F11, CMD_ZOOM_IN},
        {V, VK_F12, CMD_ZOOM_OUT},
};

// Plain letters with no modifier drive the panel's buttons; in the level they stand in no row.
constexpr AccelEntry kRecorderLast[] = {
        {V, VK_R, CMD_REC_RECORD},       {V, VK_P, CMD_REC_PLAY},  {V, VK_SPACE, CMD_REC_PAUSE},
        {V, VK_S, CMD_REC_STOP},         {V, VK_C, CMD_REC_CLEAR}, {V, VK_B, CMD_REC_REWIND},
        {V, VK_F, CMD_REC_FAST_FORWARD}, {V, VK_L, CMD_REC_LOOP},  {V, VK_I, CMD_REC_KEY_I},
        {V | A, VK_R, CMD_REC_PANEL},
};

// 7 + 18 + 10 = 35 rows, the kept keys from the eighth row to the twenty-fifth.
constexpr auto kRecorder = Join(kRecorderFirst, kKeptLevelKeys, kRecorderLast);

// std::data and std::size take both the plain arrays and the std::array that Join returns. The
// rows are namespace-scope constexpr objects, so the pointer stays valid for the whole run.
template <class Rows>
constexpr AcceleratorTable Table(const Rows& rows) {
    return {std::data(rows), std::size(rows)};
}

// Ties a table to the number a caller asks for it by.
struct NumberedTable {
    int id;
    AcceleratorTable table;
};

// Each id appears once here, so the lookup cannot pick between two tables.
constexpr NumberedTable kTables[] = {
        {kAccelMenu, Table(kMenu)},
        {kAccelLevel, Table(kLevel)},
        {kAccelDialog, Table(kDialog)},
        {kAccelRecorder, Table(kRecorder)},
};

} // namespace

// A linear scan over four entries; the first id that matches wins. An unknown id gives nullptr,
// which callers must check before reading rows.
const os::AcceleratorTable* FindAcceleratorTable(int id) {
    for (const NumberedTable& numbered : kTables) {
        if (numbered.id == id) return &numbered.table;
    }
    return nullptr;
}
