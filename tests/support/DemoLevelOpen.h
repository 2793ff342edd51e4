// The demo level opened for the software renderer as the bench and the
// program open it, with what the opening changes (the current renderer, the
// surface cache, the load hooks) put back when this goes.
#pragma once
#include "render/CurrentRenderer.h"
#include "render/RenderLevel.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/SurfaceCacheInstance.h"
#include "support/DemoData.h"
#include "support/SavedGlobal.h"
#include "world/BspKey.h"
#include "world/WorldLoadHooks.h"

class DemoLevelOpen {
public:
    DemoLevelOpen() = default;
    DemoLevelOpen(const DemoLevelOpen&) = delete;
    DemoLevelOpen& operator=(const DemoLevelOpen&) = delete;
    ~DemoLevelOpen() { Close(); }

    // False when the level did not open (report lines say why). The
    // renderer asked for; null: the software renderer.
    bool Open(Renderer* renderer = nullptr) {
        RenderLevelOptions options;
        options.textureDirs = {BuildFile("data/")};
        options.key = kDefaultBspKey;
        options.renderer = renderer;
        FillRendererLoadHooks(&gWorldLoadHooks);
        InstallRenderHooks();
        opened_ = OpenRenderLevel(DemoLevelPath().c_str(), options) == 1;
        return opened_;
    }
    void Close() {
        if (opened_) CloseRenderLevel();
        opened_ = false;
    }

private:
    SavedGlobal<CurrentRenderer> renderer_{gCurrentRenderer};
    SavedGlobal<SurfaceCache*> cache_{gSurfaceCache};
    SavedGlobal<WorldLoadHooks> hooks_{gWorldLoadHooks};
    bool opened_ = false;
};
