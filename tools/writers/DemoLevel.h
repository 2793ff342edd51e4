// The demo level the program opens by default: a small presentation hall
// with a pool, stairs, an open ceiling, flickering and pulsing lights, a
// see-through pane and info zones, as a level description.
#pragma once
#include <string>

// The description as JSON; copies > 1 repeats the building side by side
// along x (one player start) for larger test levels.
std::string DemoLevelJson(int copies = 1);

// Compiles the demo level into dir/bsp/Prez.bsp and dir/data/kel.kel.
bool BuildDemoLevel(const std::string& dir, std::string& error);
