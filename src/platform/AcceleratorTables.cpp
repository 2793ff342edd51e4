#include "platform/AcceleratorTables.h"

#include "platform/CommandIds.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using namespace os; // the entry type, its flags and the virtual-key codes

constexpr uint8_t V = kAccelVirtKey;
constexpr uint8_t S = kAccelShift;
constexpr uint8_t C = kAccelCtrl;
constexpr uint8_t A = kAccelAlt;
constexpr uint8_t CA = kAccelCtrl | kAccelAlt;

constexpr AccelEntry kMenu[] = {
        {V | A, 'Q', CMD_QUIT},      {V, VK_UP, CMD_MENU_UP},
        {V, VK_DOWN, CMD_MENU_DOWN}, {V | CA, 'F', CMD_TOGGLE_FPS_OVERLAY},
        {V, VK_F4, CMD_SCREENSHOT},  {V, VK_NEXT, CMD_PAGE_DOWN},
        {V, VK_PRIOR, CMD_PAGE_UP},
};

// One table of runs of rows, each run in its order.
template <size_t... N>
constexpr std::array<AccelEntry, (N + ...)> Join(const AccelEntry (&... runs)[N]) {
    std::array<AccelEntry, (N + ...)> rows{};
    auto at = rows.begin();
    ((at = std::copy(runs, runs + N, at)), ...);
    return rows;
}

// The level's keys that its recorder panel keeps, in the level's order:
// the visible set, F8, gamma, the zones and the warp border.
constexpr AccelEntry kKeptLevelKeys[] = {
        {V, VK_F3, CMD_TOGGLE_VIS_SET}, {V, VK_F8, CMD_UNUSED_F8}, {A, '+', CMD_GAMMA_DOWN},
        {A, '-', CMD_GAMMA_UP},         {V, VK_F1, CMD_ZONE_0},    {V, '1', CMD_ZONE_1},
        {V, '2', CMD_ZONE_2},           {V, '3', CMD_ZONE_3},      {V, '4', CMD_ZONE_4},
        {V, '5', CMD_ZONE_5},           {V, '6', CMD_ZONE_6},      {V, '7', CMD_ZONE_7},
        {V, '8', CMD_ZONE_8},           {V, '9', CMD_ZONE_9},      {V, '0', CMD_ZONE_10},
        {0, '-', CMD_ZONE_11},          {0, '=', CMD_ZONE_12},     {V, VK_BACK, CMD_TOGGLE_WARP_BORDER},
};

// The level's keys before the kept ones and after them.
constexpr AccelEntry kLevelFirst[] = {
        {V, 'P', CMD_PAUSE_BOX},
        {V | CA, 'F', CMD_TOGGLE_FPS_OVERLAY},
        {V, VK_F4, CMD_SCREENSHOT},
        {V | CA, 'A', CMD_UNUSED_CTRL_ALT_A},
        {V, VK_F5, CMD_CYCLE_RENDERER_MODE},
        {V, VK_F6, CMD_TOGGLE_MOTION_BLUR},
        {V, VK_F10, CMD_VIEW_GROW},
        {V, VK_F9, CMD_VIEW_SHRINK},
        {0, '`', CMD_CONSOLE},
        {V | CA, '1', CMD_ZOOM_IN},
        {V | CA, '2', CMD_ZOOM_OUT},
};

constexpr AccelEntry kLevelLast[] = {
        {V | A, 'R', CMD_REC_PANEL},
        {V | C, VK_ADD, CMD_GAIN_DOWN},
        {V | C, VK_SUBTRACT, CMD_GAIN_UP},
        {V | A, 'I', CMD_UNUSED_ALT_I},
        {V | CA, 'B', CMD_GL_CYCLE_FILTER},
        {V | CA, 'D', CMD_GL_TOGGLE_DITHER},
        {V | C, 'T', CMD_VISIT_MODELS_CTRL_T},
        {V | CA, 'T', CMD_UNUSED_CTRL_ALT_T},
        {V | CA, 'T', CMD_VISIT_MODELS_CTRL_ALT_T},
        {V | CA, 'X', CMD_UNUSED_CTRL_ALT_X},
        {V | CA, 'L', CMD_GL_SHOW_LIGHTING_METHOD},
        {V | CA, 'M', CMD_GL_CYCLE_MATRIX_METHOD},
        {V | CA, 'V', CMD_GL_CYCLE_VERTEX_METHOD},
        {V | CA, 'P', CMD_GL_TOGGLE_FAST_PERSPECTIVE},
        {V | CA, 'I', CMD_GL_TOGGLE_MIPMAP},
        {V | CA, 'J', CMD_GL_TOGGLE_LIGHTING},
        {V | CA, 'S', CMD_GL_TOGGLE_SKY},
        {V | C, 'R', CMD_SAVE_GL_OPTIONS},
        {V | A, VK_INSERT, CMD_RENDER_VALUE_UP},
        {V | A, VK_DELETE, CMD_RENDER_VALUE_DOWN},
        {V | A, VK_HOME, CMD_RENDER_VALUE_UP_FINE},
        {V | A, VK_END, CMD_RENDER_VALUE_DOWN_FINE},
};

constexpr auto kLevel = Join(kLevelFirst, kKeptLevelKeys, kLevelLast);

constexpr AccelEntry kDialog[] = {
        {V, VK_F4, CMD_SCREENSHOT},       {V, VK_TAB, CMD_FOCUS_NEXT},          {V | S, VK_TAB, CMD_FOCUS_PREV},
        {V | C, 'E', CMD_CONSOLE_RECALL}, {V, VK_UP, CMD_CONSOLE_HISTORY_PREV}, {V, VK_DOWN, CMD_CONSOLE_HISTORY_NEXT},
        {0, '`', CMD_CONSOLE_CLOSE},      {V | A, VK_SPACE, CMD_VIEWER_CLOSE},
};

// The recorder panel keeps only some of the level's keys: before the kept
// ones stand the screen shot, renderer and view keys and its own zoom keys
// (F11, F12), after them its buttons' keys and Alt+R, which closes it.
constexpr AccelEntry kRecorderFirst[] = {
        {V, VK_F4, CMD_SCREENSHOT}, {V | CA, 'A', CMD_UNUSED_CTRL_ALT_A}, {V, VK_F5, CMD_CYCLE_RENDERER_MODE},
        {V, VK_F10, CMD_VIEW_GROW}, {V, VK_F9, CMD_VIEW_SHRINK},          {V, VK_F11, CMD_ZOOM_IN},
        {V, VK_F12, CMD_ZOOM_OUT},
};

constexpr AccelEntry kRecorderLast[] = {
        {V, 'R', CMD_REC_RECORD}, {V, 'P', CMD_REC_PLAY},      {V, VK_SPACE, CMD_REC_PAUSE},   {V, 'S', CMD_REC_STOP},
        {V, 'C', CMD_REC_CLEAR},  {V, 'B', CMD_REC_REWIND},    {V, 'F', CMD_REC_FAST_FORWARD}, {V, 'L', CMD_REC_LOOP},
        {V, 'I', CMD_REC_KEY_I},  {V | A, 'R', CMD_REC_PANEL},
};

constexpr auto kRecorder = Join(kRecorderFirst, kKeptLevelKeys, kRecorderLast);

template <class Rows>
constexpr AcceleratorTable Table(const Rows& rows) {
    return {std::data(rows), std::size(rows)};
}

struct NumberedTable {
    int id;
    AcceleratorTable table;
};

constexpr NumberedTable kTables[] = {
        {kAccelMenu, Table(kMenu)},
        {kAccelLevel, Table(kLevel)},
        {kAccelDialog, Table(kDialog)},
        {kAccelRecorder, Table(kRecorder)},
};

} // namespace

const os::AcceleratorTable* FindAcceleratorTable(int id) {
    for (const NumberedTable& numbered : kTables) {
        if (numbered.id == id) return &numbered.table;
    }
    return nullptr;
}
