// A heap copy of a text (released with delete[]); null gives null.
#pragma once
#include <memory>

char* StrDup(const char* text);

// The same copy, owned; null gives an empty pointer.
inline std::unique_ptr<char[]> OwnedStrDup(const char* text) { return std::unique_ptr<char[]>(StrDup(text)); }
