#include "platform/TemporaryStartScreen.h"

#include <cstring>

#include "core/StatusCode.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/ScreenFactories.h"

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
    const auto waitATurn = [] {
        if (gEventTranslator) gEventTranslator->Wait(kTurnMs);
    };
    // The window's quit message ends the program as a quit does.
    if (!RunScreenTurns(TurnLoop::kEveryMessage, nullptr, waitATurn) && result) result->SetCode(ST_OK);
    Done();
    gMessageQueue.Clear();
    return 1;
}
