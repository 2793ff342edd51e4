// From SDL's physical keys to the key messages' contents: virtual-key code,
// set-1 scan code and extended bit; and the character a key gives on a US
// layout (for the characters typed with Alt held, where no text comes).
// The translator's own table: both backends deliver SDL's key events.
#pragma once
#include <SDL2/SDL_keyboard.h>
#include <cstdint>

namespace os {

struct KeyCode {
    uint32_t vk = 0;
    uint32_t scan = 0;
    bool extended = false;
};

// The key of an SDL key event; the keypad's digit and decimal keys give the
// navigation keys while NumLock is off. False for keys we do not know.
bool MapSdlKey(SDL_Scancode scancode, bool numLock, KeyCode& out);

// The printable character of a virtual key on a US layout, 0 for none.
char UsLayoutChar(uint32_t vk, bool shift, bool capsLock);

} // namespace os
