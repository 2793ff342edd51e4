// What the system's default window procedure does for the messages the
// engine's window procedure passes on: Alt+F4 asks to close the window;
// everything else is ignored.
#pragma once
#include "os/EventTranslator.h"

namespace os {

int32_t DefaultWindowProc(EventTranslator& translator, const WindowMessage& msg);

} // namespace os
