/*
 * Matches a window message against a table by trying the entries in order; the first match gives
 * its command.
 */
#include "os/Accelerators.h"

namespace os {
namespace {

uint8_t ModifierFlags(uint32_t modifiers) {
    return static_cast<uint8_t>(((modifiers & kModShift) ? kAccelShift : 0) |
                                ((modifiers & kModCtrl) ? kAccelCtrl : 0) | ((modifiers & kModAlt) ? kAccelAlt : 0));
}

bool Matches(const AccelEntry& entry, const WindowMessage& msg) {
    if (entry.flags & kAccelVirtKey) {
        if (msg.id != Msg::KeyDown && msg.id != Msg::SysKeyDown) return false;
        // Only Shift, Ctrl and Alt are compared, and they must be equal, so a Ctrl entry does not
        // match Ctrl+Shift.
        const uint8_t wanted = entry.flags & (kAccelShift | kAccelCtrl | kAccelAlt);
        return msg.wParam == entry.key && ModifierFlags(msg.modifiers) == wanted;
    }
    // Character entries ignore Shift and Ctrl; Alt only chooses SysChar over Char.
    const Msg wantedId = (entry.flags & kAccelAlt) ? Msg::SysChar : Msg::Char;
    return msg.id == wantedId && msg.wParam == entry.key;
}

} // namespace

uint16_t MatchAccelerator(const AcceleratorTable& table, const WindowMessage& msg) {
    for (size_t i = 0; i < table.count; ++i) {
        if (Matches(table.entries[i], msg)) return table.entries[i].command;
    }
    return 0;
}

} // namespace os
