// The message pump's order (take, accelerators, translate, dispatch) in a
// few lines, for the tests of the translator and the accelerator tables.
#pragma once
#include "os/Accelerators.h"
#include "os/EventTranslator.h"

#include <vector>

namespace ostest {

struct Pumped {
    std::vector<os::WindowMessage> dispatched;
    std::vector<uint16_t> commands;
};

inline Pumped Pump(os::EventTranslator& translator, int tableId = 0) {
    Pumped out;
    const os::AcceleratorTable* table = os::FindAcceleratorTable(tableId);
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

} // namespace ostest
