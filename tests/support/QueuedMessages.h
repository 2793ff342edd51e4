// What the program posted: every message of gMessageQueue taken off it.
#pragma once
#include <vector>

#include "core/MessageQueue.h"

// The queued messages in the order they were posted; the queue is left
// empty.
inline std::vector<Message> TakeQueuedMessages() {
    std::vector<Message> out;
    Message m;
    while (gMessageQueue.Get(&m)) out.push_back(m);
    return out;
}
