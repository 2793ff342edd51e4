/*
 * Checks that CommandOf turns a key, an exact modifier mask and any text SDL sent with it into a
 * command code, or 0 to let the key pass through. It then pushes scripted key presses through an
 * EventTranslator and pumps them against kKeys. The pump returns the commands raised separately
 * from the window messages dispatched, so the test can see which messages a command still lets
 * through.
 */
#include "EventPump.h"

#include "os/headless/ScriptedEventSource.h"

#include <gtest/gtest.h>

using namespace os;
using namespace ostest;

namespace {

// One table row: the scancode and SDL modifier mask go in, with the text SDL would deliver or
// null, and the row expects the command code, or 0 for a key that passes through.
struct AccelCase {
    SDL_Scancode key;
    uint16_t mod;
    const char* text; // what SDL would send as text with it, if anything
    uint16_t command; // 0: passes through
};

// Rows are checked in order, each on its own. Modifiers must match exactly: P alone gives kCmdP,
// but P with left Shift gives 0. Alt with minus gives kCmdAltMinus whether or not text comes with
// it, and so does keypad minus with NumLock on.
const AccelCase kCases[] = {
        {SDL_SCANCODE_T, kCtrlAlt, nullptr, kCmdCtrlAltT}, // the first of two alike entries wins
        {SDL_SCANCODE_T, KMOD_LCTRL, nullptr, kCmdCtrlT},
        {SDL_SCANCODE_T, KMOD_NONE, "t", 0},
        {SDL_SCANCODE_T, KMOD_RCTRL | KMOD_RALT, nullptr, kCmdCtrlT}, // right Alt is no modifier
        {SDL_SCANCODE_A, KMOD_RALT, "a", 0},
        {SDL_SCANCODE_TAB, KMOD_NONE, nullptr, kCmdTab},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, kCmdShiftTab},
        {SDL_SCANCODE_TAB, KMOD_LCTRL, nullptr, 0},
        {SDL_SCANCODE_SPACE, KMOD_LALT, nullptr, kCmdAltSpace},
        {SDL_SCANCODE_GRAVE, KMOD_NONE, "`", kCmdBackquote},
        {SDL_SCANCODE_GRAVE, KMOD_LALT, nullptr, 0},
        {SDL_SCANCODE_MINUS, KMOD_NONE, "-", kCmdMinus},
        {SDL_SCANCODE_MINUS, KMOD_LALT, nullptr, kCmdAltMinus}, // no text with Alt: taken from the key
        {SDL_SCANCODE_MINUS, KMOD_LALT, "-", kCmdAltMinus},
        {SDL_SCANCODE_KP_MINUS, KMOD_LALT | KMOD_NUM, nullptr, kCmdAltMinus},
        {SDL_SCANCODE_MINUS, KMOD_LSHIFT, "_", 0},
        {SDL_SCANCODE_EQUALS, KMOD_NONE, "=", kCmdEquals},
        {SDL_SCANCODE_EQUALS, KMOD_LALT | KMOD_LSHIFT, nullptr, kCmdAltPlus},
        {SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, nullptr, kCmdCtrlPadPlus},
        {SDL_SCANCODE_P, KMOD_NONE, "p", kCmdP},
        {SDL_SCANCODE_P, KMOD_LSHIFT, "P", 0}, // modifiers match exactly
        {SDL_SCANCODE_P, kCtrlAlt, nullptr, kCmdCtrlAltP},
        {SDL_SCANCODE_INSERT, KMOD_LALT, nullptr, kCmdAltInsert},
        {SDL_SCANCODE_KP_0, KMOD_LALT, nullptr, kCmdAltInsert}, // keypad 0 without NumLock is Insert
        {SDL_SCANCODE_F4, KMOD_NONE, nullptr, kCmdF4},
        {SDL_SCANCODE_F4, KMOD_LALT, nullptr, 0},
};

TEST(Accelerators, KeyAndModifiersGiveCommandOrPassThrough) {
    for (const AccelCase& c : kCases) {
        // All rows run in one test, so the trace names the key and mask of whichever row fails.
        SCOPED_TRACE(testing::Message() << "key " << SDL_GetScancodeName(c.key) << " mod " << c.mod);
        EXPECT_EQ(CommandOf(&kKeys, c.key, c.mod, c.text), c.command);
    }
}

TEST(Accelerators, KeyEntryConsumesTheKeyDownCharacterEntryLetsItThrough) {
    headless::ScriptedEventSource source;
    EventTranslator translator(source);

    // P's command entry swallows the key-down and its character, so only the key-up is dispatched.
    source.PushKeyPress(SDL_SCANCODE_P, KMOD_NONE, "p"); // key entry
    // The source is drained in one pass, and the returned Pumped replaces the previous result.
    Pumped out = Pump(translator, &kKeys);
    ASSERT_EQ(out.commands, std::vector<uint16_t>{kCmdP});
    ASSERT_EQ(out.dispatched.size(), 1u); // only the key-up; no key-down, no character
    EXPECT_EQ(out.dispatched[0].id, Msg::KeyUp);

    // Minus still raises kCmdMinus, but its key-down reaches dispatch with VK_OEM_MINUS, followed
    // by the key-up.
    source.PushKeyPress(SDL_SCANCODE_MINUS, KMOD_NONE, "-"); // character entry
    out = Pump(translator, &kKeys);
    ASSERT_EQ(out.commands, std::vector<uint16_t>{kCmdMinus});
    ASSERT_EQ(out.dispatched.size(), 2u);
    EXPECT_EQ(out.dispatched[0].id, Msg::KeyDown);
    EXPECT_EQ(out.dispatched[0].wParam, VK_OEM_MINUS);
    EXPECT_EQ(out.dispatched[1].id, Msg::KeyUp);
}

} // namespace
