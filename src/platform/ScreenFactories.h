// How the main loop builds its screens. Both factories start out building
// the temporary start screen (defined in TemporaryStartScreen.cpp, the one
// definition of each, so a second definition elsewhere is a link error);
// the menu and level screens take their place by assignment in
// JoinSubsystems (src/join), the one function that joins the subsystems at
// start-up, which the in-process tests call too, never by defining the
// variables anew.
#pragma once
#include <memory>

class Screen;
class ScreenResult;

using ScreenFactory = std::unique_ptr<Screen> (*)(ScreenResult* result);

extern ScreenFactory gMakeMenuScreen;
extern ScreenFactory gMakeLevelScreen;
