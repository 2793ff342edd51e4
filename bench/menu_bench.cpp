// The menu in-process on the headless window and display with a fake
// clock: from the program's start to the first menu frame (on a fresh
// settings file and on one holding 20 configuration sets), and the full
// redraw (message 113) and the pointer-move redraw of the main and video
// pages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "console/Console.h"
#include "core/MessageQueue.h"
#include "core/MessageTypes.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "join/JoinSubsystems.h"
#include "menu/MenuPage.h"
#include "menu/MenuScreen.h"
#include "os/Clock.h"
#include "os/EventTranslator.h"
#include "os/MessageBox.h"
#include "os/headless/HeadlessDisplay.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/HeadlessWindow.h"
#include "os/headless/ScriptedEventSource.h"
#include "platform/Game.h"
#include "platform/InputDevices.h"
#include "platform/KeyTables.h"
#include "platform/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/Startup.h"
#include "sim/ParameterTables.h"

namespace {

using Clock = std::chrono::steady_clock;
using MenuWork = std::function<void(MenuScreen&)>;
MenuWork gWork;
bool gWorkRan = false;
// When the program was handed over to: after the preparation, which the
// start-up figure leaves out.
Clock::time_point gStarted{};

// A menu that does the benchmark's work once it is open (its first frame
// presented), then ends the program.
class BenchMenu : public MenuScreen {
public:
    using MenuScreen::MenuScreen;
    int OnEvent(const Message* m) override {
        if (m->type != MEV_OPENED) return MenuScreen::OnEvent(m);
        gWork(*this);
        gWorkRan = true;
        if (result) result->SetCode(ST_OK);
        quitFlag = 1;
        return 1;
    }
};

// Writes n configuration sets as the console saves them: the simulation's
// variables and states, and the controls with the mouse switches.
void WriteSets(int n) {
    gSettings.SetNames(setting::kCompany, setting::kProgram);
    Settings::Batch batch(gSettings);
    for (int s = 0; s < n; ++s) {
        const std::string name = "-set" + std::to_string(s);
        SettingsKey env = gSettings.OpenSection((setting::section::kEnvironment + name).c_str());
        for (const ConsoleVariable& row : ConsoleVariableTable) {
            if (row.isInteger)
                gSettings.WriteInt(env, row.name, *row.intValue);
            else
                gSettings.WriteFloat(env, row.name, *row.floatValue);
        }
        for (const ConsoleState& row : ConsoleStateTable) gSettings.WriteInt(env, row.name, *row.value);
        SettingsKey controls = gSettings.OpenSection(("Controls" + name).c_str());
        gSettings.WriteInt(controls, "Reverse Mouse Direction Up/Down", 0);
        gSettings.WriteInt(controls, "Use Mouse Control", 1);
        for (const ActionRow& row : ActionTable) {
            if (!row.name) continue;
            for (int k = 0; k < 3; ++k) {
                char value[128];
                BindingValueName(value, row.name, k);
                gSettings.WriteString(controls, value, KeyCodeToName(row.keys[k]));
            }
        }
    }
}

// Runs the program from the build directory, the menu doing work when it
// opens; false when the menu did not open.
bool RunInMenu(MenuWork work, int sets = 0) {
    gWorkRan = false;
    if (!RunBenchProgram("menu", BenchBackend::Headless, [&] {
            if (sets) WriteSets(sets);
            gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
                return std::make_unique<BenchMenu>(r);
            };
            gWork = std::move(work);
            gWorkRan = false;
            gStarted = Clock::now();
        }))
        return false;
    return gWorkRan;
}

// Start to the first menu frame: the whole start-up, the menu's set-up and
// its first full frame; writing the sets beforehand, the menu's end and the
// shutdown are not timed.
void BM_MenuStartToFirstFrame(benchmark::State& state) {
    const int sets = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Clock::time_point opened{};
        if (!RunInMenu([&](MenuScreen&) { opened = Clock::now(); }, sets)) {
            state.SkipWithError("the menu did not open");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(opened - gStarted).count());
    }
}
BENCHMARK(BM_MenuStartToFirstFrame)->Arg(0)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void ShowPage(MenuScreen& menu, uint32_t id) {
    menu.page.reset();
    menu.page = MakeMenuPage(id, &menu);
    const Message refresh{EV_REFRESH, 0, 0};
    menu.OnEvent(&refresh);
    gMessageQueue.Clear();
}

// Message 113 on page range(0): the whole frame drawn and presented.
void BM_MenuFullRedraw(benchmark::State& state) {
    const auto id = static_cast<uint32_t>(state.range(0));
    const bool ran = RunInMenu([&](MenuScreen& menu) {
        ShowPage(menu, id);
        const Message refresh{EV_REFRESH, 0, 0};
        for (auto _ : state) {
            menu.OnEvent(&refresh);
            gMessageQueue.Clear();
        }
    });
    if (!ran) state.SkipWithError("the menu did not open");
}
BENCHMARK(BM_MenuFullRedraw)->ArgName("page")->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

// A one-pixel pointer move on page range(0) over its buttons, and the
// redraw of what it changed.
void BM_MenuPointerMoveRedraw(benchmark::State& state) {
    const auto id = static_cast<uint32_t>(state.range(0));
    const bool ran = RunInMenu([&](MenuScreen& menu) {
        ShowPage(menu, id);
        menu.pointerWidget.MoveToScreen(320, 240);
        int32_t dx = 1;
        for (auto _ : state) {
            const Message move{EV_MOUSE_MOVE, dx, 0};
            menu.OnEvent(&move);
            Message next;
            while (gMessageQueue.Get(&next)) menu.OnEvent(&next);
            dx = -dx;
        }
    });
    if (!ran) state.SkipWithError("the menu did not open");
}
BENCHMARK(BM_MenuPointerMoveRedraw)->ArgName("page")->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

} // namespace
