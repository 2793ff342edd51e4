// Builders of SDL events for scripted input: what a real keyboard, pointer
// and window manager would deliver.
#pragma once
#include <SDL2/SDL_events.h>
#include <cstdint>

namespace os::headless {

SDL_Event KeyEvent(SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE, bool repeat = false);
// Text input, UTF-8, at most 31 bytes (longer text is cut at a character boundary).
SDL_Event TextEvent(const char* utf8);
SDL_Event WindowEvent(SDL_WindowEventID which, int32_t data1 = 0, int32_t data2 = 0, uint32_t windowId = 0);
SDL_Event MotionEvent(int32_t x, int32_t y, uint32_t windowId = 0);
// Pointer motion by a step (what the relative mouse sees), and a button.
SDL_Event RelativeMotionEvent(int32_t dx, int32_t dy);
SDL_Event ButtonEvent(uint8_t button, bool down);
SDL_Event QuitEvent();

} // namespace os::headless
