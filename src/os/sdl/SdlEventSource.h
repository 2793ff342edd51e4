// The real program's event source: SDL's own event queue.
#pragma once
#include "os/EventSource.h"

namespace os {

class SdlEventSource : public EventSource {
public:
    bool Poll(SDL_Event& event) override;
    bool Wait(SDL_Event& event, uint32_t timeoutMs) override;
};

} // namespace os
