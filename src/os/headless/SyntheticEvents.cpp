/*
 * Builds single SDL events by zero-initialising each one and filling only the fields its kind
 * uses, so every other field, such as the timestamp or window id, stays zero.
 */
#include "os/headless/SyntheticEvents.h"

#include <cstring>

namespace os::headless {

SDL_Event KeyEvent(SDL_Scancode scancode, bool down, uint16_t mod, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    // The key code comes from the scancode alone, not from any keyboard layout.
    e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event TextEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    const size_t room = sizeof(e.text.text) - 1;
    size_t n = std::strlen(utf8);
    if (n > room) {
        n = room;
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(e.text.text, utf8, n);
    e.text.text[n] = '\0';
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID which, int32_t data1, int32_t data2, uint32_t windowId) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<uint8_t>(which);
    e.window.data1 = data1;
    e.window.data2 = data2;
    e.window.windowID = windowId;
    return e;
}

SDL_Event MotionEvent(int32_t x, int32_t y, uint32_t windowId) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.windowID = windowId;
    return e;
}

SDL_Event RelativeMotionEvent(int32_t dx, int32_t dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Only the step is set, so the absolute position stays 0, 0.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event ButtonEvent(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event QuitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

} // namespace os::headless
