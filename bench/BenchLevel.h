// The level screens of the level benchmarks: the menu's place starts the
// demo level at once, and the level's loop is the benchmark's work, run
// once the level has started and taken its start message.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "core/StatusCode.h"
#include "platform/PlatformServices.h"
#include "platform/Startup.h"
#include "sim/LevelScreen.h"

using LevelWork = std::function<void(LevelScreen&)>;

namespace bench_level {

inline LevelWork gWork;
// Whether the level stands as the work needs it (null: always).
inline bool (*gReady)() = nullptr;
inline bool gWorkRan = false;

class WorkLevel : public LevelScreen {
public:
    using LevelScreen::LevelScreen;
    int Run() override {
        if (!StartLevel()) return 0;
        RunOneTurn(); // the start message: out of pointer mode
        if (!gReady || gReady()) {
            gWork(*this);
            gWorkRan = true;
        }
        EndLevel();
        if (result) result->SetCode(ST_OK);
        return 1;
    }
};

class DemoLevelMenu : public Screen {
public:
    using Screen::Screen;
    int TranslateMenuCommand(uint32_t id) override { return TranslateMenuCommandBase(id); }
    int Run() override {
        if (!result) return 0;
        result->SetName((std::string(gBspDir) + "Prez.bsp").c_str());
        result->SetCode(ST_START_LEVEL);
        return 1;
    }
};

} // namespace bench_level

// Runs the program on the backend with the level's loop replaced by work;
// `prepare` (settings) runs just before the program starts, `ready` says
// whether the started level is fit for the work. True when the work ran.
inline bool RunBenchLevel(const char* name, BenchBackend kind, LevelWork work,
                          const std::function<void()>& prepare = nullptr, bool (*ready)() = nullptr) {
    bench_level::gWorkRan = false;
    const bool started = RunBenchProgram(name, kind, [&] {
        gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<bench_level::DemoLevelMenu>(r);
        };
        gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<bench_level::WorkLevel>(r);
        };
        bench_level::gWork = std::move(work);
        bench_level::gReady = ready;
        bench_level::gWorkRan = false;
        if (prepare) prepare();
    });
    bench_level::gWork = nullptr;
    return started && bench_level::gWorkRan;
}
