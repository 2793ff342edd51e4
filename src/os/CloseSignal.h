// SIGINT and SIGTERM as close requests: the handler only sets a flag, which
// the event translator turns into a close message.
#pragma once

namespace os {

void InstallCloseSignalHandlers();
void RemoveCloseSignalHandlers(); // back to the default actions
// True once for every time a close signal arrived since the last call.
bool TakeCloseSignal();

} // namespace os
