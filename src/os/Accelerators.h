// The keyboard accelerator tables (constant, in resource order) and the
// matcher the message pump runs before translating and dispatching.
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
    int id;
    const AccelEntry* entries;
    size_t count;
};

enum AcceleratorId { kAccelMenu = 107, kAccelLevel = 108, kAccelDialog = 109, kAccelRecorder = 110 };

// The table with this id, or null (0 and unknown ids: no table).
const AcceleratorTable* FindAcceleratorTable(int id);

// The command of the first entry that matches the message, or 0.
// Virtual-key entries match KeyDown/SysKeyDown with exactly their Shift,
// Ctrl and (left) Alt state; character entries match a Char (entry without
// Alt) or SysChar (entry with Alt) of their character.
uint16_t MatchAccelerator(const AcceleratorTable& table, const WindowMessage& msg);

} // namespace os
