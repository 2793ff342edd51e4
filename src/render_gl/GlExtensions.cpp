/*
 * Reads the driver's capabilities from its version and extension strings. HasGlExtension matches
 * whole words of the blank-separated list, and DetectGlCaps uses it to fill a GlCaps. A version
 * beginning "1.1" sets texture objects and vertex arrays directly, and the colour-table entry is
 * asked for only on the extension path.
 */
#include "render_gl/GlExtensions.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

bool HasGlExtension(const char* list, const char* name) {
    if (!list || !name || !name[0]) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; *p;) {
        while (*p && IsBlank(*p)) ++p;
        const char* word = p;
        while (*p && !IsBlank(*p)) ++p;
        // A word must match in full, so a name that is only a prefix of a listed word does not
        // count.
        if (size_t(p - word) == length && std::memcmp(word, name, length) == 0) return true;
    }
    return false;
}

GlCaps DetectGlCaps(const char* version, const char* extensions, void* (*getProc)(const char* name)) {
    GlCaps caps;
    // Only the first three characters are compared; under this branch colorTable is never asked
    // for.
    if (version && std::strncmp(version, "1.1", 3) == 0) {
        caps.textureObjects = true;
        caps.vertexArrays = true;
    } else {
        caps.textureObjects = HasGlExtension(extensions, "GL_EXT_texture_object");
        caps.vertexArrays = HasGlExtension(extensions, "GL_EXT_vertex_array");
        if (HasGlExtension(extensions, "GL_EXT_paletted_texture") && getProc) {
            caps.colorTable = getProc("glColorTableEXT");
            caps.palettedTextures = caps.colorTable != nullptr;
        }
    }
    // This second name is checked on either branch and sets palettedTextures without fetching a
    // colour-table entry.
    if (HasGlExtension(extensions, "GL_EXT_paletted_textures")) caps.palettedTextures = true;
    return caps;
}
