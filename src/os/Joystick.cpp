#include "os/Joystick.h"

#include <dlfcn.h>

#include <SDL2/SDL.h>

namespace os {

namespace {

// SDL loads the device library when its joystick part starts and unloads it
// when that part quits, at every probe. Unloaded, the blocks it still holds
// through its own globals lose the code that names them (a leak check at
// exit reports them as nameless leaks), and the check's walk of the threads'
// own blocks meets what went with it and crashes. It is kept loaded for the
// process (a library that is not there is no matter: SDL goes without it).
void KeepDeviceLibrary() {
    static void* const kept = dlopen("libudev.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)kept;
}

} // namespace

bool JoystickPresent() {
    KeepDeviceLibrary();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    const bool present = SDL_NumJoysticks() > 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return present;
}

} // namespace os
