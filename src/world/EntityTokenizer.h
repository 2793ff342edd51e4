// The tokenizer of a level's entity text: quoted strings, words, the six
// one-character tokens { } ( ) ' : and "//" line comments. One shared
// cursor and one shared 200-byte token buffer; not re-entrant.
#pragma once

constexpr int ENTITY_TOKEN_SIZE = 200;

// Sets the cursor to a zero-terminated text (null: no text).
void SetParseText(const char* text);

// The next token in the shared buffer, or null at the end of the text.
const char* NextToken();
