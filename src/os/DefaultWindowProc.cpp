/*
 * Turns an Alt+F4 system key-down into a close request and answers every message with 0.
 */
#include "os/DefaultWindowProc.h"

namespace os {

int32_t DefaultWindowProc(EventTranslator& translator, const WindowMessage& msg) {
    if (msg.id == Msg::SysKeyDown && msg.wParam == VK_F4 && (msg.modifiers & kModAlt)) translator.RequestClose();
    return 0;
}

} // namespace os
