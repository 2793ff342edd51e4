#include "os/sdl/SdlEventSource.h"

#include <SDL2/SDL.h>

#include <climits>

namespace os {

bool SdlEventSource::Poll(SDL_Event& event)
{
    return SDL_PollEvent(&event) == 1;
}

bool SdlEventSource::Wait(SDL_Event& event, uint32_t timeoutMs)
{
    const int timeout = timeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
    return SDL_WaitEventTimeout(&event, timeout) == 1;
}

} // namespace os
