// Message numbers that mean the same to every screen. Every other number
// belongs to the screen, page, dialog or object that consumes it.
#pragma once
#include <cstdint>

constexpr uint32_t EV_QUIT = 100;
constexpr uint32_t EV_ESCAPE = 101;
constexpr uint32_t EV_ENTER = 102;
constexpr uint32_t EV_FOCUS_NEXT = 103;
constexpr uint32_t EV_FOCUS_PREV = 104;
constexpr uint32_t EV_KEY = 105;           // a = virtual-key code
constexpr uint32_t EV_CHAR = 106;          // a = character (Windows-1250)
constexpr uint32_t EV_QUIT_NOW = 107;
constexpr uint32_t EV_REDRAW_URGENT = 108; // held in the urgent slot
constexpr uint32_t EV_REDRAW = 109;
constexpr uint32_t EV_MOUSE_MOVE = 110;    // a, b = scaled dx, dy
constexpr uint32_t EV_LEFT_BUTTON = 111;   // a = 0x80 pressed, 0 released
constexpr uint32_t EV_RIGHT_BUTTON = 112;  // as EV_LEFT_BUTTON
constexpr uint32_t EV_REFRESH = 113;
constexpr uint32_t EV_SOUND_DONE = 114;    // a = sound id
constexpr uint32_t EV_POINTER_SHOW = 117;
constexpr uint32_t EV_POINTER_HIDE = 118;
constexpr uint32_t EV_POINTER_AT = 119;    // a, b = client coordinates
constexpr uint32_t EV_WINDOW_MODE_FAILED = 122;
constexpr uint32_t EV_SCREENSHOT = 123;
constexpr uint32_t EV_TOGGLE_WINDOW = 124;
constexpr uint32_t EV_SAVE_GL_OPTIONS = 340;
// The current renderer's adjustable value stepped by +1, -1, +0.1, -0.1.
constexpr uint32_t EV_RENDER_VALUE_UP = 341;
constexpr uint32_t EV_RENDER_VALUE_DOWN = 342;
constexpr uint32_t EV_RENDER_VALUE_UP_FINE = 343;
constexpr uint32_t EV_RENDER_VALUE_DOWN_FINE = 344;
