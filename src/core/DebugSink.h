// Where both renderers send their formatted option messages; the texts
// are formatted and dropped, nothing is written anywhere.
#pragma once
#include <cstdint>

class DebugSink {
public:
    // Formats into a 1024-byte buffer (a longer text is cut) and drops it.
    void Print(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    uint32_t level = 0;
    // Shown each formatted text before it is dropped, when set (a test's
    // window on what the renderers announce).
    void (*watch)(const char* text) = nullptr;
};

extern DebugSink gDebugSink;
