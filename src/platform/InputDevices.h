// Joins the input layer to the mouse the program chose (SDL's in the
// program, a headless one in tests), and the previous absolute mouse
// position of Game::ReadMouse.
#pragma once
#include <cstdint>

namespace os {
class MouseDevice;
}

// The mouse the next Game::InitDirectInput uses; null means no mouse, so
// the set-up fails. Until a device is chosen a built-in headless mouse,
// which delivers nothing by itself, stands in.
void UseMouseDevice(os::MouseDevice* device);
os::MouseDevice* ChosenMouseDevice();

extern int32_t gMouseLastX;
extern int32_t gMouseLastY;
