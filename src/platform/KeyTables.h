// The key tables of the input layer: key names (as the settings store the
// bindings), the key message to key-state code table, and the bindable
// actions with their default keys. Key codes: 0 none, 0x80 and 0x81 the
// left and right mouse buttons, 0x82 Pause.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kActionRows = 21;
constexpr uint32_t kKeyLMouse = 0x80;
constexpr uint32_t kKeyRMouse = 0x81;
constexpr uint32_t kKeyPause = 0x82;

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
    int32_t vk;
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
