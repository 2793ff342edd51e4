// Runs the whole program once in-process for a benchmark, from the build
// directory's demo data, with its settings, report and lock in a scratch
// directory that is removed afterwards: on the headless backend with a
// fake clock, or on SDL's offscreen video (Mesa's renderer) with the real
// clock, a headless mouse (the offscreen window never has the focus) and
// no audio device.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ProgramDir.h"
#include "join/JoinSubsystems.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "os/headless/HeadlessBackend.h"
#include "os/sdl/SdlBackend.h"
#include "platform/FrameSizes.h"
#include "platform/Game.h"
#include "platform/InstalledBackend.h"
#include "platform/Startup.h"
#include "render_gl/RendererGL.h"

enum class BenchBackend { Headless, SdlOffscreen };

// The program on the backend; `prepare` runs once the subsystems are
// joined, just before the program starts.
inline void RunProgramOn(const os::Backend& backend, const std::function<void()>& prepare) {
    os::RecordMessageBoxes(true);
    InstallBackend(backend);
    ResetStartupState();
    JoinSubsystems();
    prepare();
    const std::string line = "\"" + ProgramDir() + "/zor\" ";
    SetProcessCommandLine(line, line.size());
    WinMain(nullptr, nullptr, GetArgumentText(), 0);
    if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
    // The OpenGL renderer keeps the window it was attached to: it lets go
    // while this backend's window still stands, so the next run does not
    // find a window that is gone.
    gRendererGL.ReleaseContext();
    RemoveBackend();
    os::RecordMessageBoxes(false);
    ResetStartupState();
}

// `prepare` replaces screen factories or writes settings. False when no
// scratch directory could be made, or SDL's video could not be started.
inline bool RunBenchProgram(const char* name, BenchBackend kind, const std::function<void()>& prepare) {
    std::string pattern = std::string("/tmp/zor-") + name + "-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    const std::string scratch = pattern;
    setenv("ZOR_DRIVE_C", (scratch + "/drive_c").c_str(), 1);
    setenv("ZOR_LOCK_DIR", scratch.c_str(), 1);
    setenv("ZOR_CONFIG_DIR", (scratch + "/config").c_str(), 1);
    const std::filesystem::path savedDir = std::filesystem::current_path();
    std::filesystem::current_path(ProgramDir());

    bool ran = false;
    if (kind == BenchBackend::Headless) {
        const auto backend = os::CreateHeadlessBackend(ProgramFrameSizes());
        backend->display.SetCaptureLimit(0);
        os::Clock::UseFake();
        RunProgramOn(backend->Contract(), prepare);
        os::Clock::UseReal();
        ran = true;
    } else {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (os::StartSdlVideo()) {
            const auto sdl = os::CreateSdlBackend();
            os::headless::HeadlessMouse mouse;
            os::Backend program = sdl->Contract();
            program.mouse = &mouse;
            program.audio = nullptr;
            RunProgramOn(program, prepare);
            ran = true;
        }
    }
    std::filesystem::current_path(savedDir);
    std::filesystem::remove_all(scratch);
    return ran;
}
