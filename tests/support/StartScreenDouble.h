// A stand-in for the menu in the platform's own tests: on its first run it
// chooses the level as the start page does (the argument text when it
// names a readable file, else the default level of the settings) and ends
// with code 4. Later runs clear the frame and wait: Enter starts the level
// again, Escape and the quit messages end the program (code ST_OK). As the
// level screen's stand-in it behaves the same way.
#pragma once
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/MessageQueue.h"
#include "core/Report.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "os/EventTranslator.h"
#include "os/Path.h"
#include "platform/Game.h"
#include "platform/MainWindow.h"
#include "platform/Screen.h"
#include "platform/Startup.h"

class StartScreenDouble : public Screen {
public:
    explicit StartScreenDouble(ScreenResult* result) : Screen(result) {}
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }

    int Redraw() override {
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

    int Run() override {
        Screen::Run();
        if (!Init()) return 0;
        if (result) result->SetCode(0);
        Redraw();
        const auto afterTurn = [this] {
            if (!quitFlag && !levelChosen) ChooseLevel();
            if (!quitFlag && gEventTranslator) gEventTranslator->Wait(16);
        };
        if (!RunScreenTurns(TurnLoop::kEveryMessage, nullptr, afterTurn) && result) result->SetCode(ST_OK);
        Done();
        gMessageQueue.Clear();
        return 1;
    }

    int OnEvent(const Message* m) override {
        if (m->type == EV_ENTER) {
            ChooseLevel();
            return 1;
        }
        return Screen::OnEvent(m);
    }

    void ChooseLevel() {
        levelChosen = true;
        std::string name;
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
            if (!result->SetName(name.c_str())) return;
            result->SetCode(ST_START_LEVEL);
        }
        quitFlag = 1;
    }

    static std::unique_ptr<Screen> Make(ScreenResult* r) { return std::make_unique<StartScreenDouble>(r); }
    // The next run is a first run again (a new program start).
    static void ResetFirstRun() { levelChosen = false; }

private:
    static inline bool levelChosen = false;
};
