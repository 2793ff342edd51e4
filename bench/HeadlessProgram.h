// Runs the whole program once in-process for a benchmark: on the headless
// window, display and mouse with a fake clock, from the build directory's
// demo data, with its settings, report and lock in a scratch directory
// that is removed afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ProgramDir.h"
#include "join/JoinSubsystems.h"
#include "os/Clock.h"
#include "os/EventTranslator.h"
#include "os/MessageBox.h"
#include "os/headless/HeadlessDisplay.h"
#include "os/headless/HeadlessMouse.h"
#include "os/headless/HeadlessWindow.h"
#include "os/headless/ScriptedEventSource.h"
#include "platform/Game.h"
#include "platform/InputDevices.h"
#include "platform/MainWindow.h"
#include "platform/Startup.h"

// `prepare` runs once the subsystems are joined, just before the program
// starts: it replaces screen factories or writes settings. False when no
// scratch directory could be made.
inline bool RunHeadlessProgram(const char* name, const std::function<void()>& prepare) {
    const std::string dir = ProgramDir();
    std::string pattern = std::string("/tmp/zor-") + name + "-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    const std::string scratch = pattern;
    setenv("ZOR_DRIVE_C", (scratch + "/drive_c").c_str(), 1);
    setenv("ZOR_LOCK_DIR", scratch.c_str(), 1);
    setenv("ZOR_CONFIG_DIR", (scratch + "/config").c_str(), 1);
    const std::filesystem::path savedDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    os::headless::HeadlessWindow window;
    os::headless::ScriptedEventSource source;
    os::EventTranslator translator{source};
    os::HeadlessDisplay display;
    display.SetCaptureLimit(0);
    os::headless::HeadlessMouse mouse;
    os::Clock::UseFake();
    os::RecordMessageBoxes(true);
    UsePlatformWindow(&window, &translator);
    UseDisplay(&display);
    UseMouseDevice(&mouse);
    ResetStartupState();
    JoinSubsystems();
    prepare();

    const std::string line = "\"" + dir + "/zor\" ";
    SetProcessCommandLine(line, line.size());
    WinMain(nullptr, nullptr, GetArgumentText(), 0);

    if (gGame.DisplayDevice()) gGame.ReleaseDirectDraw();
    UseMouseDevice(nullptr);
    UseDisplay(nullptr);
    UsePlatformWindow(nullptr, nullptr);
    os::RecordMessageBoxes(false);
    os::Clock::UseReal();
    ResetStartupState();
    std::filesystem::current_path(savedDir);
    std::filesystem::remove_all(scratch);
    return true;
}
