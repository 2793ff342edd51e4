/*
 * Builds the default hook table, pointing every member at a local function that does nothing or
 * returns false, null or 0. The global table is initialised from it, so a hook called before any
 * installer runs still has a target.
 */
#include "world/WorldLoadHooks.h"

namespace {
void Nothing() {}
bool NotGL() { return false; }
void NoLightTable(int, const uint8_t*) {}
void NoLightingFlag(int) {}
void NoMessage(const char*, const char*) {}
AliasModel* NoModel(const char*) { return nullptr; }
int NoFrames(const AliasModel*) { return 0; }
int NoPixmap(const char*) { return 0; }
} // namespace

WorldLoadHooks DefaultWorldLoadHooks() {
    WorldLoadHooks hooks;
    hooks.spawnEntities = Nothing;
    hooks.clearEntityObjects = Nothing;
    hooks.loadEntityResources = Nothing;
    hooks.rendererIsGL = NotGL;
    hooks.createModelTextures = Nothing;
    hooks.prepareLevelGL = Nothing;
    hooks.readWorldspawnColors = Nothing;
    hooks.buildGammaRamps = Nothing;
    hooks.buildPaletteLightTable = NoLightTable;
    hooks.loadSky = Nothing;
    hooks.setNoLighting = NoLightingFlag;
    hooks.showError = NoMessage;
    hooks.findModel = NoModel;
    hooks.modelFrameCount = NoFrames;
    hooks.mediaPixmapLookup = NoPixmap;
    return hooks;
}

// Filled during static initialisation, so no caller needs to check a hook for null.
WorldLoadHooks gWorldLoadHooks = DefaultWorldLoadHooks();
