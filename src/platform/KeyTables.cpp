/*
 * Translates between key-state codes, their names and window key messages, and holds the bindable
 * actions with their default keys. Settings store key names: KeyCodeToName writes them and
 * KeyNameToCode reads them back, both by scanning KeyNameTable and taking its first match.
 * KeyMessageToCode scans VkToDikTable in order, so the first row whose virtual key, extended bit
 * and scan code fit decides the code. Every table is a constant array, so the lookups need no
 * set-up and may be called in any order.
 */
#include "platform/KeyTables.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "os/WindowMessage.h"

// Sixteen named actions whose numbers equal their row index, each with up to three default keys
// where 0 is no key; the last five rows are empty, with a null name that ActionName reports as "".
// Mouse Look has two keys, 0x2C and 0x81, named Z and RMouse in KeyNameTable.
const ActionRow ActionTable[kActionRows] = {
        {0, {0xC8, 0, 0}, "Walk Forward"}, {1, {0xD0, 0, 0}, "Walk Backward"},
        {2, {0x9D, 0, 0}, "Turn Left"},    {3, {0x52, 0, 0}, "Turn Right"},
        {4, {0xCB, 0, 0}, "Strafe Left"},  {5, {0xCD, 0, 0}, "Strafe Right"},
        {6, {0xC9, 0, 0}, "Look Up"},      {7, {0xD1, 0, 0}, "Look Down"},
        {8, {0x4C, 0, 0}, "Center"},       {9, {0x2C, 0x81, 0}, "Mouse Look"},
        {10, {0xC7, 0, 0}, "Swim Up"},     {11, {0xCF, 0, 0}, "Swim Down"},
        {12, {0x39, 0, 0}, "Attack"},      {13, {0x0E, 0, 0}, "Change Weapon"},
        {14, {0x1C, 0, 0}, "Jump"},        {15, {0x29, 0, 0}, "Show Console"},
        {0, {0, 0, 0}, nullptr},           {0, {0, 0, 0}, nullptr},
        {0, {0, 0, 0}, nullptr},           {0, {0, 0, 0}, nullptr},
        {0, {0, 0, 0}, nullptr},
};

// One row per key-state code; name and name2 are equal in every row and only name is read here.
// The mouse buttons and Pause (0x80 to 0x82) sit at the end, out of numeric order, so lookups have
// to stay linear scans rather than a search that assumes sorted codes. No row has code 0 or an
// empty name, so neither 0 nor "" ever matches.
const KeyNameRow KeyNameTable[] = {
        {0x01, "Esc", "Esc"},
        {0x02, "1", "1"},
        {0x03, "2", "2"},
        {0x04, "3", "3"},
        {0x05, "4", "4"},
        {0x06, "5", "5"},
        {0x07, "6", "6"},
        {0x08, "7", "7"},
        {0x09, "8", "8"},
        {0x0a, "9", "9"},
        {0x0b, "0", "0"},
        {0x0c, "-", "-"},
        {0x0d, "=", "="},
        {0x0e, "Back", "Back"},
        {0x0f, "Tab", "Tab"},
        {0x10, "Q", "Q"},
        {0x11, "W", "W"},
        {0x12, "E", "E"},
        {0x13, "R", "R"},
        {0x14, "T", "T"},
        {0x15, "Y", "Y"},
        {0x16, "U", "U"},
        {0x17, "I", "I"},
        {0x18, "O", "O"},
        {0x19, "P", "P"},
        {0x1a, "[", "["},
        {0x1b, "]", "]"},
        {0x1c, "Enter", "Enter"},
        {0x1d, "LControl", "LControl"},
        {0x1e, "A", "A"},
        {0x1f, "S", "S"},
        {0x20, "D", "D"},
        {0x21, "F", "F"},
        {0x22, "G", "G"},
        {0x23, "H", "H"},
        {0x24, "J", "J"},
        {0x25, "K", "K"},
        {0x26, "L", "L"},
        {0x27, ";", ";"},
        {0x28, "'", "'"},
        {0x29, "`", "`"},
        {0x2a, "LShift", "LShift"},
        {0x2b, "\\", "\\"},
        {0x2c, "Z", "Z"},
        {0x2d, "X", "X"},
        {0x2e, "C", "C"},
        {0x2f, "V", "V"},
        {0x30, "B", "B"},
        {0x31, "N", "N"},
        {0x32, "M", "M"},
        {0x33, ",", ","},
        {0x34, ".", "."},
        {0x35, "/", "/"},
        {0x36, "RShift", "RShift"},
        {0x37, "Num*", "Num*"},
        {0x38, "LAlt", "LAlt"},
        {0x39, "Space", "Space"},
        {0x3a, "CapsLock", "CapsLock"},
        {0x3b, "F1", "F1"},
        {0x3c, "F2", "F2"},
        {0x3d, "F3", "F3"},
        {0x3e, "F4", "F4"},
        {0x3f, "F5", "F5"},
        {0x40, "F6", "F6"},
        {0x41, "F7", "F7"},
        {0x42, "F8", "F8"},
        {0x43, "F9", "F9"},
        {0x44, "F10", "F10"},
        {0x45, "NumLock", "NumLock"},
        {0x46, "ScrollLock", "ScrollLock"},
        {0x47, "Num7", "Num7"},
        {0x48, "Num8", "Num8"},
        {0x49, "Num9", "Num9"},
        {0x4a, "Num-", "Num-"},
        {0x4b, "Num4", "Num4"},
        {0x4c, "Num5", "Num5"},
        {0x4d, "Num6", "Num6"},
        {0x4e, "Num+", "Num+"},
        {0x4f, "Num1", "Num1"},
        {0x50, "Num2", "Num2"},
        {0x51, "Num3", "Num3"},
        {0x52, "Num0", "Num0"},
        {0x53, "Num.", "Num."},
        {0x57, "F11", "F11"},
        {0x58, "F12", "F12"},
        {0x64, "F13", "F13"},
        {0x65, "F14", "F14"},
        {0x66, "F15", "F15"},
        {0x70, "Kana", "Kana"},
        {0x79, "Convert", "Convert"},
        {0x7b, "NoConvert", "NoConvert"},
        {0x7d, "Yen", "Yen"},
        {0x8d, "Num=", "Num="},
        {0x90, "Circumflex", "Circumflex"},
        {0x91, "At", "At"},
        {0x92, "(", "("},
        {0x93, "_", "_"},
        {0x94, "Kanji", "Kanji"},
        {0x95, "Stop", "Stop"},
        {0x96, "Ax", "Ax"},
        {0x97, " ", " "},
        {0x9c, "Num Enter", "Num Enter"},
        {0x9d, "RControl", "RControl"},
        {0xb3, "Num,", "Num,"},
        {0xb5, "Num/", "Num/"},
        {0xb7, "SysRq", "SysRq"},
        {0xb8, "RAlt", "RAlt"},
        {0xc7, "Home", "Home"},
        {0xc8, "Up", "Up"},
        {0xc9, "PgUp", "PgUp"},
        {0xcb, "Left", "Left"},
        {0xcd, "Right", "Right"},
        {0xcf, "End", "End"},
        {0xd0, "Down", "Down"},
        {0xd1, "PgDn", "PgDn"},
        {0xd2, "Insert", "Insert"},
        {0xd3, "Delete", "Delete"},
        {0xdb, "LWin", "LWin"},
        {0xdc, "RWin", "RWin"},
        {0xdd, "AppMenu", "AppMenu"},
        {0x80, "LMouse", "LMouse"},
        {0x81, "RMouse", "RMouse"},
        {0x82, "Pause", "Pause"},
};

// Rows that test the extended bit or the scan code come first. A keypad key
// without NumLock comes as a navigation key that is not extended and gets
// its keypad code, as with NumLock, so a binding holds in either state: the
// keypad Del (VK_DELETE, not extended) is the keypad decimal key, 0x53.
const VkToDikRow VkToDikTable[] = {
        {0x0C, 0, -1, 0x4C},  {0x0D, 0, -1, 0x1C},  {0x0D, 1, -1, 0x9C},  {0x10, -1, 42, 0x2A}, {0x10, -1, 54, 0x36},
        {0x11, 0, -1, 0x1D},  {0x11, 1, -1, 0x9D},  {0x12, 0, -1, 0x38},  {0x12, 1, -1, 0xB8},  {0x21, 1, -1, 0xC9},
        {0x22, 1, -1, 0xD1},  {0x23, 1, -1, 0xCF},  {0x24, 1, -1, 0xC7},  {0x25, 1, -1, 0xCB},  {0x26, 1, -1, 0xC8},
        {0x27, 1, -1, 0xCD},  {0x28, 1, -1, 0xD0},  {0x21, 0, -1, 0x49},  {0x22, 0, -1, 0x51},  {0x23, 0, -1, 0x4F},
        {0x24, 0, -1, 0x47},  {0x25, 0, -1, 0x4B},  {0x26, 0, -1, 0x48},  {0x27, 0, -1, 0x4D},  {0x28, 0, -1, 0x50},
        {0x2D, 1, -1, 0xD2},  {0x2D, 0, -1, 0x52},  {0x2E, 1, -1, 0xD3},  {0x2E, 0, -1, 0x53},  {0x08, -1, -1, 0x0E},
        {0x09, -1, -1, 0x0F}, {0x13, -1, -1, 0x82}, {0x14, -1, -1, 0x3A}, {0x1B, -1, -1, 0x01}, {0x20, -1, -1, 0x39},
        {0x2C, -1, -1, 0xB7}, {0x31, -1, -1, 0x02}, {0x32, -1, -1, 0x03}, {0x33, -1, -1, 0x04}, {0x34, -1, -1, 0x05},
        {0x35, -1, -1, 0x06}, {0x36, -1, -1, 0x07}, {0x37, -1, -1, 0x08}, {0x38, -1, -1, 0x09}, {0x39, -1, -1, 0x0A},
        {0x30, -1, -1, 0x0B}, {0xBD, -1, -1, 0x0C}, {0xBB, -1, -1, 0x0D}, {0x51, -1, -1, 0x10}, {0x57, -1, -1, 0x11},
        {0x45, -1, -1, 0x12}, {0x52, -1, -1, 0x13}, {0x54, -1, -1, 0x14}, {0x59, -1, -1, 0x15}, {0x55, -1, -1, 0x16},
        {0x49, -1, -1, 0x17}, {0x4F, -1, -1, 0x18}, {0x50, -1, -1, 0x19}, {0x41, -1, -1, 0x1E}, {0x53, -1, -1, 0x1F},
        {0x44, -1, -1, 0x20}, {0x46, -1, -1, 0x21}, {0x47, -1, -1, 0x22}, {0x48, -1, -1, 0x23}, {0x4A, -1, -1, 0x24},
        {0x4B, -1, -1, 0x25}, {0x4C, -1, -1, 0x26}, {0x5A, -1, -1, 0x2C}, {0x58, -1, -1, 0x2D}, {0x43, -1, -1, 0x2E},
        {0x56, -1, -1, 0x2F}, {0x42, -1, -1, 0x30}, {0x4E, -1, -1, 0x31}, {0x4D, -1, -1, 0x32}, {0xDB, -1, -1, 0x1A},
        {0xDD, -1, -1, 0x1B}, {0xDC, -1, -1, 0x2B}, {0xBA, -1, -1, 0x27}, {0xDE, -1, -1, 0x28}, {0xBC, -1, -1, 0x33},
        {0xBE, -1, -1, 0x34}, {0xBF, -1, -1, 0x35}, {0xC0, -1, -1, 0x29}, {0x60, -1, -1, 0x52}, {0x61, -1, -1, 0x4F},
        {0x62, -1, -1, 0x50}, {0x63, -1, -1, 0x51}, {0x64, -1, -1, 0x4B}, {0x65, -1, -1, 0x4C}, {0x66, -1, -1, 0x4D},
        {0x67, -1, -1, 0x47}, {0x68, -1, -1, 0x48}, {0x69, -1, -1, 0x49}, {0x6A, -1, -1, 0x37}, {0x6B, -1, -1, 0x4E},
        {0x6D, -1, -1, 0x4A}, {0x6E, -1, -1, 0x53}, {0x6F, -1, -1, 0xB5}, {0x70, -1, -1, 0x3B}, {0x71, -1, -1, 0x3C},
        {0x72, -1, -1, 0x3D}, {0x73, -1, -1, 0x3E}, {0x74, -1, -1, 0x3F}, {0x75, -1, -1, 0x40}, {0x76, -1, -1, 0x41},
        {0x77, -1, -1, 0x42}, {0x78, -1, -1, 0x43}, {0x79, -1, -1, 0x44}, {0x7A, -1, -1, 0x57}, {0x7B, -1, -1, 0x58},
        {0x7C, -1, -1, 0x64}, {0x7D, -1, -1, 0x65}, {0x7E, -1, -1, 0x66}, {0x90, -1, -1, 0x45}, {0x91, -1, -1, 0x46},
};

// These sizes must equal the bounds in the extern declarations of KeyTables.h; adding or removing
// a row fails the build here until both counts are changed.
static_assert(std::size(KeyNameTable) == 123);
static_assert(std::size(VkToDikTable) == 115);

// Any index is accepted: one at or past kActionRows, or an empty row such as 16, gives "" rather
// than reading past the table or returning null.
const char* ActionName(size_t row) { return row < kActionRows && ActionTable[row].name ? ActionTable[row].name : ""; }

// Returns the name of the first row with this code; code 0 always falls through to "" because no
// row holds it.
const char* KeyCodeToName(uint32_t code) {
    for (const KeyNameRow& row : KeyNameTable)
        if (row.code == code) return row.name;
    return "";
}

// snprintf cuts the text to fit 127 characters plus the terminator. Example: action "Jump" with
// slot 2 gives "Command Jump - Key3", because the slot is shown counting from 1.
void BindingValueName(char (&out)[128], const char* action, int slot) {
    std::snprintf(out, sizeof out, "Command %s - Key%d", action, slot + 1);
}

uint32_t KeyNameToCode(const char* name) {
    // A null name gives 0, the same no-key code that an unknown or empty name gets from the loop
    // below.
    if (!name) return 0;
    for (const KeyNameRow& row : KeyNameTable)
        if (std::strcmp(row.name, name) == 0) return row.code;
    return 0;
}

uint32_t KeyMessageToCode(uint32_t vk, uint32_t lParam) {
    // The extended bit is reduced to 0 or 1 so it can be compared with a row's extended field,
    // where -1 accepts either value.
    const int32_t extended = os::KeyData::IsExtended(lParam) ? 1 : 0;
    const int32_t scan = static_cast<int32_t>(os::KeyData::ScanCode(lParam));
    // The first row that fits wins, so rows that test the extended bit or scan code must stay
    // ahead of wildcard rows for the same key. Example: vk 0x10 with scan 42 matches {0x10, -1,
    // 42, 0x2A} and gives 0x2A (LShift); scan 54 gives 0x36 (RShift); any other scan finds no row
    // and gives 0.
    for (const VkToDikRow& row : VkToDikTable) {
        if (static_cast<uint32_t>(row.vk) != vk) continue;
        if (row.extended != -1 && row.extended != extended) continue;
        if (row.scan != -1 && row.scan != scan) continue;
        return static_cast<uint32_t>(row.code);
    }
    // 0 is the no-key code, the same value KeyNameToCode returns for an unknown name.
    return 0;
}
