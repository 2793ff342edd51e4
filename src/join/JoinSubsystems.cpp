#include "join/JoinSubsystems.h"

#include "console/Console.h"
#include "gfx2d/GraphicServer.h"
#include "menu/MenuScreen.h"
#include "models/ModelList.h"
#include "models/ModelTables.h"
#include "platform/PlatformServices.h"
#include "platform/RendererChoice.h"
#include "platform/Startup.h"
#include "render_gl/OpenGlServices.h"
#include "render_sl/RendererLoadHooks.h"
#include "render_sl/ShadeTables.h"
#include "sim/LevelScreen.h"
#include "world/Entity.h"
#include "world/WorldLoadHooks.h"

namespace {

// The loader's own box (the level's texture file not found): the caption it
// gives, an OK button, over the program's window as every box of its is.
void ShowWorldLoadError(const char* caption, const char* text) { ShowCaptionedMessageBox(caption, text, kBoxPlain); }

// The one installer of gWorldLoadHooks: the defaults, then each part above
// the world fills its members.
void InstallWorldLoadHooks() {
    WorldLoadHooks hooks = DefaultWorldLoadHooks();
    FillEntityLoadHooks(&hooks);
    FillModelLoadHooks(&hooks);
    FillRendererLoadHooks(&hooks);
    FillOpenGlLoadHooks(&hooks);
    hooks.mediaPixmapLookup = GraphicServer::GetNamedPixmap;
    hooks.showError = ShowWorldLoadError;
    gWorldLoadHooks = hooks;
}

// The one installer of gPlatformServices.
void InstallPlatformServices() {
    PlatformServices services;
    services.makeMenuScreen = MakeMenuScreen;
    services.makeLevelScreen = MakeLevelScreen;
    services.scanModelDirectories = [] { gModelList.ScanDirectories(); };
    gPlatformServices = services;
}

} // namespace

void JoinSubsystems() {
    InstallWorldLoadHooks();
    InstallRenderHooks();
    InstallModelTextureHooks();
    InstallOpenGlServices();
    InstallPlatformServices();
    gMakeLevelConsole = MakeLevelConsole;
    gModelShadePalette = &gMdlPalette[0][0];
}
