/*
 * Splits entity text into tokens through one static cursor. Each NextToken call skips separator
 * bytes and // comments up to the line end. It then copies one of three things into the shared
 * gToken buffer: a quoted string without its quotes, one of the six single-character tokens, or a
 * run of other bytes. SetParseText must run first, and each call overwrites the previous token.
 */
#include "world/EntityTokenizer.h"

#include <cstring>

namespace {
const char* gCursor = nullptr;
char gToken[ENTITY_TOKEN_SIZE];

// Blanks, control characters and bytes 128 to 255 all separate tokens.
bool IsSeparatorByte(char c) { return static_cast<signed char>(c) <= 32; }
// strchr would match the terminating zero of its own set, so the zero byte is excluded first;
// without that check the end of the text would read as a token.
bool IsSingleCharToken(char c) { return c != 0 && std::strchr("{}()':", c) != nullptr; }

// Appends one character, keeping the first ENTITY_TOKEN_SIZE - 1.
void Append(int& length, char c) {
    if (length < ENTITY_TOKEN_SIZE - 1) gToken[length++] = c;
}
} // namespace

void SetParseText(const char* text) { gCursor = text; }

const char* NextToken() {
    if (!gCursor) return nullptr;
    for (;;) {
        while (*gCursor != 0 && IsSeparatorByte(*gCursor)) ++gCursor;
        if (*gCursor == 0) return nullptr;
        if (gCursor[0] == '/' && gCursor[1] == '/') {
            while (*gCursor != 0 && *gCursor != '\n') ++gCursor;
            if (*gCursor == 0) return nullptr;
            ++gCursor;
            continue;
        }
        break;
    }
    int length = 0;
    // An empty quoted string yields an empty token, not null, so only the end of the text returns
    // null. A word such as a//b is one token, since a comment is only recognised where a token
    // would start.
    if (*gCursor == '"') {
        ++gCursor;
        while (*gCursor != 0 && *gCursor != '"') Append(length, *gCursor++);
        if (*gCursor == '"') ++gCursor; // an unterminated quote stops at the zero
    } else if (IsSingleCharToken(*gCursor)) {
        Append(length, *gCursor++);
    } else {
        while (*gCursor != 0 && !IsSeparatorByte(*gCursor) && !IsSingleCharToken(*gCursor)) Append(length, *gCursor++);
    }
    gToken[length] = 0;
    return gToken;
}
