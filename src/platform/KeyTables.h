// The key tables of the input layer: key names (as the settings store the
// bindings), the key message to key-state code table, and the bindable
// actions with their default keys.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kActionRows = 21;

// The key-state codes (the key state's bytes and the bindings' keys): a
// key's set-1 scan code, 0x80 added for an extended key, and three of the
// engine's own, the mouse buttons and Pause. 0 is no key.
enum KeyStateCode : uint32_t {
    kKeyEsc = 0x01,
    kKey1 = 0x02,
    kKey2 = 0x03,
    kKey3 = 0x04,
    kKey4 = 0x05,
    kKey5 = 0x06,
    kKey6 = 0x07,
    kKey7 = 0x08,
    kKey8 = 0x09,
    kKey9 = 0x0A,
    kKey0 = 0x0B,
    kKeyMinus = 0x0C,
    kKeyEquals = 0x0D,
    kKeyBack = 0x0E,
    kKeyTab = 0x0F,
    kKeyQ = 0x10,
    kKeyW = 0x11,
    kKeyE = 0x12,
    kKeyR = 0x13,
    kKeyT = 0x14,
    kKeyY = 0x15,
    kKeyU = 0x16,
    kKeyI = 0x17,
    kKeyO = 0x18,
    kKeyP = 0x19,
    kKeyLeftBracket = 0x1A,
    kKeyRightBracket = 0x1B,
    kKeyEnter = 0x1C,
    kKeyLControl = 0x1D,
    kKeyA = 0x1E,
    kKeyS = 0x1F,
    kKeyD = 0x20,
    kKeyF = 0x21,
    kKeyG = 0x22,
    kKeyH = 0x23,
    kKeyJ = 0x24,
    kKeyK = 0x25,
    kKeyL = 0x26,
    kKeySemicolon = 0x27,
    kKeyApostrophe = 0x28,
    kKeyGrave = 0x29,
    kKeyLShift = 0x2A,
    kKeyBackslash = 0x2B,
    kKeyZ = 0x2C,
    kKeyX = 0x2D,
    kKeyC = 0x2E,
    kKeyV = 0x2F,
    kKeyB = 0x30,
    kKeyN = 0x31,
    kKeyM = 0x32,
    kKeyComma = 0x33,
    kKeyPeriod = 0x34,
    kKeySlash = 0x35,
    kKeyRShift = 0x36,
    kKeyNumMultiply = 0x37,
    kKeyLAlt = 0x38,
    kKeySpace = 0x39,
    kKeyCapsLock = 0x3A,
    kKeyF1 = 0x3B,
    kKeyF2 = 0x3C,
    kKeyF3 = 0x3D,
    kKeyF4 = 0x3E,
    kKeyF5 = 0x3F,
    kKeyF6 = 0x40,
    kKeyF7 = 0x41,
    kKeyF8 = 0x42,
    kKeyF9 = 0x43,
    kKeyF10 = 0x44,
    kKeyNumLock = 0x45,
    kKeyScrollLock = 0x46,
    kKeyNum7 = 0x47,
    kKeyNum8 = 0x48,
    kKeyNum9 = 0x49,
    kKeyNumMinus = 0x4A,
    kKeyNum4 = 0x4B,
    kKeyNum5 = 0x4C,
    kKeyNum6 = 0x4D,
    kKeyNumPlus = 0x4E,
    kKeyNum1 = 0x4F,
    kKeyNum2 = 0x50,
    kKeyNum3 = 0x51,
    kKeyNum0 = 0x52,
    kKeyNumPeriod = 0x53,
    kKeyF11 = 0x57,
    kKeyF12 = 0x58,
    kKeyF13 = 0x64,
    kKeyF14 = 0x65,
    kKeyF15 = 0x66,
    kKeyKana = 0x70,
    kKeyConvert = 0x79,
    kKeyNoConvert = 0x7B,
    kKeyYen = 0x7D,
    kKeyLMouse = 0x80,
    kKeyRMouse = 0x81,
    kKeyPause = 0x82,
    kKeyNumEquals = 0x8D,
    kKeyCircumflex = 0x90,
    kKeyAt = 0x91,
    kKeyLeftParen = 0x92,
    kKeyUnderline = 0x93,
    kKeyKanji = 0x94,
    kKeyStop = 0x95,
    kKeyAx = 0x96,
    kKeyUnlabeled = 0x97,
    kKeyNumEnter = 0x9C,
    kKeyRControl = 0x9D,
    kKeyNumComma = 0xB3,
    kKeyNumSlash = 0xB5,
    kKeySysRq = 0xB7,
    kKeyRAlt = 0xB8,
    kKeyHome = 0xC7,
    kKeyUp = 0xC8,
    kKeyPgUp = 0xC9,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
    kKeyEnd = 0xCF,
    kKeyDown = 0xD0,
    kKeyPgDn = 0xD1,
    kKeyInsert = 0xD2,
    kKeyDelete = 0xD3,
    kKeyLWin = 0xDB,
    kKeyRWin = 0xDC,
    kKeyAppMenu = 0xDD,
};

struct KeyBinding {
    uint32_t action;
    uint8_t keys[3]; // the first key is the preferred one; 0 none
};

struct ActionRow {
    uint32_t action;
    uint32_t keys[3];
    const char* name; // null for the empty rows
};

struct KeyNameRow {
    uint32_t code;
    const char* name;
    const char* name2;
};

struct VkToDikRow {
    uint32_t vk;
    int32_t extended; // 0 or 1, -1 either
    int32_t scan;     // -1 any
    int32_t code;
};

extern const ActionRow ActionTable[kActionRows];
extern const KeyNameRow KeyNameTable[123];
extern const VkToDikRow VkToDikTable[115];

// The action row's name, "" for an unnamed row.
const char* ActionName(size_t row);

// The name of a key code, "" when the code has none.
const char* KeyCodeToName(uint32_t code);
// The settings value of slot (0 to 2) of an action: "Command <name> - Key<slot + 1>".
void BindingValueName(char (&out)[128], const char* action, int slot);
// The code of the name (compared exactly, case matters), 0 when unknown.
uint32_t KeyNameToCode(const char* name);
// The key-state code of a key message, 0 when no row matches.
uint32_t KeyMessageToCode(uint32_t vk, uint32_t lParam);
