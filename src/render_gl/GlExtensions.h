// What the driver offers, from its version and extension strings.
#pragma once

struct GlCaps {
    bool textureObjects = false;
    bool vertexArrays = false;
    bool palettedTextures = false;
    void* colorTable = nullptr; // "glColorTableEXT", asked for only when listed
};

// True when one white-space separated word of the list equals name.
bool HasGlExtension(const char* list, const char* name);

// A version beginning "1.1" has texture objects and vertex arrays; others
// go by the extension list. getProc asks the driver for an extension entry.
GlCaps DetectGlCaps(const char* version, const char* extensions, void* (*getProc)(const char* name));
