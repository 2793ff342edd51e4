// The calls the world library makes into the parts above it while it loads
// and runs a level (entity spawning, models, renderers, the graphics
// server's pages, message box). Each is a plain function pointer with a
// no-op default, so the loader stands alone and tests can count the calls.
//
// One installer fills it: InstallWorldLoadHooks (src/join), called from
// JoinSubsystems. It starts from the defaults and lets each part fill its
// members (FillEntityLoadHooks, FillModelLoadHooks, FillRendererLoadHooks,
// FillOpenGlLoadHooks); a test that stands in for the join calls the same
// fillers on gWorldLoadHooks.
#pragma once
#include <cstdint>

class AliasModel;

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
    // The model entities find their model by name and ask its frame count
    // (default: no model is found).
    AliasModel* (*findModel)(const char* name);
    int (*modelFrameCount)(const AliasModel* model);
    // Looks a named page up in the metaset; non-zero when it is there
    // (default: every name is missing).
    int (*mediaPixmapLookup)(const char* name);
};

// Every member set to its no-op default.
WorldLoadHooks DefaultWorldLoadHooks();

extern WorldLoadHooks gWorldLoadHooks;
