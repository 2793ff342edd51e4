#include "platform/ScreenFactories.h"

// The menu and the level register their factories when the program joins
// its subsystems; until then the main loop has no screen to run.
ScreenFactory gMakeMenuScreen = nullptr;
ScreenFactory gMakeLevelScreen = nullptr;
