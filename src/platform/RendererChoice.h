// The choice between the software renderer and the OpenGL library named in
// the settings. The OpenGL renderer fills in these services when it is
// built in; without them every OpenGL choice falls back to software.
#pragma once
#include <cstdint>

class SettingsKey;

struct OpenGlServices {
    bool (*loadLibrary)(const char* name) = nullptr; // false when it cannot be loaded
    void (*unloadLibrary)() = nullptr;
    void (*readOptions)(const SettingsKey& key) = nullptr;
    void (*freeLevelObjects)() = nullptr;
    void (*saveOptions)() = nullptr;
    // Reads the frame as rows bottom-up, R, G, B, A; false on failure.
    bool (*readPixels)(int32_t width, int32_t height, uint8_t* rgba) = nullptr;
};

extern OpenGlServices gOpenGl;
// "GameMode"/"Renderer" as last chosen; 0 is the software renderer.
extern int32_t gSelectedRenderer;
// The current renderer is the OpenGL one.
extern bool gOpenGlRendererCurrent;
