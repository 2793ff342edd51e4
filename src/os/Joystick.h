// Joystick detection only: whether any joystick is attached. Nothing reads
// a joystick.
#pragma once

namespace os {

bool JoystickPresent();

} // namespace os
