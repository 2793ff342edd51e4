// Puts the OpenGL renderer and its library loader behind the platform's
// OpenGL services, the models' texture calls and the level loader's OpenGL
// steps.
#pragma once

struct WorldLoadHooks;

// Fills gOpenGl (src/platform/RendererChoice.h).
void InstallOpenGlServices();
// Fills gModelTextureHooks (src/models/AliasModel.h).
void InstallModelTextureHooks();
// Fills the level loader's OpenGL members: whether the OpenGL renderer is
// current and ready, and its level preparation.
void FillOpenGlLoadHooks(WorldLoadHooks* hooks);
