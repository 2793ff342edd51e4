// Keyboard accelerator tables as the message pump matches them before
// translating and dispatching: the entry and table types and the matcher.
// The tables themselves are the program's, handed in.
#pragma once
#include "os/WindowMessage.h"

#include <cstddef>
#include <cstdint>

namespace os {

enum AccelFlag : uint8_t {
    kAccelVirtKey = 1, // key is a virtual-key code; otherwise a character
    kAccelShift = 4,
    kAccelCtrl = 8,
    kAccelAlt = 16,
};

struct AccelEntry {
    uint8_t flags;
    uint16_t key;
    uint16_t command;
};

struct AcceleratorTable {
    const AccelEntry* entries;
    size_t count;
};

// The command of the first entry that matches the message, or 0.
// Virtual-key entries match KeyDown/SysKeyDown with exactly their Shift,
// Ctrl and (left) Alt state; character entries match a Char (entry without
// Alt) or SysChar (entry with Alt) of their character.
uint16_t MatchAccelerator(const AcceleratorTable& table, const WindowMessage& msg);

} // namespace os
