// The calls a level load makes into other parts of the engine (entity
// spawning, models, renderers, message box). Each is a plain function
// pointer with a no-op default, so the loader stands alone and tests can
// count the calls; the entities, the models and the renderers install
// theirs when the program joins its subsystems.
#pragma once
#include <cstdint>

struct WorldLoadHooks {
    // Entities: spawn the objects from gEntityDefs after a successful parse;
    // delete every entity object and clear the target-name registry; give
    // every entity the chance to load its resources.
    void (*spawnEntities)();
    void (*clearEntityObjects)();
    void (*loadEntityResources)();
    // Whether the current renderer is the OpenGL one; then the models'
    // textures are created and the level prepared for it.
    bool (*rendererIsGL)();
    void (*createModelTextures)();
    void (*prepareLevelGL)();
    // Renderer set-up from the worldspawn keys and the texture file.
    void (*readWorldspawnColors)();
    void (*buildGammaRamps)();
    void (*buildPaletteLightTable)(int paletteIndex, const uint8_t* palette);
    void (*loadSky)();
    void (*setNoLighting)(int noLighting);
    // A message box with an OK button and no owner window.
    void (*showError)(const char* caption, const char* text);
};

// Every member set to its no-op default.
WorldLoadHooks DefaultWorldLoadHooks();

extern WorldLoadHooks gWorldLoadHooks;
