// What the platform (start-up, the main loop, the screens) asks of the
// program's upper parts, which it does not link: the menu and level screens
// and the model directory scan. All null until installed: the main loop has
// no screen to run, no model directory is scanned.
//
// One installer fills it: InstallPlatformServices (src/join), called from
// JoinSubsystems; tests that run the main loop put their own screens in.
#pragma once
#include <memory>

class Screen;
class ScreenResult;

using ScreenFactory = std::unique_ptr<Screen> (*)(ScreenResult* result);

struct PlatformServices {
    ScreenFactory makeMenuScreen = nullptr;
    ScreenFactory makeLevelScreen = nullptr;
    // Where the model directories are scanned (the model list).
    void (*scanModelDirectories)() = nullptr;
};

extern PlatformServices gPlatformServices;
