// The real program's event source: SDL's own event queue, where the X
// server's notice of the window destroyed under the program becomes the
// event of that (WindowDestroyedEvent).
#pragma once
#include "os/EventSource.h"

namespace os {

class SdlEventSource : public EventSource {
public:
    bool Poll(SDL_Event& event) override;
    bool Wait(SDL_Event& event, uint32_t timeoutMs) override;
};

} // namespace os
