// The table of the program's 94 user-interface texts, looked up by id.
// The texts are Polish and stay Windows-1250 bytes (the fonts index their
// glyphs by byte); convert with cp1250::ToUtf8 where a text leaves for
// the system.
#pragma once
#include <cstdint>

struct UiTextRow {
    uint32_t id;
    const char* text;
};

constexpr uint32_t UI_TEXT_COUNT = 94;
extern const UiTextRow UiTextTable[UI_TEXT_COUNT];

// The text of an id, copied into a 512-byte buffer that the next call
// overwrites; an id not in the table gives an empty text (the buffer
// keeps its contents).
const char* GetUiText(uint32_t id);
// The same with a buffer of its own, so two texts can be held at once.
const char* GetUiText2(uint32_t id);

// The title line that opens the command-line usage text (Windows-1250).
extern const char* const gUsageTitle;
