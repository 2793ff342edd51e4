/*
 * Readies a level for drawing and ends it again. OpenRenderLevel lets the software renderer
 * prepare through gRenderHooks and makes a renderer current. It falls back to the software one
 * when another renderer was chosen and the load hooks report no OpenGL renderer. It then clears
 * the view's walk state and loads the level with the key and texture directories from the options,
 * or from the settings and search path. CloseRenderLevel undoes this, and RenderLevelFrame draws
 * one frame over the whole buffer.
 */
#include "render/RenderLevel.h"

#include "core/Report.h"
#include "core/SearchPaths.h"
#include "render/CurrentRenderer.h"
#include "render/RenderView.h"
#include "render/View.h"
#include "world/BspKey.h"
#include "world/BspWorld.h"
#include "world/EntityDef.h"
#include "world/WorldLoadHooks.h"

std::vector<std::string> TextureSearchDirs() {
    std::vector<std::string> dirs;
    SearchPathIterator it;
    it.Start(SEARCH_KEL);
    while (const char* dir = it.Next()) dirs.emplace_back(dir);
    return dirs;
}

int32_t OpenRenderLevel(const char* fileName, const RenderLevelOptions& options) {
    // The hook runs whenever it is installed, even when another renderer is chosen, so the
    // software renderer is readied as the fallback; without the hook it is null.
    Renderer* software = gRenderHooks.openLevel ? gRenderHooks.openLevel(options.pixel555) : nullptr;
    gCurrentRenderer.SetDrawing(options.renderer ? options.renderer : software);
    // A renderer the level cannot be prepared for (an OpenGL one without
    // its context) leaves the level to the software renderer.
    if (options.renderer && options.renderer != software && !gWorldLoadHooks.rendererIsGL()) {
        Report("The level is drawn by the software renderer: the renderer chosen is not ready");
        gCurrentRenderer.SetDrawing(software);
    }
    // Clearing the leaf, node and face bit sets and the camera leaf keeps the previous level's
    // walk state from carrying over.
    gView->Clear();
    BspLoadInputs inputs;
    inputs.key = options.key.empty() ? BspKeyFromSettings() : options.key;
    inputs.textureDirs = options.textureDirs.empty() ? TextureSearchDirs() : options.textureDirs;
    // Only a load result of exactly 1 counts as success; any other value becomes 0.
    return BspWorld::Load(fileName, inputs) == 1 ? 1 : 0;
}

void CloseRenderLevel() {
    if (gRenderHooks.closeLevel) gRenderHooks.closeLevel();
    ClearEntities();
    gCurrentRenderer.SetDrawing(nullptr);
}

int32_t RenderLevelFrame(uint16_t* pixels, int32_t width, int32_t height, const Vector3& position,
                         const uint16_t angles[3]) {
    return RenderView(WholeScreenViewport(width, height, pixels, 2 * width), position, angles);
}
