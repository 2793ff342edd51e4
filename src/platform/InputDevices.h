// The previous absolute mouse position of Game::ReadMouse. The mouse
// itself is the installed backend's (platform/InstalledBackend.h): null
// there means no mouse, so the set-up fails; until a backend is installed
// a mouse that delivers nothing by itself stands in.
#pragma once
#include <cstdint>

extern int32_t gMouseLastX;
extern int32_t gMouseLastY;
