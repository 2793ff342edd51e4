/*
 * Connects the software renderer to two hook tables. FillRendererLoadHooks points the world
 * loader's hooks at small adapters. InstallRenderHooks points gRenderHooks at the frame tick, the
 * opening and closing of a level, and the colour-table rebuilds. OpenLevel makes gSurfaceCache the
 * software renderer's cache, and NoLighting and CloseLevel then reach that cache through the
 * global, doing nothing while it is null.
 */
#include "render_sl/RendererLoadHooks.h"

#include "render/CurrentRenderer.h"
#include "render/ColorParams.h"
#include "render/GammaRamps.h"
#include "render/RenderView.h"
#include "render/Renderer.h"
#include "render_sl/LightStyles.h"
#include "render_sl/RendererSL.h"
#include "render_sl/ShadeTables.h"
#include "render_sl/SurfaceCache.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "render_sl/TexturePages.h"
#include "world/WorldLoadHooks.h"

namespace {

// A level starts: its light styles are made afresh (the previous level's
// were freed with its surfaces), then its colour keys are read.
void StartLevelColors() {
    CreateLightStyles();
    ReadWorldspawnColors();
}

// The texture file has just opened: its textures start without failures.
void OpenTexturesRamps() {
    ResetTexturePageStates();
    BuildGammaRamps();
}

// Indexes outside 0 to kMaxPalettes-1 are ignored, so no write goes past gPaletteLightTables.
void PaletteTable(int index, const uint8_t* palette) {
    if (index >= 0 && index < kMaxPalettes) BuildPaletteLightTable(palette, gPaletteLightTables[index]);
}

void Sky() {
    if (Renderer* r = gCurrentRenderer.Drawing()) r->LoadSky();
}

void NoLighting(int on) {
    if (gSurfaceCache) gSurfaceCache->SetNoLighting(on != 0);
}

Renderer* OpenLevel(int32_t pixel555) {
    ApplyColorMode(pixel555);
    // SoftwareRenderer builds the renderer on its first call, and its constructor already sets
    // gSurfaceCache. The assignment below puts the global back on this cache if another one was
    // installed since.
    RendererSL* renderer = SoftwareRenderer();
    gSurfaceCache = &renderer->Cache();
    CreateLightStyles();
    return renderer;
}

void CloseLevel() {
    if (gSurfaceCache) gSurfaceCache->Shutdown();
}

} // namespace

void FillRendererLoadHooks(WorldLoadHooks* hooks) {
    hooks->readWorldspawnColors = StartLevelColors;
    hooks->buildGammaRamps = OpenTexturesRamps;
    hooks->buildPaletteLightTable = PaletteTable;
    hooks->loadSky = Sky;
    hooks->setNoLighting = NoLighting;
}

void InstallRenderHooks() {
    gRenderHooks.frameTick = TickLightStyles;
    gRenderHooks.openLevel = OpenLevel;
    gRenderHooks.closeLevel = CloseLevel;
    gRenderHooks.setColorMode = ApplyColorMode;
    gRenderHooks.rampsChanged = RebuildAfterRamps;
}
