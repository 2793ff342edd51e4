// How the main loop builds its screens: the menu screen and the level
// screen register their factories here (JoinSubsystems sets them).
#pragma once
#include <memory>

class Screen;
class ScreenResult;

using ScreenFactory = std::unique_ptr<Screen> (*)(ScreenResult* result);

extern ScreenFactory gMakeMenuScreen;
extern ScreenFactory gMakeLevelScreen;
