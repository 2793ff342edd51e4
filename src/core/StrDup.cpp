/*
 * Copies a text onto the heap with its terminator; null gives null.
 */
#include "core/StrDup.h"

#include <cstring>

char* StrDup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}
