#include "platform/AcceleratorTables.h"

#include "os/EventPump.h"
#include "os/headless/ScriptedEventSource.h"

#include <gtest/gtest.h>

using namespace os;

namespace {

struct AccelCase {
    int table;
    SDL_Scancode key;
    uint16_t mod;
    const char* text; // what SDL would send as text with it, if anything
    uint16_t command; // 0: passes through
};

constexpr uint16_t kCtrlAlt = KMOD_LCTRL | KMOD_LALT;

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
        SCOPED_TRACE(testing::Message() << "table " << c.table << " key " << SDL_GetScancodeName(c.key) << " mod "
                                        << c.mod);
        headless::ScriptedEventSource source;
        EventTranslator translator(source);
        source.PushKeyPress(c.key, c.mod, c.text);
        const ostest::Pumped out = ostest::Pump(translator, FindAcceleratorTable(c.table));
        if (c.command == 0) {
            EXPECT_TRUE(out.commands.empty());
        } else {
            ASSERT_EQ(out.commands.size(), 1u);
            EXPECT_EQ(out.commands[0], c.command);
        }
    }
}

TEST(AcceleratorTables, TablesExistOnlyForTheirIds) {
    for (int id : {107, 108, 109, 110}) EXPECT_NE(FindAcceleratorTable(id), nullptr) << id;
    EXPECT_EQ(FindAcceleratorTable(0), nullptr);
    EXPECT_EQ(FindAcceleratorTable(111), nullptr);
}

} // namespace
