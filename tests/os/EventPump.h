// The message pump's order (take, accelerators, translate, dispatch) in a
// few lines, and a table with the kinds of entry the program's tables hold,
// for the tests of the translator and of the accelerator matcher.
#pragma once
#include "os/Accelerators.h"
#include "os/EventTranslator.h"
#include "os/headless/ScriptedEventSource.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace ostest {

struct Pumped {
    std::vector<os::WindowMessage> dispatched;
    std::vector<uint16_t> commands;
};

inline Pumped Pump(os::EventTranslator& translator, const os::AcceleratorTable* table = nullptr) {
    Pumped out;
    os::WindowMessage msg;
    while (translator.Take(msg)) {
        if (table) {
            if (const uint16_t command = os::MatchAccelerator(*table, msg)) {
                out.commands.push_back(command);
                continue;
            }
        }
        translator.Translate(msg);
        out.dispatched.push_back(msg);
    }
    return out;
}

constexpr uint16_t kCtrlAlt = KMOD_LCTRL | KMOD_LALT;

// The command one key press (with the text SDL would send with it, if any)
// gives through the table, 0 when it passes through.
inline uint16_t CommandOf(const os::AcceleratorTable* table, SDL_Scancode key, uint16_t mod, const char* text) {
    os::headless::ScriptedEventSource source;
    os::EventTranslator translator(source);
    source.PushKeyPress(key, mod, text);
    const Pumped out = Pump(translator, table);
    EXPECT_LE(out.commands.size(), 1u);
    return out.commands.empty() ? 0 : out.commands[0];
}

// Commands of kKeys: a key entry, then character entries and Alt entries.
enum TestCommand : uint16_t {
    kCmdP = 1,
    kCmdCtrlAltP,
    kCmdCtrlT,
    kCmdCtrlAltT, // the first of two alike entries
    kCmdCtrlAltTAgain,
    kCmdCtrlAltA,
    kCmdF4,
    kCmdTab,
    kCmdShiftTab,
    kCmdAltSpace,
    kCmdAltInsert,
    kCmdCtrlPadPlus,
    kCmdBackquote, // character entries
    kCmdMinus,
    kCmdEquals,
    kCmdAltPlus, // character entries with Alt
    kCmdAltMinus,
};

constexpr uint8_t kV = os::kAccelVirtKey;
constexpr uint8_t kCA = os::kAccelCtrl | os::kAccelAlt;

constexpr os::AccelEntry kKeyEntries[] = {
        {kV, os::VK_P, kCmdP},
        {kV | kCA, os::VK_P, kCmdCtrlAltP},
        {kV | os::kAccelCtrl, os::VK_T, kCmdCtrlT},
        {kV | kCA, os::VK_T, kCmdCtrlAltT},
        {kV | kCA, os::VK_T, kCmdCtrlAltTAgain},
        {kV | kCA, os::VK_A, kCmdCtrlAltA},
        {kV, os::VK_F4, kCmdF4},
        {kV, os::VK_TAB, kCmdTab},
        {kV | os::kAccelShift, os::VK_TAB, kCmdShiftTab},
        {kV | os::kAccelAlt, os::VK_SPACE, kCmdAltSpace},
        {kV | os::kAccelAlt, os::VK_INSERT, kCmdAltInsert},
        {kV | os::kAccelCtrl, os::VK_ADD, kCmdCtrlPadPlus},
        {0, '`', kCmdBackquote},
        {0, '-', kCmdMinus},
        {0, '=', kCmdEquals},
        {os::kAccelAlt, '+', kCmdAltPlus},
        {os::kAccelAlt, '-', kCmdAltMinus},
};

constexpr os::AcceleratorTable kKeys{kKeyEntries, std::size(kKeyEntries)};

} // namespace ostest
