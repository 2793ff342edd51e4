/*
 * Maps SDL scancodes to a virtual-key code, scan code and extended flag by linear search over
 * constant tables. It also maps a virtual key to the character it gives on a US layout. MapSdlKey
 * checks the NumLock-dependent keypad table first and falls back to the fixed table. UsLayoutChar
 * derives letters arithmetically and looks everything else up in a third table.
 */
#include "os/KeyMap.h"

#include "os/WindowMessage.h"

namespace os {
namespace {

// One fixed mapping. Scancodes may share a virtual key, such as both Ctrl keys, both Alt keys or
// both Enter keys, and then the scan code or the extended flag tells them apart. Backslash and the
// non-US hash key share all three fields, so their KeyCodes are identical.
struct KeyRow {
    SDL_Scancode sdl;
    uint32_t vk;
    uint32_t scan;
    bool extended;
};

// Keys that do not depend on NumLock.
constexpr KeyRow kKeys[] = {
        {SDL_SCANCODE_A, VK_A, 0x1E, false},
        {SDL_SCANCODE_B, VK_B, 0x30, false},
        {SDL_SCANCODE_C, VK_C, 0x2E, false},
        {SDL_SCANCODE_D, VK_D, 0x20, false},
        {SDL_SCANCODE_E, VK_E, 0x12, false},
        {SDL_SCANCODE_F, VK_F, 0x21, false},
        {SDL_SCANCODE_G, VK_G, 0x22, false},
        {SDL_SCANCODE_H, VK_H, 0x23, false},
        {SDL_SCANCODE_I, VK_I, 0x17, false},
        {SDL_SCANCODE_J, VK_J, 0x24, false},
        {SDL_SCANCODE_K, VK_K, 0x25, false},
        {SDL_SCANCODE_L, VK_L, 0x26, false},
        {SDL_SCANCODE_M, VK_M, 0x32, false},
        {SDL_SCANCODE_N, VK_N, 0x31, false},
        {SDL_SCANCODE_O, VK_O, 0x18, false},
        {SDL_SCANCODE_P, VK_P, 0x19, false},
        {SDL_SCANCODE_Q, VK_Q, 0x10, false},
        {SDL_SCANCODE_R, VK_R, 0x13, false},
        {SDL_SCANCODE_S, VK_S, 0x1F, false},
        {SDL_SCANCODE_T, VK_T, 0x14, false},
        {SDL_SCANCODE_U, VK_U, 0x16, false},
        {SDL_SCANCODE_V, VK_V, 0x2F, false},
        {SDL_SCANCODE_W, VK_W, 0x11, false},
        {SDL_SCANCODE_X, VK_X, 0x2D, false},
        {SDL_SCANCODE_Y, VK_Y, 0x15, false},
        {SDL_SCANCODE_Z, VK_Z, 0x2C, false},
        {SDL_SCANCODE_1, VK_1, 0x02, false},
        {SDL_SCANCODE_2, VK_2, 0x03, false},
        {SDL_SCANCODE_3, VK_3, 0x04, false},
        {SDL_SCANCODE_4, VK_4, 0x05, false},
        {SDL_SCANCODE_5, VK_5, 0x06, false},
        {SDL_SCANCODE_6, VK_6, 0x07, false},
        {SDL_SCANCODE_7, VK_7, 0x08, false},
        {SDL_SCANCODE_8, VK_8, 0x09, false},
        {SDL_SCANCODE_9, VK_9, 0x0A, false},
        {SDL_SCANCODE_0, VK_0, 0x0B, false},
        {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
        {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
        {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
        {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
        {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
        {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
        {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
        {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
        {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
        {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
        {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
        {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
        {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
        {SDL_SCANCODE_F2, VK_F2, 0x3C, false},
        {SDL_SCANCODE_F3, VK_F3, 0x3D, false},
        {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
        {SDL_SCANCODE_F5, VK_F5, 0x3F, false},
        {SDL_SCANCODE_F6, VK_F6, 0x40, false},
        {SDL_SCANCODE_F7, VK_F7, 0x41, false},
        {SDL_SCANCODE_F8, VK_F8, 0x42, false},
        {SDL_SCANCODE_F9, VK_F9, 0x43, false},
        {SDL_SCANCODE_F10, VK_F10, 0x44, false},
        {SDL_SCANCODE_F11, VK_F11, 0x57, false},
        {SDL_SCANCODE_F12, VK_F12, 0x58, false},
        {SDL_SCANCODE_F13, VK_F13, 0x64, false},
        {SDL_SCANCODE_F14, VK_F14, 0x65, false},
        {SDL_SCANCODE_F15, VK_F15, 0x66, false},
        {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
        {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
        // Pause reports the scan code that NumLock has on the keyboard, without
        // the extended bit; NumLock has it with the bit.
        {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
        {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
        {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
        {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
        {SDL_SCANCODE_END, VK_END, 0x4F, true},
        {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
        {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
        {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
        {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
        {SDL_SCANCODE_UP, VK_UP, 0x48, true},
        {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
        {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
        {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
        {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
        {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
        {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
        {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
        {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
        {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
        {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
        {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
        {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
};

// Keypad keys whose meaning follows NumLock: {key, with NumLock, without}.
struct PadRow {
    // Matched against the event's scancode before kKeys is searched.
    SDL_Scancode sdl;
    // The same whichever meaning NumLock selects; only the virtual key changes.
    uint32_t scan;
    // Given while NumLock is on.
    uint32_t vkNumLock;
    // Given while NumLock is off. Some of these match the virtual keys of kKeys rows that set the
    // extended flag. Keypad rows always report the flag false, which is what still tells the two
    // apart.
    uint32_t vkNavigation;
};

// Searched first, so a scancode listed both here and in kKeys would take this row.
constexpr PadRow kPad[] = {
        {SDL_SCANCODE_KP_0, 0x52, VK_NUMPAD0, VK_INSERT},      {SDL_SCANCODE_KP_1, 0x4F, VK_NUMPAD1, VK_END},
        {SDL_SCANCODE_KP_2, 0x50, VK_NUMPAD2, VK_DOWN},        {SDL_SCANCODE_KP_3, 0x51, VK_NUMPAD3, VK_NEXT},
        {SDL_SCANCODE_KP_4, 0x4B, VK_NUMPAD4, VK_LEFT},        {SDL_SCANCODE_KP_5, 0x4C, VK_NUMPAD5, VK_CLEAR},
        {SDL_SCANCODE_KP_6, 0x4D, VK_NUMPAD6, VK_RIGHT},       {SDL_SCANCODE_KP_7, 0x47, VK_NUMPAD7, VK_HOME},
        {SDL_SCANCODE_KP_8, 0x48, VK_NUMPAD8, VK_UP},          {SDL_SCANCODE_KP_9, 0x49, VK_NUMPAD9, VK_PRIOR},
        {SDL_SCANCODE_KP_PERIOD, 0x53, VK_DECIMAL, VK_DELETE},
};

// One non-letter key's two characters. Letters are absent because UsLayoutChar derives them from
// the virtual-key value.
struct CharRow {
    uint32_t vk;
    char plain;
    // Chosen whenever shift is held; Caps Lock has no effect on these rows.
    char shifted;
};

// Keypad operator and decimal rows give the same character whether shifted or not. The keypad
// digit virtual keys have no rows, so UsLayoutChar returns 0 for them.
constexpr CharRow kUsChars[] = {
        {VK_1, '1', '!'},          {VK_2, '2', '@'},        {VK_3, '3', '#'},        {VK_4, '4', '$'},
        {VK_5, '5', '%'},          {VK_6, '6', '^'},        {VK_7, '7', '&'},        {VK_8, '8', '*'},
        {VK_9, '9', '('},          {VK_0, '0', ')'},        {VK_SPACE, ' ', ' '},    {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PLUS, '=', '+'},   {VK_OEM_4, '[', '{'},    {VK_OEM_6, ']', '}'},    {VK_OEM_5, '\\', '|'},
        {VK_OEM_1, ';', ':'},      {VK_OEM_7, '\'', '"'},   {VK_OEM_3, '`', '~'},    {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_102, '\\', '|'}, {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'}, {VK_DIVIDE, '/', '/'},   {VK_DECIMAL, '.', '.'},
};

} // namespace

// Linear scans over small constant tables. out is written only on success, so on false it keeps
// what the caller put there.
bool MapSdlKey(SDL_Scancode scancode, bool numLock, KeyCode& out) {
    for (const PadRow& row : kPad) {
        if (row.sdl == scancode) {
            // The keypad's extended flag is always false, whichever virtual key NumLock selects.
            out = {numLock ? row.vkNumLock : row.vkNavigation, row.scan, false};
            return true;
        }
    }
    for (const KeyRow& row : kKeys) {
        if (row.sdl == scancode) {
            out = {row.vk, row.scan, row.extended};
            return true;
        }
    }
    // Any scancode found in neither table.
    return false;
}

// Letters depend on shift and Caps Lock together; every other key depends only on shift. Returns 0
// when the key has no printable US character.
char UsLayoutChar(uint32_t vk, bool shift, bool capsLock) {
    // The range test and the cast below treat VK_A..VK_Z as contiguous values equal to the
    // uppercase ASCII letters.
    if (vk >= VK_A && vk <= VK_Z) {
        char upper = static_cast<char>(vk);
        // Shift and Caps Lock cancel each other: either one alone gives uppercase, while both or
        // neither give lowercase. Example: VK_A with shift held and Caps Lock on returns 'a'.
        return (shift != capsLock) ? upper : static_cast<char>(upper - 'A' + 'a');
    }
    for (const CharRow& row : kUsChars) {
        // The first matching row wins.
        if (row.vk == vk) return shift ? row.shifted : row.plain;
    }
    return 0;
}

} // namespace os
