// SIGINT and SIGTERM as close requests: the handler sets a flag, which the
// event translator turns into a close message. Before the translator first
// asks (a start that may be blocked) and while a request is still untaken
// (a program that hangs), a close signal ends the process at once.
#pragma once

namespace os {

void InstallCloseSignalHandlers();
void RemoveCloseSignalHandlers(); // back to the default actions
// True once for every time a close signal arrived since the last call; the
// first call starts the listening.
bool TakeCloseSignal();

} // namespace os
