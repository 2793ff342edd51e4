/*
 * Formats each message into a stack buffer and passes it only to the optional watch hook.
 */
#include "core/DebugSink.h"

#include <cstdarg>
#include <cstdio>

void DebugSink::Print(const char* format, ...) const {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (watch) watch(buffer);
}
