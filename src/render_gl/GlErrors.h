// OpenGL errors, read at a few fixed points and written as one line to
// the standard error stream; the program goes on.
#pragma once
#include <cstdint>

// The name of an error code ("UNKNOWN" for codes without one).
const char* GlErrorName(uint32_t code);
// Reads a pending error and writes "GL-ERROR(tag): NAME(code)"; a second
// pending error is cleared unreported. 1 when there was one.
int ReportGlError(int32_t tag);
