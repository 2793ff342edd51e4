// How the main loop builds its screens. The menu and level screens take
// their places by assignment in JoinSubsystems (src/join), the one function
// that joins the subsystems at start-up, which the in-process tests call
// too; until then both are null and the main loop has no screen to run.
#pragma once
#include <memory>

class Screen;
class ScreenResult;

using ScreenFactory = std::unique_ptr<Screen> (*)(ScreenResult* result);

extern ScreenFactory gMakeMenuScreen;
extern ScreenFactory gMakeLevelScreen;
