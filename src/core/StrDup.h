// A heap copy of a text (released with delete[]); null gives null.
#pragma once

char* StrDup(const char* text);
