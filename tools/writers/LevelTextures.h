// Generated textures of compiled levels, written as the level's texture
// file: 8-bit lit textures on one shared palette, 16-bit warped liquids and
// a 16-bit six-face sky with guard rows around each mip level.
#pragma once
#include <string>
#include <vector>

#include "writers/KelWriter.h"
#include "writers/LevelDescription.h"

enum class TextureKindClass { Lit, Warped, Sky };

// The class of a generator kind; false for an unknown kind.
bool ClassifyTextureKind(const std::string& kind, TextureKindClass& out);

// The texture file of the textures in order (texture index = position);
// false with a message for an unknown kind or a size that is not a power
// of two from 8 to 256 (a sky must be 256 square).
bool BuildLevelTextures(const std::vector<LevelTexture>& textures, KelFileSpec& out, std::string& error);
