// The parts of the OpenGL level preparation that need no OpenGL: the face
// order, and the plan of which texture gets which name slots.
#pragma once
#include <cstdint>

#include "render_gl/GlLevelData.h"

// Fills faceTexture and faceOrder for the loaded level: by the palette of
// the face's texture, its texture, texinfo and face index, each descending.
void OrderLevelFaces(GlLevelData* level);

struct GlTexturePlanProblems {
    int32_t texturesPastSlots = 0; // used textures beyond the name slots
    int32_t keysDropped = 0;       // 16-bit textures with a colour key
};

// Counts every texture's uses (its faces, and the sky texture) into the
// texture file's OpenGL entries, classifies each record into
// level->textures and gives the used ones with texels their name slots in
// index order (firstSlot, frames, size, alpha; kind GLTEX_FRAMES). Returns
// the number of names needed, at most the slot count.
int32_t PlanLevelTextures(GlLevelData* level, int32_t textureType, int32_t maxTextureSize, int32_t aspect8,
                          GlTexturePlanProblems* problems);
