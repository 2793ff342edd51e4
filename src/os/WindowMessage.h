// The window messages the platform layer hands to the engine's window
// procedure: our own record and ids, and the virtual-key codes (with the
// numbers the engine's key tables are written in).
#pragma once
#include <cstdint>

namespace os {

// Message ids. The translator produces the ones marked (t); the others are
// posted by the engine itself or by other parts of the layer.
enum class Msg : uint32_t {
    None = 0,
    Close,           // (t) window close, window destroyed, SDL quit, SIGINT/SIGTERM, Alt+F4
    Activate,        // (t) wParam: 1 focus gained, 0 focus lost
    EraseBackground, // (t) before Paint on exposure
    Paint,           // (t)
    Move,            // (t) lParam: client x | y << 16 (screen coordinates, 16-bit each)
    SetCursor,       // (t) the pointer entered the window; wParam 1 (reads as active)
    MouseMove,       // (t) lParam: x | y << 16, window-relative (16-bit each)
    KeyDown,         // (t) wParam virtual-key code, lParam key data (KeyData below)
    KeyUp,           // (t)
    SysKeyDown,      // (t) with left Alt held (Ctrl not held), and for F10
    SysKeyUp,        // (t)
    Char,            // (t) wParam Windows-1250 character, lParam of its key-down
    SysChar,         // (t) character typed with left Alt held
    Command,         // accelerator command: wParam low word the command id
    Quit,            // posted by the engine; wParam its quit code
    CdNotify,        // posted by the CD player's device; wParam/lParam its own
    ReacquireInput,  // posted by the input layer when a device lost input
    DisplayChange,   // (t) the displays changed (one added, removed or turned) or the window moved to another
};

// Modifier state at the time of a key or character message (bookkeeping for
// the accelerator matcher; the window procedure does not read it).
enum Modifier : uint32_t {
    kModShift = 1u << 0,
    kModCtrl = 1u << 1,
    kModAlt = 1u << 2,   // left Alt only: the accelerator modifier
    kModAltGr = 1u << 3, // right Alt: composes text, no accelerator modifier
    kModNumLock = 1u << 4,
    kModCapsLock = 1u << 5,
};

struct WindowMessage {
    Msg id = Msg::None;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    uint32_t modifiers = 0;
};

// Layout of lParam of key and character messages.
namespace KeyData {
constexpr uint32_t kRepeatMask = 0xFFFFu;    // bits 0..15 repeat count
constexpr int kScanShift = 16;               // bits 16..23 set-1 scan code
constexpr uint32_t kExtended = 1u << 24;     // extended key (E0 prefix)
constexpr uint32_t kAltContext = 1u << 29;   // an Alt key is down
constexpr uint32_t kPreviousDown = 1u << 30; // key was down before (repeat, key-up)
constexpr uint32_t kTransitionUp = 1u << 31; // key is being released

inline uint32_t ScanCode(uint32_t lParam) { return (lParam >> kScanShift) & 0xFFu; }
inline bool IsExtended(uint32_t lParam) { return (lParam & kExtended) != 0; }
inline uint32_t Make(uint32_t repeat, uint32_t scan, bool extended, bool alt, bool previousDown, bool up) {
    return (repeat & kRepeatMask) | ((scan & 0xFFu) << kScanShift) | (extended ? kExtended : 0u) |
           (alt ? kAltContext : 0u) | (previousDown ? kPreviousDown : 0u) | (up ? kTransitionUp : 0u);
}
} // namespace KeyData

// Packs two 16-bit coordinates the way Move and MouseMove carry them.
inline uint32_t PackPoint(int x, int y) {
    return (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}
inline int PointX(uint32_t lParam) { return static_cast<int16_t>(lParam & 0xFFFFu); }
inline int PointY(uint32_t lParam) { return static_cast<int16_t>(lParam >> 16); }

// Virtual-key codes (the numbers of the engine's tables): every key code
// of the engine is named here, and used by its name.
enum Vk : uint32_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    // The digit and letter keys are their characters' codes ('0'..'9', 'A'..'Z').
    VK_0 = 0x30,
    VK_1 = 0x31,
    VK_2 = 0x32,
    VK_3 = 0x33,
    VK_4 = 0x34,
    VK_5 = 0x35,
    VK_6 = 0x36,
    VK_7 = 0x37,
    VK_8 = 0x38,
    VK_9 = 0x39,
    VK_A = 0x41,
    VK_B = 0x42,
    VK_C = 0x43,
    VK_D = 0x44,
    VK_E = 0x45,
    VK_F = 0x46,
    VK_G = 0x47,
    VK_H = 0x48,
    VK_I = 0x49,
    VK_J = 0x4A,
    VK_K = 0x4B,
    VK_L = 0x4C,
    VK_M = 0x4D,
    VK_N = 0x4E,
    VK_O = 0x4F,
    VK_P = 0x50,
    VK_Q = 0x51,
    VK_R = 0x52,
    VK_S = 0x53,
    VK_T = 0x54,
    VK_U = 0x55,
    VK_V = 0x56,
    VK_W = 0x57,
    VK_X = 0x58,
    VK_Y = 0x59,
    VK_Z = 0x5A,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1 = 0x61,
    VK_NUMPAD2 = 0x62,
    VK_NUMPAD3 = 0x63,
    VK_NUMPAD4 = 0x64,
    VK_NUMPAD5 = 0x65,
    VK_NUMPAD6 = 0x66,
    VK_NUMPAD7 = 0x67,
    VK_NUMPAD8 = 0x68,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
    VK_F13 = 0x7C,
    VK_F14 = 0x7D,
    VK_F15 = 0x7E,
    VK_F16 = 0x7F,
    VK_F17 = 0x80,
    VK_F18 = 0x81,
    VK_F19 = 0x82,
    VK_F20 = 0x83,
    VK_F21 = 0x84,
    VK_F22 = 0x85,
    VK_F23 = 0x86,
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

} // namespace os
