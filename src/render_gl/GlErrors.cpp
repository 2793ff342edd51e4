/*
 * Names OpenGL error codes and reports a pending error through the loaded procedure table's
 * glGetError.
 */
#include "render_gl/GlErrors.h"

#include <cstdio>

#include "render_gl/GlProcTable.h"

namespace {

struct ErrorName {
    uint32_t code;
    const char* name;
};

constexpr ErrorName kErrorNames[] = {
        {1280, "INVALID_ENUM"},   {1281, "INVALID_VALUE"},   {1282, "INVALID_OPERATION"},
        {1283, "STACK_OVERFLOW"}, {1284, "STACK_UNDERFLOW"}, {1285, "OUT_OF_MEMORY"},
};

} // namespace

const char* GlErrorName(uint32_t code) {
    for (const ErrorName& row : kErrorNames)
        if (row.code == code) return row.name;
    return "UNKNOWN";
}

int ReportGlError(int32_t tag) {
    // Without a loaded glGetError nothing is read and 0 is returned.
    if (!gGl.glGetError) return 0;
    const GLenum code = gGl.glGetError();
    if (code == GL_NO_ERROR) return 0;
    std::fprintf(stderr, "GL-ERROR(%d): %s(%d)", int(tag), GlErrorName(code), int(code));
    gGl.glGetError();
    std::fprintf(stderr, "\n");
    return 1;
}
