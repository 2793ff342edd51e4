// A frame of the walk on the demo level under the OpenGL renderer, the
// whole program run in-process on an SDL offscreen window (Mesa's
// renderer), with no 2-D layer shown and with the console open over the
// view (standing still, or with the pointer moving every frame so the
// layers' picture changes), from where the walk starts; every
// frame ends with glFinish, so the time is the frame's drawing.
// LP_NUM_THREADS=0 gives the figures of one thread.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ProgramDir.h"
#include "core/Settings.h"
#include "core/StatusCode.h"
#include "join/JoinSubsystems.h"
#include "os/Clock.h"
#include "os/EventTranslator.h"
#include "os/MessageBox.h"
#include "os/headless/HeadlessMouse.h"
#include "os/sdl/SdlEventSource.h"
#include "os/sdl/SdlWindow.h"
#include "platform/CurrentRenderer.h"
#include "platform/Game.h"
#include "platform/InputDevices.h"
#include "platform/MainWindow.h"
#include "platform/PlatformServices.h"
#include "platform/RendererChoice.h"
#include "platform/Startup.h"
#include "render/Renderer.h"
#include "render_gl/GlProcTable.h"
#include "render_gl/RendererGL.h"
#include "sim/LevelScreen.h"
#include "sim/PhysicsBody.h"
#include "widgets/ConsoleDialog.h"

namespace {

using GlLevelWork = std::function<void(LevelScreen&)>;
GlLevelWork gGlWork;
bool gGlWorkRan = false;

class GlBenchLevel : public LevelScreen {
public:
    using LevelScreen::LevelScreen;
    int Run() override {
        if (!StartLevel()) return 0;
        RunOneTurn(); // the start message: out of pointer mode
        if (gCurrentRenderer.OpenGlDrawing()) {
            gGlWork(*this);
            gGlWorkRan = true;
        }
        EndLevel();
        if (result) result->SetCode(ST_OK);
        return 1;
    }
};

class GlBenchMenu : public Screen {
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

// The program with OpenGL chosen, in a window; false when the level did
// not run under OpenGL.
bool RunGlLevel(GlLevelWork work) {
    std::string pattern = "/tmp/zor-level-gl-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    const std::string scratch = pattern;
    setenv("ZOR_DRIVE_C", (scratch + "/drive_c").c_str(), 1);
    setenv("ZOR_LOCK_DIR", scratch.c_str(), 1);
    setenv("ZOR_CONFIG_DIR", (scratch + "/config").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path savedDir = std::filesystem::current_path();
    std::filesystem::current_path(ProgramDir());
    gGlWorkRan = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        // As in the program: the library stays loaded to the end.
        SDL_GL_LoadLibrary(nullptr);
        os::SdlWindow window;
        os::SdlEventSource events;
        os::EventTranslator translator{events};
        os::headless::HeadlessMouse mouse;
        os::RecordMessageBoxes(true);
        UsePlatformWindow(&window, &translator);
        UseDisplay(nullptr);
        UseDisplayFactory(MakeSdlMainWindowDisplay);
        UseMouseDevice(&mouse);
        ResetStartupState();
        JoinSubsystems();
        gPlatformServices.makeMenuScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<GlBenchMenu>(r);
        };
        gPlatformServices.makeLevelScreen = [](ScreenResult* r) -> std::unique_ptr<Screen> {
            return std::make_unique<GlBenchLevel>(r);
        };
        gGlWork = std::move(work);
        gSettings.SetNames("Tessaron", "ZOR Presentation");
        gSettings.WriteInt("GameMode", "Renderer", 1);
        gSettings.WriteString("Renderer Status\\OpenGL", "dll", "opengl.dll");
        gSettings.WriteInt("GameMode", "Game In Window", 1);
        const std::string line = "\"" + ProgramDir() + "/zor\" ";
        SetProcessCommandLine(line, line.size());
        WinMain(nullptr, nullptr, GetArgumentText(), 0);
        if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
        UseMouseDevice(nullptr);
        UseDisplayFactory(nullptr);
        UsePlatformWindow(nullptr, nullptr);
        os::RecordMessageBoxes(false);
        ResetStartupState();
    }
    std::filesystem::current_path(savedDir);
    std::filesystem::remove_all(scratch);
    return gGlWorkRan;
}

// The frame picture of the console window.
constexpr uint32_t kConsoleFrame = 3;

enum Layers { kNoLayer = 0, kConsole = 1, kConsoleAndMovingPointer = 2 };

void BM_LevelFrameGL(benchmark::State& state) {
    const auto layers = Layers(state.range(0));
    const bool ran = RunGlLevel([&](LevelScreen& level) {
        std::unique_ptr<ConsoleDialog> console;
        if (layers == kNoLayer) {
            for (uint32_t i = 0; i < level.overlays.Count(); ++i)
                if (level.overlays[i]) level.overlays[i]->Hide();
            level.infoPicture.Hide();
            level.pointerWidget.Hide();
        } else {
            // The console's window built over the live view, as it stands
            // once opened.
            console = std::make_unique<ConsoleDialog>(&level, 20, 0, kConsoleFrame, level.console.get());
            console->Build();
            level.pointerWidget.Show();
        }
        uint32_t frame = 0;
        for (auto _ : state) {
            if (layers == kConsoleAndMovingPointer) level.pointerWidget.MoveBy(frame % 2 ? -3 : 3, 0);
            level.RenderFrame();
            gGl.glFinish();
            ++frame;
        }
        if (console) console->Clear();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    });
    if (!ran) state.SkipWithError("the demo level did not run under OpenGL");
}
BENCHMARK(BM_LevelFrameGL)
        ->Arg(kNoLayer)
        ->Arg(kConsole)
        ->Arg(kConsoleAndMovingPointer)
        ->Iterations(200)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

} // namespace
