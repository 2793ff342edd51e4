/*
 * Checks the key accelerator tables looked up by id. Each case runs a key's scancode, its modifier
 * state and the text SDL would send with it through CommandOf, then compares the command number it
 * gives, or 0 when the key passes through. A second test queries the level table and the recorder
 * panel's table with the same keys side by side. A third checks which ids have a table at all.
 */
#include "platform/AcceleratorTables.h"

#include "os/EventPump.h"

#include <gtest/gtest.h>

using namespace os;
using ostest::CommandOf;
using ostest::kCtrlAlt;

namespace {

// One lookup: the table's id, the key and modifiers pressed, and the command expected from them.
struct AccelCase {
    int table;
    SDL_Scancode key;
    uint16_t mod;
    const char* text; // what SDL would send as text with it, if anything
    uint16_t command; // 0: passes through
};

// Some rows test the matching itself. "p" gives 40004 and Shift with "P" gives nothing. Alt with
// minus gives 40026 whether or not text comes with it, and so does keypad minus with NumLock. The
// last row's id 0 has no table (see the last test), and the lookup is expected to give 0 rather
// than fail.
const AccelCase kCases[] = {
        {kAccelLevel, SDL_SCANCODE_T, kCtrlAlt, nullptr, 40058}, // the first Ctrl+Alt+T entry wins over 40076
        {kAccelLevel, SDL_SCANCODE_T, KMOD_LCTRL, nullptr, 40075},
        {kAccelLevel, SDL_SCANCODE_T, KMOD_NONE, "t", 0},
        {kAccelLevel, SDL_SCANCODE_T, KMOD_RCTRL | KMOD_RALT, nullptr, 40075}, // right Alt is no modifier
        {kAccelDialog, SDL_SCANCODE_TAB, KMOD_NONE, nullptr, 40007},
        {kAccelDialog, SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, 40008},
        {kAccelDialog, SDL_SCANCODE_TAB, KMOD_LCTRL, nullptr, 0},
        {kAccelDialog, SDL_SCANCODE_SPACE, KMOD_LALT, nullptr, 40028},
        {kAccelDialog, SDL_SCANCODE_GRAVE, KMOD_NONE, "`", 40023},
        {kAccelLevel, SDL_SCANCODE_MINUS, KMOD_NONE, "-", 40040},
        {kAccelLevel, SDL_SCANCODE_MINUS, KMOD_LALT, nullptr, 40026}, // no text with Alt: taken from the key
        {kAccelLevel, SDL_SCANCODE_MINUS, KMOD_LALT, "-", 40026},
        {kAccelLevel, SDL_SCANCODE_KP_MINUS, KMOD_LALT | KMOD_NUM, nullptr, 40026},
        {kAccelLevel, SDL_SCANCODE_MINUS, KMOD_LSHIFT, "_", 0},
        {kAccelLevel, SDL_SCANCODE_EQUALS, KMOD_NONE, "=", 40041},
        {kAccelLevel, SDL_SCANCODE_EQUALS, KMOD_LALT | KMOD_LSHIFT, nullptr, 40025},
        {kAccelLevel, SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, nullptr, 40053},
        {kAccelLevel, SDL_SCANCODE_KP_MINUS, KMOD_LCTRL, nullptr, 40054},
        {kAccelLevel, SDL_SCANCODE_GRAVE, KMOD_NONE, "`", 40016},
        {kAccelLevel, SDL_SCANCODE_GRAVE, KMOD_LALT, nullptr, 0},
        {kAccelLevel, SDL_SCANCODE_P, KMOD_NONE, "p", 40004},
        {kAccelLevel, SDL_SCANCODE_P, KMOD_LSHIFT, "P", 0}, // modifiers match exactly
        {kAccelLevel, SDL_SCANCODE_P, kCtrlAlt, nullptr, 40063},
        {kAccelLevel, SDL_SCANCODE_1, KMOD_NONE, "1", 40030},
        {kAccelLevel, SDL_SCANCODE_0, KMOD_NONE, "0", 40039},
        {kAccelLevel, SDL_SCANCODE_2, kCtrlAlt, nullptr, 40018},
        {kAccelLevel, SDL_SCANCODE_F10, KMOD_NONE, nullptr, 40014},
        {kAccelLevel, SDL_SCANCODE_INSERT, KMOD_LALT, nullptr, 40071},
        {kAccelLevel, SDL_SCANCODE_KP_0, KMOD_LALT, nullptr, 40071}, // keypad 0 without NumLock is Insert
        {kAccelLevel, SDL_SCANCODE_BACKSPACE, KMOD_NONE, nullptr, 40042},
        {kAccelMenu, SDL_SCANCODE_Q, KMOD_LALT, nullptr, 40001},
        {kAccelMenu, SDL_SCANCODE_Q, KMOD_NONE, "q", 0},
        {kAccelMenu, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, nullptr, 40009},
        {kAccelMenu, SDL_SCANCODE_F, kCtrlAlt, nullptr, 40005},
        {kAccelRecorder, SDL_SCANCODE_R, KMOD_NONE, "r", 40043},
        {kAccelRecorder, SDL_SCANCODE_R, KMOD_LALT, nullptr, 40052},
        {kAccelRecorder, SDL_SCANCODE_F11, KMOD_NONE, nullptr, 40017},
        {0, SDL_SCANCODE_T, kCtrlAlt, nullptr, 0},
};

TEST(AcceleratorTables, KeyAndModifiersGiveCommandOrPassThrough) {
    for (const AccelCase& c : kCases) {
        // The rows have no names, so the table, the key's SDL name and the raw modifier bits
        // identify a failing one.
        SCOPED_TRACE(testing::Message() << "table " << c.table << " key " << SDL_GetScancodeName(c.key) << " mod "
                                        << c.mod);
        // FindAcceleratorTable's result is passed straight in, even when it is null for an unknown
        // id.
        EXPECT_EQ(CommandOf(FindAcceleratorTable(c.table), c.key, c.mod, c.text), c.command);
    }
}

// One key looked up in both tables; a 0 in either column means that table lets the key pass
// through.
struct PanelCase {
    SDL_Scancode key;
    uint16_t mod;
    const char* text;
    uint16_t level;    // the command in the level
    uint16_t recorder; // the command while the recorder panel is open
};

// Under the recorder panel the level's screen shot, renderer, view, gamma,
// zone and warp border keys do as in the level; the panel zooms with F11
// and F12, its letters are its buttons, and the level's other keys do
// nothing (P, the level's pause, plays).
const PanelCase kPanelCases[] = {
        {SDL_SCANCODE_F4, KMOD_NONE, nullptr, 40006, 40006},
        {SDL_SCANCODE_A, kCtrlAlt, nullptr, 40011, 40011},
        {SDL_SCANCODE_F5, KMOD_NONE, nullptr, 40012, 40012},
        {SDL_SCANCODE_F10, KMOD_NONE, nullptr, 40014, 40014},
        {SDL_SCANCODE_F9, KMOD_NONE, nullptr, 40015, 40015},
        {SDL_SCANCODE_F3, KMOD_NONE, nullptr, 40019, 40019},
        {SDL_SCANCODE_F8, KMOD_NONE, nullptr, 40024, 40024},
        {SDL_SCANCODE_EQUALS, KMOD_LALT | KMOD_LSHIFT, nullptr, 40025, 40025},
        {SDL_SCANCODE_MINUS, KMOD_LALT, nullptr, 40026, 40026},
        {SDL_SCANCODE_F1, KMOD_NONE, nullptr, 40027, 40027},
        {SDL_SCANCODE_MINUS, KMOD_NONE, "-", 40040, 40040},
        {SDL_SCANCODE_EQUALS, KMOD_NONE, "=", 40041, 40041},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, nullptr, 40042, 40042},
        {SDL_SCANCODE_R, KMOD_LALT, nullptr, 40052, 40052},
        {SDL_SCANCODE_F11, KMOD_NONE, nullptr, 0, 40017},
        {SDL_SCANCODE_F12, KMOD_NONE, nullptr, 0, 40018},
        {SDL_SCANCODE_1, kCtrlAlt, nullptr, 40017, 0},
        {SDL_SCANCODE_2, kCtrlAlt, nullptr, 40018, 0},
        {SDL_SCANCODE_R, KMOD_NONE, "r", 0, 40043},
        {SDL_SCANCODE_P, KMOD_NONE, "p", 40004, 40044},
        {SDL_SCANCODE_SPACE, KMOD_NONE, " ", 0, 40045},
        {SDL_SCANCODE_S, KMOD_NONE, "s", 0, 40046},
        {SDL_SCANCODE_C, KMOD_NONE, "c", 0, 40047},
        {SDL_SCANCODE_B, KMOD_NONE, "b", 0, 40048},
        {SDL_SCANCODE_F, KMOD_NONE, "f", 0, 40049},
        {SDL_SCANCODE_L, KMOD_NONE, "l", 0, 40050},
        {SDL_SCANCODE_I, KMOD_NONE, "i", 0, 40051},
        {SDL_SCANCODE_F, kCtrlAlt, nullptr, 40005, 0},
        {SDL_SCANCODE_F6, KMOD_NONE, nullptr, 40013, 0},
        {SDL_SCANCODE_GRAVE, KMOD_NONE, "`", 40016, 0},
        {SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, nullptr, 40053, 0},
        {SDL_SCANCODE_T, KMOD_LCTRL, nullptr, 40075, 0},
        {SDL_SCANCODE_R, KMOD_LCTRL, nullptr, 40070, 0},
        {SDL_SCANCODE_END, KMOD_LALT, nullptr, 40074, 0},
};

// Each row queries both tables with identical key, modifiers and text, so a key the panel keeps
// shows the same number twice. A key only one table knows shows 0 in the other column.
TEST(AcceleratorTables, RecorderPanelKeepsSomeOfTheLevelsKeysAndHasItsOwn) {
    for (const PanelCase& c : kPanelCases) {
        SCOPED_TRACE(testing::Message() << "key " << SDL_GetScancodeName(c.key) << " mod " << c.mod);
        EXPECT_EQ(CommandOf(FindAcceleratorTable(kAccelLevel), c.key, c.mod, c.text), c.level);
        EXPECT_EQ(CommandOf(FindAcceleratorTable(kAccelRecorder), c.key, c.mod, c.text), c.recorder);
    }
    // The zone keys 1 to 9, then 0.
    for (int i = 0; i < 10; ++i) {
        // SDL numbers the scancodes for 1 to 9 and then 0 consecutively, so SDL_SCANCODE_1 + i
        // walks 1..9 and ends on 0.
        const SDL_Scancode key = SDL_Scancode(SDL_SCANCODE_1 + i);
        // A null-terminated one-character string: i = 0 gives "1", i = 8 gives "9", and i = 9
        // gives "0", matching the key.
        const char text[2] = {char(i < 9 ? '1' + i : '0'), 0};
        SCOPED_TRACE(text);
        // The zone commands run in key order, so key 1 gives 40030 and key 0 gives 40039, the same
        // numbers as in kCases.
        EXPECT_EQ(CommandOf(FindAcceleratorTable(kAccelLevel), key, KMOD_NONE, text), 40030 + i);
        EXPECT_EQ(CommandOf(FindAcceleratorTable(kAccelRecorder), key, KMOD_NONE, text), 40030 + i);
    }
}

TEST(AcceleratorTables, TablesExistOnlyForTheirIds) {
    // Each id from 107 to 110 gives a table.
    for (int id : {107, 108, 109, 110}) EXPECT_NE(FindAcceleratorTable(id), nullptr) << id;
    // An id of 0 gives null, the case the last row of kCases relies on, and so does 111, just past
    // the ids above.
    EXPECT_EQ(FindAcceleratorTable(0), nullptr);
    EXPECT_EQ(FindAcceleratorTable(111), nullptr);
}

} // namespace
