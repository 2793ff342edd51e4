#include "os/Joystick.h"

#include <SDL2/SDL.h>

namespace os {

bool JoystickPresent() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    const bool present = SDL_NumJoysticks() > 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return present;
}

} // namespace os
