#include "platform/TemporaryStartScreen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "os/Path.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/ScreenFactories.h"
#include "platform/Startup.h"

namespace {

// One turn lasts at least this long while nothing happens, so the screen
// does not spin.
constexpr uint32_t kTurnMs = 16;

std::unique_ptr<Screen> MakeTemporaryStartScreen(ScreenResult* result) {
    return std::make_unique<TemporaryStartScreen>(result);
}

} // namespace

ScreenFactory gMakeMenuScreen = MakeTemporaryStartScreen;
ScreenFactory gMakeLevelScreen = MakeTemporaryStartScreen;

int TemporaryStartScreen::Redraw() {
    SurfaceDesc surface;
    if (!gGame.LockDrawSurface(&surface)) {
        gMessageQueue.PostCode(EV_REFRESH);
        return 1;
    }
    for (int32_t y = 0; y < surface.height; ++y)
        std::memset(reinterpret_cast<uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(y) * surface.pitch, 0,
                    static_cast<size_t>(surface.width) * 2);
    gGame.UnlockDrawSurface();
    gGame.DrawFpsOverlay();
    gGame.Present();
    return 1;
}

int TemporaryStartScreen::Run() {
    Screen::Run();
    if (!Init()) return 0;
    if (result) result->SetCode(0);
    Redraw();
    const auto afterMessages = [this] {
        // The first turn has answered what was waiting: now the level.
        if (!levelChosen) ChooseLevel();
        if (!quitFlag && gEventTranslator) gEventTranslator->Wait(kTurnMs);
    };
    // The window's quit message ends the program as a quit does.
    if (!RunScreenTurns(TurnLoop::kEveryMessage, nullptr, afterMessages) && result) result->SetCode(ST_OK);
    Done();
    gMessageQueue.Clear();
    return 1;
}

int TemporaryStartScreen::OnEvent(const Message* m) {
    if (m->type == EV_ENTER) {
        ChooseLevel();
        return 1;
    }
    return Screen::OnEvent(m);
}

void TemporaryStartScreen::ChooseLevel() {
    levelChosen = true;
    std::string name;
    // An argument text that names no readable file is passed over (and
    // left as it is for whoever reads it next).
    if (gCommandLine && gCommandLine[0]) {
        if (FILE* f = os::OpenFile(gCommandLine, "rb")) {
            std::fclose(f);
            Report("Loading BSP file name from command line");
            name = gCommandLine;
        }
    }
    if (name.empty()) {
        char file[Settings::kValueSize];
        gSettings.ReadString("Path", "ZORBSPFile", file, "Prez.bsp");
        Report("Loading default BSP file name");
        name = std::string(gBspDir) + file;
    }
    Report("BSP file name %s", name.c_str());
    if (result) {
        // A name too long for the record starts nothing.
        if (!result->SetName(name.c_str())) return;
        result->SetCode(ST_START_LEVEL);
    }
    quitFlag = 1;
}
