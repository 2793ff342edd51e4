// Opening a level for drawing, as the level screen does around a level: the
// software renderer readied for it (through gRenderHooks: the colour mode of
// the display, its surface cache, the light styles made afresh), the renderer
// chosen made current before the load (which loads the sky), the texture
// search path; and closing it again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Vector3.h"

class Renderer;

struct RenderLevelOptions {
    int32_t pixel555 = 0;
    // The renderer made current for the load; null: the software renderer.
    Renderer* renderer = nullptr;
    // Directories searched for the level's texture file, each ending with a
    // separator; empty: the texture search path.
    std::vector<std::string> textureDirs;
    // The level file's key; empty: the key of the settings.
    std::string key;
};

// 1 when the level loaded and is valid; 0 otherwise (with report lines).
int32_t OpenRenderLevel(const char* fileName, const RenderLevelOptions& options);
// Ends the level: every cached surface released, the texture file closed,
// the light styles freed, the entities cleared, no renderer drawing.
void CloseRenderLevel();

// The directories of the texture search path, expanded.
std::vector<std::string> TextureSearchDirs();

// One frame of the open level into a width x height buffer of 16-bit
// pixels (pitch 2 x width) through RenderView; 0 when it was refused.
int32_t RenderLevelFrame(uint16_t* pixels, int32_t width, int32_t height, const Vector3& position,
                         const uint16_t angles[3]);
